// The progress bar "msctls_progress32".
#include "platform/commctrl/Control.h"
#include "platform/commctrl/Look.h"
#include "platform/commctrl/progress.h"

#include "platform/gdi/gdi.h"
#include "platform/user/controls/look.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"

#include <algorithm>
#include <cstdint>

namespace commctrl {

namespace {

// Messages change the range, position, step or colours, and the change invalidates the window
// where it can show; WM_PAINT then draws everything anew from the fields. Position changes go
// through clamp(), so m_pos stays inside the range, or at m_low when the range is empty.
class ProgressBar final : public Control {
public:
    static constexpr std::u16string_view kClassName = PROGRESS_CLASSW;

    ProgressBar(HWND hwnd, const CREATESTRUCTW&)
        : Control(hwnd)
    {
    }

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override
    {
        switch (message) {
        case WM_PAINT: paint(); return 0;
        // Reporting the background as erased avoids flicker; draw() fills the whole client area
        // itself.
        case WM_ERASEBKGND: return 1;
        case PBM_SETRANGE: {
            // The old range is packed into two 16-bit words, so bounds outside that width come
            // back cut to their low 16 bits.
            LRESULT old = MAKELRESULT(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
            set_range(LOWORD(static_cast<DWORD_PTR>(lparam)), HIWORD(static_cast<DWORD_PTR>(lparam)));
            return old;
        }
        case PBM_SETRANGE32: {
            LRESULT old = MAKELRESULT(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
            set_range(static_cast<int>(static_cast<INT_PTR>(wparam)), static_cast<int>(lparam));
            return old;
        }
        case PBM_GETRANGE:
            if (auto* r = reinterpret_cast<PBRANGE*>(lparam))
                *r = { m_low, m_high };
            return wparam ? m_low : m_high;
        case PBM_SETPOS: return move_to(static_cast<int>(static_cast<INT_PTR>(wparam)));
        case PBM_DELTAPOS: return move_to(static_cast<int>(std::int64_t(m_pos) + static_cast<int>(static_cast<INT_PTR>(wparam))));
        case PBM_GETPOS: return m_pos;
        case PBM_SETSTEP: {
            int old = m_step;
            m_step = static_cast<int>(static_cast<INT_PTR>(wparam));
            return old;
        }
        case PBM_STEPIT: {
            std::int64_t next = std::int64_t(m_pos) + m_step;
            // A step past one end carries its excess over from the other: with range 0 to 100, 95
            // plus 10 gives 105 and lands on 5, while 5 minus 10 gives -5 and lands on 95.
            if (next > m_high)
                next = m_low + (next - m_high);
            if (next < m_low)
                next = m_high - (m_low - next);
            // A step longer than the range can still be outside after wrapping: 50 plus 250 gives
            // 300, then 200, then 100 here. The max() keeps the bounds in order for an upside-down
            // range, which std::clamp requires.
            return move_to(static_cast<int>(std::clamp<std::int64_t>(next, m_low, std::max(m_low, m_high))));
        }
        case PBM_SETBARCOLOR: return exchange_colour(m_bar, static_cast<COLORREF>(lparam));
        case PBM_SETBKCOLOR: return exchange_colour(m_back, static_cast<COLORREF>(lparam));
        default: return DefWindowProcW(hwnd(), message, wparam, lparam);
        }
    }

private:
    void set_range(int low, int high)
    {
        m_low = low;
        m_high = high;
        // The new bounds must be stored first, since clamp() reads them. The repaint follows even
        // if the position stays, because its share of the range may have changed.
        m_pos = clamp(m_pos);
        InvalidateRect(hwnd(), nullptr, FALSE);
    }

    int clamp(std::int64_t pos) const
    {
        // An empty or upside-down range holds every position at its low end.
        return static_cast<int>(m_high <= m_low ? m_low : std::clamp<std::int64_t>(pos, m_low, m_high));
    }

    // Hands back the previous position, which is the result of the messages that move the bar, and
    // repaints only on a real change.
    int move_to(std::int64_t pos)
    {
        int old = m_pos;
        m_pos = clamp(pos);
        if (m_pos != old)
            InvalidateRect(hwnd(), nullptr, FALSE);
        return old;
    }

    LRESULT exchange_colour(COLORREF& slot, COLORREF colour)
    {
        COLORREF old = slot;
        slot = colour;
        InvalidateRect(hwnd(), nullptr, FALSE);
        return static_cast<LRESULT>(old);
    }

    void paint()
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd(), &ps);
        if (dc) {
            RECT client;
            GetClientRect(hwnd(), &client);
            draw(dc, client);
        }
        EndPaint(hwnd(), &ps);
    }

    void draw(HDC dc, const RECT& client) const
    {
        const int k = scale();
        // CLR_DEFAULT is resolved at each drawing and not when it is set, so the bar picks up a
        // changed system colour at its next paint.
        const COLORREF back = m_back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_back;
        const COLORREF bar = m_bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : m_bar;
        fill(dc, client, back);
        platform::look::frame(dc, client, GetSysColor(COLOR_BTNSHADOW), k);
        // One unit on each side is taken by the frame and one more stays as a gap in the
        // background colour.
        RECT inner { client.left + 2 * k, client.top + 2 * k, client.right - 2 * k, client.bottom - 2 * k };
        const bool vertical = (style() & PBS_VERTICAL) != 0;
        const int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
        if (length <= 0 || m_high <= m_low)
            return;
        // The product is formed in 64 bits because length times position can exceed an int. A
        // length of 196 at position 25 of 0 to 100 gives 49.
        const int filled = static_cast<int>(std::int64_t(length) * (m_pos - m_low) / (std::int64_t(m_high) - m_low));
        if (filled <= 0)
            return;
        if (style() & PBS_SMOOTH) {
            fill(dc, along(inner, vertical, 0, filled), bar);
            return;
        }
        // Blocks as long as two thirds of the bar's thickness, a gap of one step
        // between them; a block once begun is drawn whole.
        const int thickness = vertical ? inner.right - inner.left : inner.bottom - inner.top;
        // At scale 1 a thickness of 16 gives blocks of 10, starting at 0, 11, 22 and so on; with
        // 12 filled, two blocks are drawn, reaching 21. The lower bound keeps the block positive
        // in a very thin bar, so the loop advances.
        const int block = std::max(2 * k, thickness * 2 / 3);
        for (int at = 0; at < filled; at += block + k)
            fill(dc, along(inner, vertical, at, std::min(at + block, length)), bar);
    }

    // The part [from, to) of the bar, measured from its start (the bottom of a vertical one).
    static RECT along(const RECT& inner, bool vertical, int from, int to)
    {
        // Since y grows downwards, distances are subtracted from the bottom: 0 to 10 with the
        // bottom at 100 covers 90 to 100.
        if (vertical)
            return { inner.left, inner.bottom - to, inner.right, inner.bottom - from };
        return { inner.left + from, inner.top, inner.left + to, inner.bottom };
    }

    int m_low { 0 };
    int m_high { 100 };
    int m_pos { 0 };
    int m_step { 10 };
    COLORREF m_bar { CLR_DEFAULT };
    COLORREF m_back { CLR_DEFAULT };
};

}

void register_progress_class() { register_control_class<ProgressBar>(); }

}
