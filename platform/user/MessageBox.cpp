/*
 * Shows a modal message box as a window of its own: lay_out sizes it, paint draws it through the
 * drawing seam, and box_procedure turns taps, keys and WM_CLOSE into a button id. MessageBoxW
 * keeps the BoxState on its stack, disables the thread's other windows and runs a modal loop until
 * finish has stored a nonzero result. An installed handler answers in place of the window, while
 * an observer is told of a box that is running. Both hooks are shared between threads under one
 * lock.
 */
#include "platform/user/MessageBox.h"

#include "platform/core/threads.h"
#include "platform/core/wtext.h"
#include "platform/user/DrawingSeam.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/WindowTree.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

const WCHAR kClassName[] = u"MessageBox";

struct Hooks {
    std::mutex lock;
    MessageBoxHandler handler;
    MessageBoxObserver observer;
};

// Allocated once and not freed, so the hooks outlast the destruction of static objects at exit.
Hooks& hooks()
{
    static auto* h = new Hooks;
    return *h;
}

// One running box; lives on the stack of its MessageBoxW call.
struct BoxState {
    std::u16string text;
    std::u16string caption;
    UINT type { 0 };
    // Button ids from left to right, with button_rects in the same order. message_box_buttons
    // gives at least one, which the key handling relies on for front(), back() and the modulo.
    std::vector<int> buttons;
    std::vector<RECT> button_rects; // client coordinates
    RECT caption_rect {};
    RECT icon_rect {};
    RECT text_rect {};
    // Index into buttons of the one that Enter and Space answer with.
    size_t focused { 0 };
    // Index of the button the stylus went down on, or -1.
    int pressed { -1 };
    // Stays 0 while the box runs; the modal loop ends on any other value.
    int result { 0 };
};

const char16_t* label_of(int id)
{
    switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"Abort";
    case IDRETRY: return u"Retry";
    case IDIGNORE: return u"Ignore";
    case IDYES: return u"Yes";
    case IDNO: return u"No";
    default: return u"";
    }
}

// Null until WM_NCCREATE has stored the pointer.
BoxState* state_of(HWND box) { return reinterpret_cast<BoxState*>(GetWindowLongW(box, GWL_USERDATA)); }

// Escape (the Back key) answers Cancel where there is one, and OK on a box with OK alone.
int escape_answer(const BoxState& s)
{
    for (int b : s.buttons)
        if (b == IDCANCEL)
            return IDCANCEL;
    // A box with Yes and No alone gives 0, which finish ignores, so Escape leaves it open.
    return s.buttons.size() == 1 && s.buttons[0] == IDOK ? IDOK : 0;
}

// Ends the box; the posted null message wakes its loop when the answer came inside a sent message.
void finish(HWND box, BoxState& s, int result)
{
    if (!result)
        return;
    s.result = result;
    PostMessageW(box, WM_NULL, 0, 0);
}

int hit_button(const BoxState& s, int x, int y)
{
    for (size_t i = 0; i < s.button_rects.size(); ++i)
        if (rect_contains(s.button_rects[i], x, y))
            return static_cast<int>(i);
    return -1;
}

// Height of the wrapped text in pixels, where line is the height of one line.
int text_height(const std::u16string& text, int width, int line)
{
    const DrawingSeam& seam = drawing_seam();
    if (seam.draw_text && seam.get_dc && seam.release_dc) {
        if (HDC dc = seam.get_dc(nullptr, false, nullptr)) {
            // Only measures. The font height of 3/4 line must agree with the one paint uses: a
            // line of 16 * k gives 12 * k.
            int h = seam.draw_text(dc, text, { 0, 0, width, 0x7FFF }, false, 0, line * 3 / 4, false, true);
            seam.release_dc(nullptr, dc);
            return h;
        }
    }
    // Without the drawing layer: lines of about six pixels a character.
    int per_line = std::max(1, width / std::max(1, line / 2));
    int lines = 0;
    size_t start = 0;
    // The <= lets an empty text, or the empty piece after a final line break, count as one line.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        size_t n = (end == std::u16string::npos ? text.size() : end) - start;
        lines += std::max<int>(1, static_cast<int>((n + per_line - 1) / per_line));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return lines * line;
}

// Places the box in the work area and lays out its parts; returns the window rectangle.
RECT lay_out(BoxState& s)
{
    const int k = screen_scale();
    const RECT wa = work_area();
    const int margin = 8 * k, line = 16 * k, bar = 20 * k, button_h = 24 * k, icon = 32 * k;
    const int width = (wa.right - wa.left) - 2 * margin;
    // The 2 stands for the one-pixel border on both sides; the three margins lie left of the icon,
    // between icon and text, and right of the text. The result equals the width of text_rect, so
    // the measured wrapping fits the drawn one.
    const int text_w = width - 2 - 3 * margin - icon;
    int text_h = std::max(icon, text_height(s.text, text_w, line));
    // What the work area leaves for text once the fixed parts are taken off. At scale 1 and a
    // height of 320 that is 320 - 16 - 20 - 24 - 24 - 2 = 234, and the box then comes to 304, the
    // work area less its outer margins.
    const int max_text = (wa.bottom - wa.top) - 2 * margin - bar - button_h - 3 * margin - 2;
    // Long text is cut to that room so the buttons stay on the screen, but one line is kept even
    // in a tiny work area.
    text_h = std::min(text_h, std::max(line, max_text));
    const int height = 2 + bar + margin + text_h + margin + button_h + margin;
    const int cw = width - 2;
    s.caption_rect = { 0, 0, cw, bar };
    s.icon_rect = { margin, bar + margin, margin + icon, bar + margin + icon };
    s.text_rect = { 2 * margin + icon, bar + margin, cw - margin, bar + margin + text_h };
    const int n = static_cast<int>(s.buttons.size());
    // Buttons shrink when the row is too narrow: with cw 222 at scale 1, three get (222 - 32) / 3
    // = 63 pixels, while two would get 99 and are held to 72.
    const int button_w = std::min(72 * k, (cw - (n + 1) * margin) / std::max(1, n));
    const int row_w = n * button_w + (n - 1) * margin;
    int x = (cw - row_w) / 2;
    const int y = bar + margin + text_h + margin;
    s.button_rects.clear();
    for (int i = 0; i < n; ++i, x += button_w + margin)
        s.button_rects.push_back({ x, y, x + button_w, y + button_h });
    const int left = wa.left + margin;
    // Centred from top to bottom; from side to side the box fills the work area but for its
    // margins.
    const int top = wa.top + ((wa.bottom - wa.top) - height) / 2;
    return { left, top, left + width, top + height };
}

// A COLORREF keeps red in its low byte, so 0x0000C0 is red and 0xC06000 a blue.
COLORREF icon_colour(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return 0x0000C0;
    case MB_ICONEXCLAMATION: return 0x00C0E0;
    case MB_ICONQUESTION:
    case MB_ICONASTERISK: return 0xC06000;
    default: return 0;
    }
}

const char16_t* icon_mark(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return u"X";
    case MB_ICONEXCLAMATION: return u"!";
    case MB_ICONQUESTION: return u"?";
    case MB_ICONASTERISK: return u"i";
    default: return u"";
    }
}

void paint(HWND box, BoxState& s)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when the drawing layer is absent, since the update region
    // must be validated or WM_PAINT would keep coming.
    HDC dc = BeginPaint(box, &ps);
    const DrawingSeam& seam = drawing_seam();
    if (dc && seam.fill_solid && seam.frame_rect && seam.draw_text) {
        const int k = screen_scale();
        RECT client;
        GetClientRect(box, &client);
        // Covers the whole client area, because WM_ERASEBKGND is answered without erasing.
        seam.fill_solid(dc, client, GetSysColor(COLOR_WINDOW));
        seam.fill_solid(dc, s.caption_rect, GetSysColor(COLOR_ACTIVECAPTION));
        RECT caption = s.caption_rect;
        InflateRect(&caption, -4 * k, -2 * k);
        seam.draw_text(dc, s.caption, caption, false, GetSysColor(COLOR_CAPTIONTEXT), 12 * k, true, false);
        if (s.type & MB_ICONMASK) {
            seam.fill_solid(dc, s.icon_rect, icon_colour(s.type));
            RECT mark = s.icon_rect;
            mark.top += 6 * k;
            seam.draw_text(dc, icon_mark(s.type), mark, true, 0xFFFFFF, 18 * k, true, false);
        }
        seam.draw_text(dc, s.text, s.text_rect, false, GetSysColor(COLOR_WINDOWTEXT), 12 * k, false, false);
        for (size_t i = 0; i < s.buttons.size(); ++i) {
            RECT r = s.button_rects[i];
            bool down = s.pressed == static_cast<int>(i);
            seam.fill_solid(dc, r, down ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
            seam.frame_rect(dc, r, GetSysColor(COLOR_WINDOWFRAME));
            // A second frame one pixel further in marks the focused button.
            if (i == s.focused) {
                RECT inner = r;
                InflateRect(&inner, -1, -1);
                seam.frame_rect(dc, inner, GetSysColor(COLOR_WINDOWFRAME));
            }
            RECT label = r;
            label.top += 5 * k;
            seam.draw_text(dc, label_of(s.buttons[i]), label, true,
                down ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNTEXT), 12 * k, false, false);
        }
    }
    EndPaint(box, &ps);
}

LRESULT box_procedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
        // The creation parameter is the BoxState of the running MessageBoxW call. Messages that
        // arrive before this one find no state and go to the default procedure.
        SetWindowLongW(box, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return DefWindowProcW(box, message, wparam, lparam);
    }
    BoxState* s = state_of(box);
    if (!s)
        return DefWindowProcW(box, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: paint(box, *s); return 0;
    case WM_ERASEBKGND: return 1;
    // The class has CS_DBLCLKS, so the second of two quick taps arrives as a double click and has
    // to press the button just the same.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        int i = hit_button(*s, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        if (i >= 0) {
            s->pressed = i;
            s->focused = static_cast<size_t>(i);
            // With the capture, the release reaches the box even when the stylus has slid off it.
            SetCapture(box);
            InvalidateRect(box, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        // Copied and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this
        // procedure; the copy still knows the button.
        int pressed = s->pressed;
        s->pressed = -1;
        if (GetCapture() == box)
            ReleaseCapture();
        // The answer counts only when the stylus is lifted over the button it pressed; sliding off
        // calls it off.
        if (pressed >= 0 && hit_button(*s, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)) == pressed)
            finish(box, *s, s->buttons[static_cast<size_t>(pressed)]);
        InvalidateRect(box, nullptr, FALSE);
        return 0;
    }
    // When the capture goes elsewhere in the middle of a press, the press is dropped, so a later
    // release answers nothing.
    case WM_CAPTURECHANGED:
        if (s->pressed >= 0) {
            s->pressed = -1;
            InvalidateRect(box, nullptr, FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        switch (wparam) {
        case VK_RETURN:
        case VK_SPACE: finish(box, *s, s->buttons[s->focused]); break;
        case VK_ESCAPE: finish(box, *s, escape_answer(*s)); break;
        // The soft keys under the box answer with its first and its last button.
        case VK_TSOFT1: finish(box, *s, s->buttons.front()); break;
        case VK_TSOFT2: finish(box, *s, s->buttons.back()); break;
        case VK_LEFT:
        case VK_UP:
            // Adding the size first keeps the unsigned index from wrapping: from 0 of 3 buttons it
            // goes to (0 + 3 - 1) % 3 = 2.
            s->focused = (s->focused + s->buttons.size() - 1) % s->buttons.size();
            InvalidateRect(box, nullptr, FALSE);
            break;
        case VK_RIGHT:
        case VK_DOWN:
        case VK_TAB:
            s->focused = (s->focused + 1) % s->buttons.size();
            InvalidateRect(box, nullptr, FALSE);
            break;
        default: break;
        }
        return 0;
    // Not passed to DefWindowProcW, which would destroy the window while its modal loop still
    // waits for a result.
    case WM_CLOSE: finish(box, *s, escape_answer(*s)); return 0;
    default: return DefWindowProcW(box, message, wparam, lparam);
    }
}

void register_box_class()
{
    platform::register_layer_class(kClassName, box_procedure, CS_DBLCLKS);
}

}

// Hands back the handler it replaces so a caller can restore it; an empty one brings the real box
// back.
MessageBoxHandler set_message_box_handler(MessageBoxHandler handler)
{
    auto& h = hooks();
    std::lock_guard guard(h.lock);
    MessageBoxHandler old = std::move(h.handler);
    h.handler = std::move(handler);
    return old;
}

MessageBoxObserver set_message_box_observer(MessageBoxObserver observer)
{
    auto& h = hooks();
    std::lock_guard guard(h.lock);
    MessageBoxObserver old = std::move(h.observer);
    h.observer = std::move(observer);
    return old;
}

// Disables the calling thread's enabled top-level windows, except the box and those it owns, and
// returns them for enable_windows. Windows disabled before are left out of the list, so they stay
// disabled afterwards.
std::vector<HWND> disable_thread_windows(HWND box)
{
    std::vector<HWND> windows;
    const DWORD thread = GetCurrentThreadId();
    {
        auto& tree = WindowTree::instance();
        std::lock_guard guard(tree.lock());
        for (HWND h : tree.top_level()) {
            Window* w = tree.find(h);
            if (!w || tree.is_desktop(h) || w->thread_id != thread || (w->style & WS_DISABLED) || w->destroying)
                continue;
            bool boxs_own = false;
            // Goes up the owner chain from the window itself, so the box and a window owned by it
            // through others are both recognised.
            for (Window* o = w; o && !boxs_own; o = o->owner ? tree.find(o->owner) : nullptr)
                boxs_own = o->handle == box;
            if (!boxs_own)
                windows.push_back(h);
        }
    }
    // A window holding the capture would go on getting the stylus messages meant for the box. This
    // and EnableWindow run after the tree's lock is released, as both can call window procedures.
    ReleaseCapture();
    for (HWND h : windows)
        EnableWindow(h, FALSE);
    return windows;
}

void enable_windows(const std::vector<HWND>& windows)
{
    // A window may have been destroyed while the box was up.
    for (HWND h : windows)
        if (IsWindow(h))
            EnableWindow(h, TRUE);
}

std::vector<int> message_box_buttons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return { IDOK, IDCANCEL };
    case MB_ABORTRETRYIGNORE: return { IDABORT, IDRETRY, IDIGNORE };
    case MB_YESNOCANCEL: return { IDYES, IDNO, IDCANCEL };
    case MB_YESNO: return { IDYES, IDNO };
    case MB_RETRYCANCEL: return { IDRETRY, IDCANCEL };
    default: return { IDOK };
    }
}

int message_box_default_button(UINT type)
{
    auto buttons = message_box_buttons(type);
    // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the end falls back to the first
    // button: MB_DEFBUTTON3 on a Yes and No box means Yes.
    size_t index = (type & MB_DEFMASK) >> 8;
    return buttons[index < buttons.size() ? index : 0];
}

// Returns false and leaves screen_rect alone when the window is no message box or lacks that
// button.
bool message_box_button_rect(HWND box, int button, RECT& screen_rect)
{
    // Checked before state_of, since the user data of another class's window is not a BoxState.
    if (!is_window_of_class(box, kClassName))
        return false;
    BoxState* s = state_of(box);
    if (!s)
        return false;
    for (size_t i = 0; i < s->buttons.size(); ++i) {
        if (s->buttons[i] != button)
            continue;
        POINT a { s->button_rects[i].left, s->button_rects[i].top };
        POINT b { s->button_rects[i].right, s->button_rects[i].bottom };
        ClientToScreen(box, &a);
        ClientToScreen(box, &b);
        screen_rect = { a.x, a.y, b.x, b.y };
        return true;
    }
    return false;
}

}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    using namespace platform;
    MessageBoxHandler handler;
    MessageBoxObserver observer;
    {
        // The hooks are copied under the lock and called without it, so a handler or observer can
        // itself set hooks or open another box without a deadlock.
        auto& h = hooks();
        std::lock_guard guard(h.lock);
        handler = h.handler;
        observer = h.observer;
    }
    std::u16string t = text ? std::u16string(text) : std::u16string();
    std::u16string c = caption ? std::u16string(caption) : std::u16string(u"Error");
    if (handler)
        return handler(owner, t, c, type);
    // Every box is also written to the error stream, so that logs of headless runs show it.
    std::fprintf(stderr, "[%s] %s\n", to_host_utf8(c).c_str(), to_host_utf8(t).c_str());

    register_box_class();
    BoxState state;
    state.text = t;
    state.caption = c;
    state.type = type;
    state.buttons = message_box_buttons(type);
    int def = message_box_default_button(type);
    // The default comes from the same button list, so the search finds it and focused is a valid
    // index.
    state.focused = static_cast<size_t>(std::find(state.buttons.begin(), state.buttons.end(), def) - state.buttons.begin());
    RECT r = lay_out(state);

    // An owner that is a child window is replaced by its top-level ancestor; a null or dead one
    // leaves the box unowned.
    HWND top = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND box = CreateWindowExW(0, kClassName, c.c_str(), WS_POPUP | WS_BORDER, r.left, r.top, r.right - r.left,
        r.bottom - r.top, top, nullptr, nullptr, &state);
    if (!box)
        return 0;
    // Needs the box's handle to spare it, so it comes after the creation.
    const std::vector<HWND> disabled = disable_thread_windows(box);
    ShowWindow(box, SW_SHOW);

    bool told = false;
    run_modal_loop([&] { return state.result != 0; },
        [&] {
            if (told)
                return false;
            // Set before the call, so an observer that leads back here is not told twice.
            told = true;
            if (observer)
                observer({ box, owner, t, c, type });
            return true;
        });
    // The windows come back before the box goes, so that the owner becomes the active window again.
    enable_windows(disabled);
    // Messages sent during destruction still reach the state through the window, so the window has
    // to go before state leaves the stack.
    DestroyWindow(box);
    return state.result;
}
