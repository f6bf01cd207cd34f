/*
 * Creates windows over or inside the main window and paints them, either straight onto the ruled
 * background or by way of a memory bitmap. A pane is drawn into its bitmap at any time and then
 * invalidated; WM_PAINT only copies the bitmap, so what was drawn outlives being covered. The
 * window finds its record through its user data, so a record must stay at one address from its
 * create call to its destroy call. A feedback line is such a pane with a timer that moves the
 * exercise on. Texts sharing a row are measured first and drawn in the largest size that fits.
 */
#include "controls/Panes.h"

#if !CONTROLS_DESKTOP

#include "controls/Button.h"

#include "platform/core/wformat.h"
#include "platform/core/wtext.h"
#include "platform/shell/menubar.h"

#include <algorithm>

namespace {

// The autoprogress timer of a feedback line, on the line's own window.
constexpr UINT_PTR kAutoprogressTimer = 1;

// Reads the user data as the whole FeedbackLine, while PaneWndProc reads the same pointer as a
// MemoryPane. Both hold because pane is the first member of FeedbackLine and so has its address;
// keep it first. The record is null for messages that arrive while the window is still being
// created.
LRESULT FeedbackLineWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* line = RecordFromUserData<FeedbackLine>(window);
    if (line && message == WM_TIMER && wparam == kAutoprogressTimer) {
        // A Windows timer repeats until killed, and the line moves on once per showing. It is
        // killed before next runs, because next may show the line again and set a new timer, which
        // a later kill would stop.
        KillTimer(window, kAutoprogressTimer);
        if (line->next)
            line->next();
        return 0;
    }
    // A tap on the line is nobody's answer.
    if (message == WM_LBUTTONUP)
        return 0;
    return PaneWndProc(window, message, wparam, lparam);
}

}

void RegisterPaneClass(const WCHAR* name, WNDPROC procedure, LPCWSTR cursor, UINT style)
{
    // A name already registered is left as it is, so two kinds of window with different procedures
    // need different class names. No background brush is set: Windows erases nothing, and the
    // paint code has to cover the whole area itself.
    WNDCLASSW existing {};
    if (GetClassInfoW(GetAppInstance(), name, &existing))
        return;
    WNDCLASSW wc {};
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetAppInstance();
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

HWND CreatePopupOverMainWindow(const WCHAR* class_name, WNDPROC procedure, DWORD style, HWND owner, int* width,
    int* height)
{
    RegisterPaneClass(class_name, procedure, IDC_ARROW, CS_HREDRAW | CS_VREDRAW);
    // Without a main window the rectangle stays empty, and the pop-up is made at (0, 0) with no
    // size.
    RECT r {};
    if (HWND main = GetMainWindow())
        GetWindowRect(main, &r);
    if (width)
        *width = r.right - r.left;
    if (height)
        *height = r.bottom - r.top;
    return CreateWindowExW(0, class_name, u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
        owner ? owner : GetMainWindow(), nullptr, GetAppInstance(), nullptr);
}

HWND CreateChildWindow(const WCHAR* class_name, WNDPROC procedure, HWND parent, int x, int y, int width, int height,
    LPCWSTR cursor)
{
    RegisterPaneClass(class_name, procedure, cursor, CS_HREDRAW | CS_VREDRAW);
    return CreateWindowExW(0, class_name, u"", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
        GetAppInstance(), nullptr);
}

HDC BeginRuledPaint(HWND window, PAINTSTRUCT& ps, bool leave_children_out)
{
    HDC dc = BeginPaint(window, &ps);
    // Left out before the background is drawn, since the clipping only affects what is drawn after
    // it.
    if (leave_children_out)
        ExcludeChildren(window, dc);
    RECT r = ps.rcPaint;
    // Clearing the lowest bit moves an odd top up one row: an update from 37 to 60 is drawn from
    // 36 with a height of 24 and still ends at 60. The height is therefore taken after this step.
    // The extra row lies outside the update region and is clipped away.
    r.top &= ~1;
    DrawRuledBackground(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
    return dc;
}

LRESULT PaintRuledWindow(HWND window, const WCHAR* title)
{
    PAINTSTRUCT ps;
    HDC dc = BeginRuledPaint(window, ps);
    if (title)
        DrawLabel(dc, 13, 6, title, 11, 2, 1);
    EndPaint(window, &ps);
    return 0;
}

LRESULT PaintAboutWindow(HWND window, const WCHAR* text, int length, const WCHAR* version)
{
    PAINTSTRUCT ps;
    // The text stands inside the framed box, a child: the box is not left out.
    HDC dc = BeginRuledPaint(window, ps, false);
    RECT client {};
    GetClientRect(window, &client);
    SetBkMode(dc, TRANSPARENT);
    {
        // The inner block ends this font's life, so that the dc has its former font back before
        // the smaller one is selected.
        ScopedFont font(dc, 11, u"Arial", 0);
        SetTextColor(dc, 0xa80000);
        RECT r { 22, 28, client.right - 24, 500 };
        DrawTextW(dc, text, length, &r, DT_WORDBREAK);
    }
    ScopedFont small(dc, 10, u"Arial", 0);
    SetTextColor(dc, kDarkGrey);
    DrawPlainText(dc, 22, client.bottom - 27, version);
    EndPaint(window, &ps);
    return 0;
}

bool MemoryPaneCreate(MemoryPane& pane, const WCHAR* class_name, HWND parent, int x, int y, int width, int height,
    DWORD style)
{
    // Whatever the pane held is forgotten, not released, so a pane in use has to go through
    // MemoryPaneDestroy first.
    pane = MemoryPane {};
    pane.width = width;
    pane.height = height;
    HDC screen = GetDC(parent);
    pane.memoryDC = CreateCompatibleDC(screen);
    // Made to match the screen dc: a new memory dc holds a monochrome bitmap, and one matching
    // that would have no colours.
    pane.bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(parent, screen);
    SelectObject(pane.memoryDC, pane.bitmap);
    PatBlt(pane.memoryDC, 0, 0, width, height, WHITENESS);
    SetBkMode(pane.memoryDC, TRANSPARENT);
    pane.window = CreateWindowExW(0, class_name, u"", style, x, y, width, height, parent, nullptr, GetAppInstance(),
        nullptr);
    // False speaks of the window alone. The memory dc and the bitmap are already in the pane by
    // then, and it still takes drawing.
    if (pane.window)
        SetWindowLongW(pane.window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&pane));
    return pane.window != nullptr;
}

void MemoryPaneDestroy(MemoryPane& pane)
{
    DestroySurfaceWindow(&pane);
    // With its handles null again, MemoryPaneInvalidate does nothing and MemoryPaneBeginDrawing
    // answers null, so late calls on a destroyed pane have no effect.
    pane = MemoryPane {};
}

void MemoryPaneInvalidate(const MemoryPane& pane)
{
    if (pane.window)
        InvalidateRect(pane.window, nullptr, FALSE);
}

HDC MemoryPaneBeginDrawing(const MemoryPane& pane, int width, int height, int corner_set)
{
    HDC dc = pane.memoryDC;
    if (!dc)
        return nullptr;
    ClearAndDrawBevel(dc, width, height, corner_set);
    SetBkMode(dc, TRANSPARENT);
    return dc;
}

void DrawWrappedText(HDC dc, int px, const WCHAR* face, int bold, COLORREF colour, RECT r, const WCHAR* text)
{
    // The background mode is left as the dc has it; a caller that wants transparent text sets that
    // beforehand.
    ScopedFont font(dc, px, face, bold);
    SetTextColor(dc, colour);
    DrawTextW(dc, text, -1, &r, DT_WORDBREAK);
}

LRESULT PaneWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even when there is no bitmap to copy: they validate the
        // window, and without them Windows would send WM_PAINT again and again.
        HDC dc = BeginPaint(window, &ps);
        ExcludeChildren(window, dc);
        if (auto* pane = RecordFromUserData<MemoryPane>(window); pane && pane->memoryDC)
            BitBlt(dc, 0, 0, pane->width, pane->height, pane->memoryDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    if (message == kPaneDrawn) {
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void DrawPlainText(HDC dc, int x, int y, const WCHAR* text)
{
    TextOutW(dc, x, y, text, static_cast<int>(platform::wlen(text)));
}

void DrawTextAt(HDC dc, int x, int y, const WCHAR* text, COLORREF colour)
{
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    DrawPlainText(dc, x, y, text);
}

int LinePartRoom(const LinePart* parts, int count, int i, int room)
{
    // The parts may come in any order, as all are looked at. With parts at x 4, 60 and 120 on one
    // row and a room of 200, the first ends at 58, the second at 118 and the last at 200. Parts at
    // the same x do not limit each other.
    int end = room;
    for (int j = 0; j < count; ++j)
        if (j != i && parts[j].text && parts[j].y == parts[i].y && parts[j].x > parts[i].x)
            end = std::min(end, parts[j].x - 2);
    return end;
}

int FittedLinePx(HDC dc, const WCHAR* face, int px, int bold, const LinePart* parts, int count, int room)
{
    // Starting from 11, the sizes 11, 10 and 9 are measured; if none fits, 8 is returned
    // unmeasured, so at 8 a part may still pass its room. A starting size of 8 or less comes back
    // unchanged.
    for (; px > 8; --px) {
        ScopedFont font(dc, px, face, bold);
        bool fits = true;
        for (int i = 0; i < count && fits; ++i)
            fits = !parts[i].text || parts[i].x + TextWidth(dc, parts[i].text) <= LinePartRoom(parts, count, i, room);
        if (fits)
            break;
    }
    return px;
}

int DrawFittedLine(HDC dc, const WCHAR* face, int px, int bold, const LinePart* parts, int count, int room)
{
    px = FittedLinePx(dc, face, px, bold, parts, count, room);
    ScopedFont font(dc, px, face, bold);
    for (int i = 0; i < count; ++i)
        if (parts[i].text)
            DrawTextAt(dc, parts[i].x, parts[i].y, parts[i].text, parts[i].colour);
    return px;
}

bool FeedbackLineCreate(FeedbackLine& line, const WCHAR* class_name, HWND parent, int x, int y, int width, int height,
    void (*next)(), LPCWSTR cursor)
{
    RegisterPaneClass(class_name, FeedbackLineWndProc, cursor);
    const bool made = MemoryPaneCreate(line.pane, class_name, parent, x, y, width, height);
    line.next = next;
    // MemoryPaneCreate has stored the pane's address; the line's own is put in its place, since
    // FeedbackLineWndProc reads the user data as a FeedbackLine.
    if (made)
        SetWindowLongW(line.pane.window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&line));
    return made;
}

void FeedbackLineShow(FeedbackLine& line, int px, const LinePart* parts, int count, bool autoprogress)
{
    HDC dc = line.pane.memoryDC;
    if (!dc)
        return;
    DrawRuledBackground(dc, 0, 0, line.pane.width, line.pane.height, 1);
    DrawFittedLine(dc, u"Tahoma", px, 1, parts, count, line.pane.width);
    MemoryPaneInvalidate(line.pane);
    // Setting a timer that is already running starts its time afresh. Showing a line without
    // autoprogress does not stop an earlier timer; FeedbackLineStopAutoprogress does that.
    if (autoprogress && line.pane.window)
        SetTimer(line.pane.window, kAutoprogressTimer, kAutoprogressMs, nullptr);
}

void FeedbackLineStopAutoprogress(FeedbackLine& line)
{
    if (line.pane.window)
        KillTimer(line.pane.window, kAutoprogressTimer);
}

void FeedbackLineDestroy(FeedbackLine& line)
{
    // Stopped first, while the pane still has the window handle that KillTimer needs.
    FeedbackLineStopAutoprogress(line);
    MemoryPaneDestroy(line.pane);
    line.next = nullptr;
}

ScopedFont::ScopedFont(HDC dc, int px, const WCHAR* face, int bold, BYTE charset, int underline)
    : m_dc(dc)
    , m_font(CreateLibraryFont(px, face, bold, charset, underline))
    , m_old(SelectObject(dc, m_font))
{
}

ScopedFont::~ScopedFont()
{
    // The former font goes back in first, because a font must not be deleted while a dc has it
    // selected. Nested fonts on one dc have to end in reverse order.
    SelectObject(m_dc, m_old);
    DeleteObject(m_font);
}

Button* MakeWindowButton(HWND parent, int x, int y, const WCHAR* caption, void (*release)(), const WCHAR* explanation)
{
    // The record is made with new here, so it is given up through DestroyWindowButton, which also
    // deletes it and nulls the caller's pointer.
    return ButtonCreate(new Button, parent, x, y, caption, 11, nullptr, release, explanation, -1, 0);
}

void DestroyWindowButton(Button*& button) { DestroyRecord(button, ButtonDestroy); }

void DrawWordStatistics(HDC dc, int width, int height, int learning, int total, int completed)
{
    SetBkMode(dc, TRANSPARENT);
    if (total != -1) {
        // Counts up to the most words a word file holds stand whole, smaller where they must.
        const int values[] = { learning, total, completed, total - completed };
        for (int row = 0; row < 4; ++row) {
            const std::u16string text = platform::format(u"%d words", values[row]);
            const LinePart value { text.c_str(), kDarkGrey, 95, 5 + 14 * row };
            // Each value is fitted by itself, so one long count shrinks only its own row. The rows
            // stand at y 5, 19, 33 and 47, as the labels below do.
            DrawFittedLine(dc, u"Arial", 11, 0, &value, 1, width - 4);
        }
    } else {
        RECT r { 10, 10, width - 10, height - 10 };
        // Filled before the labels are drawn, which lie partly in this area and would be wiped out
        // by a later fill.
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ScopedFont bold(dc, 11, u"Arial", 1);
    SetTextColor(dc, kBlue);
    const WCHAR* labels[] = { u"Learning List:", u"Total:", u"Completed:", u"Incomplete:" };
    for (int row = 0; row < 4; ++row)
        DrawPlainText(dc, 10, 5 + 14 * row, labels[row]);
}

ATOM RegisterMainClass(HINSTANCE instance, const WCHAR* name, WNDPROC procedure)
{
    WNDCLASSW wc {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = name;
    return RegisterClassW(&wc);
}

HWND CreateProgramMenuBar(HWND window, UINT resource)
{
    SHMENUBARINFO info {};
    info.cbSize = sizeof info;
    info.hwndParent = window;
    info.nToolBarId = resource;
    info.hInstRes = GetAppInstance();
    if (!SHCreateMenuBar(&info))
        return nullptr;
    return info.hwndMB;
}

void FitAboveMenuBar(HWND window, HWND menu_bar)
{
    if (!menu_bar)
        return;
    RECT w {}, bar {};
    GetWindowRect(window, &w);
    GetWindowRect(menu_bar, &bar);
    // Both rectangles are in screen coordinates, as MoveWindow expects for a top-level window. A
    // window from 26 to 320 over a bar starting at 294 becomes 268 high; one that ends at 294
    // stays as it is.
    if (w.bottom > bar.top)
        MoveWindow(window, w.left, w.top, w.right - w.left, bar.top - w.top, FALSE);
}

// Any value but 1 counts as Simplified, here and in ChineseCharset, so that face and character set
// agree.
const WCHAR* ChineseFace(int character_set) { return character_set == 1 ? u"MingLiU" : u"MS Song"; }
BYTE ChineseCharset(int character_set) { return character_set == 1 ? 136 : 134; }

#endif
