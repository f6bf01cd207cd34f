/*
 * Runs a check box as a child window whose record holds its state, its caption and a picture of
 * the background beneath it. CheckBoxRegister comes first, as CheckBoxCreate needs the window
 * class. Creation measures the caption and stores the size and wrap index that Render later draws
 * with. A press raises the state from 0 to 1 or from 2 to 3; a release inside the box switches
 * between 0 and 2 and calls the callback, and leaving the box cancels the press.
 */
#include "controls/CheckBox.h"

#if !CONTROLS_DESKTOP

#include "platform/core/wtext.h"

namespace {

HDC g_tickDC;

void Repaint(CheckBox* c)
{
    if (c->window) {
        // No erase is asked for because Render first covers the whole area with the saved
        // background; UpdateWindow then paints at once instead of waiting for the message queue.
        InvalidateRect(c->window, nullptr, FALSE);
        UpdateWindow(c->window);
    }
}

void Render(CheckBox* c, HDC dc)
{
    HFONT font = CreateLibraryFont(12, u"Arial", 0);
    if (c->hover && !c->inactive && c->enabled) {
        // The plain font is not yet selected into the DC, so it can be deleted and replaced by the
        // underlined one.
        DeleteObject(font);
        LOGFONTW f {};
        f.lfHeight = -12;
        f.lfUnderline = 1;
        f.lfQuality = ANTIALIASED_QUALITY;
        platform::wcopy(f.lfFaceName, LF_FACESIZE, u"Arial");
        font = CreateFontIndirectW(&f);
    }
    COLORREF text = c->inactive ? kLightGrey : (!c->enabled ? kGrey : (c->hover ? kBlue : kNavy));
    // Putting the background back wipes the previous caption and mark, which matters because text
    // is drawn transparently.
    BitBlt(dc, 0, 0, c->width, c->height, c->memoryDC, 0, 0, SRCCOPY);
    HGDIOBJ old_font = SelectObject(dc, font);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    if (c->caption)
        DrawWrappedCaption(dc, 20, c->caption, c->wrapIndex);

    bool grey = c->locked || !c->enabled;
    COLORREF border = c->inactive ? kInactiveCaption : (grey ? kLightGrey : (c->hover ? kDarkGrey : kGrey));
    COLORREF shadow = c->inactive ? kInactiveCaption : (grey ? kLightGrey : (c->hover ? kGrey : kPaleGrey));
    HPEN pen = CreatePen(PS_SOLID, 1, border);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    Rectangle(dc, 2, 2, 14, 14);
    HPEN shadow_pen = CreatePen(PS_SOLID, 1, shadow);
    SelectObject(dc, shadow_pen);
    // LineTo leaves out its end point, so the shadow covers x 13 from y 3 down and y 13 from x 13
    // back to 3, and the pixel at (2, 13) keeps the border colour.
    MoveToEx(dc, 13, 3, nullptr);
    LineTo(dc, 13, 13);
    LineTo(dc, 2, 13);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    DeleteObject(shadow_pen);
    if (c->state == 1 || c->state == 3) {
        HBRUSH fill = CreateSolidBrush(kGrey);
        RECT r { 4, 4, 12, 12 };
        FillRect(dc, &r, fill);
        DeleteObject(fill);
    }
    // State 3 gets both the grey square and the tick. SRCAND lets white pixels of the picture
    // leave the box as it is, so the tick lies over the square.
    if ((c->state == 2 || c->state == 3) && g_tickDC) {
        int cell = (c->inactive || !c->enabled || c->locked) ? 24 : 12 * (c->hover ? 1 : 0);
        BitBlt(dc, 3, 2, 12, 12, g_tickDC, cell, 0, SRCAND);
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_font);
    DeleteObject(font);
}

}

void LayoutWrappedCaption(HDC dc, const WCHAR* caption, int max_width, int indent, int extra, int one_line,
    int two_lines, std::int32_t* width, std::int32_t* height, std::int32_t* wrap_index)
{
    int length = static_cast<int>(platform::wlen(caption));
    *width = TextWidth(dc, caption, length) + extra;
    *height = one_line;
    *wrap_index = 0;
    // A max_width of -1 means no limit.
    if (max_width == -1 || *width <= max_width)
        return;
    int remembered = 0;
    // Measures ever longer prefixes and breaks at the last space seen once one is too wide. With
    // 6-pixel letters, "Show all words", max_width 80 and indent 20, the limit is 60: eleven
    // letters take 66, so the wrap index is 8, the second space. Without an earlier space it stays
    // 0, which DrawWrappedCaption draws as one line.
    for (int i = 0; i <= length; ++i) {
        if (i > 0 && caption[i - 1] == u' ')
            remembered = i - 1;
        if (TextWidth(dc, caption, i) > max_width - indent) {
            *wrap_index = remembered;
            *height = two_lines;
            break;
        }
    }
    *width = max_width;
}

bool PointerInside(int width, int height, LPARAM position)
{
    // Captured pointer messages can carry negative coordinates, so the words are read as signed.
    int x = static_cast<short>(LOWORD(position)), y = static_cast<short>(HIWORD(position));
    return x >= 0 && y >= 0 && x < width && y < height;
}

void CancelPress(HWND window, std::int32_t& state)
{
    // Takes 1 back to 0 and 3 back to 2, so the box keeps the setting it had before the press.
    if (PressedState(state))
        --state;
    if (GetCapture() == window)
        ReleaseCapture();
}

void DrawWrappedCaption(HDC dc, int x, const WCHAR* caption, int wrap_index)
{
    int length = static_cast<int>(platform::wlen(caption));
    if (wrap_index == 0 || wrap_index == length) {
        TextOutW(dc, x, 0, caption, length);
        return;
    }
    TextOutW(dc, x, 0, caption, wrap_index);
    // Skips the space at the wrap index: for 14 letters and index 8, the second line starts at
    // letter 9 and has 5 letters.
    TextOutW(dc, x, 14, caption + wrap_index + 1, length - wrap_index - 1);
}

void CheckBoxRegister(HWND host, HMODULE library)
{
    RegisterControlClass(GetAppInstance(), u"CBCW", CheckBoxWndProc);
    g_tickDC = MakeSharedDC(host, LoadLibraryBitmap(library, 400));
}

CheckBox* CheckBoxCreate(CheckBox* c, HWND parent, HDC background, const WCHAR* caption, int x, int y, int max_width,
    int line_phase, int checked, CheckBoxCallback callback, int context)
{
    *c = CheckBox {};
    c->parent = parent;
    c->state = checked ? 2 : 0;
    c->enabled = 1;
    c->maxWidth = max_width;
    c->linePhase = line_phase;
    c->callback = callback;
    c->context = context;
    c->caption = CopyText(caption);

    HDC screen = GetDC(parent);
    if (!c->caption) {
        // Without a caption only the box is shown, and its outline ends at pixel 13.
        c->width = 14;
        c->height = 14;
    } else {
        HDC measure = CreateCompatibleDC(screen);
        // The same size and face as Render's plain font, so the stored wrap index suits the text
        // as it is drawn.
        HFONT font = CreateLibraryFont(12, u"Arial", 0);
        HGDIOBJ old = SelectObject(measure, font);
        LayoutWrappedCaption(measure, c->caption, max_width, 20, 22, 16, 30, &c->width, &c->height, &c->wrapIndex);
        SelectObject(measure, old);
        DeleteObject(font);
        DeleteDC(measure);
    }
    c->rect = { x, y, x + c->width, y + c->height };
    c->memoryDC = CreateCompatibleDC(screen);
    c->bitmap = CreateCompatibleBitmap(screen, c->width, c->height);
    ReleaseDC(parent, screen);
    SelectObject(c->memoryDC, c->bitmap);
    if (background) {
        // The background DC is read at the control's own x and y, so it must use the parent's
        // coordinates.
        BitBlt(c->memoryDC, 0, 0, c->width, c->height, background, x, y, SRCCOPY);
    } else {
        DrawRuledBackground(c->memoryDC, 0, 0, c->width, c->height, 1, line_phase);
    }
    c->window = CreateWindowExW(0, u"CBCW", u"", 0x44000000, x, y, c->width, c->height, parent,
        reinterpret_cast<HMENU>(c), GetAppInstance(), nullptr);
    return ShowCreatedControl(c, x, y);
}

void CheckBoxDestroy(CheckBox* c)
{
    if (!c)
        return;
    FreeText(c->caption);
    DestroySurfaceWindow(c);
}

HWND CheckBoxGetWindow(CheckBox* c) { return c ? c->window : nullptr; }

void CheckBoxSetNeighbours(CheckBox* c, HWND next, HWND previous)
{
    c->next = next;
    c->previous = previous;
}

LRESULT CheckBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* c = RecordFromUserData<CheckBox>(window);
    if (!c)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Render(c, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (c->enabled && !c->locked) {
            // A further press message while already pressed must not raise the state again, or 1
            // would turn into 2 and count as checked.
            if (!PressedState(c->state))
                ++c->state;
            Repaint(c);
            // The capture brings moves and the release here even when the pointer has left the
            // window, which cancelling a press relies on.
            SetCapture(window);
            SetFocus(window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (c->enabled && !c->locked) {
            if (GetCapture() == window)
                ReleaseCapture();
            // A press taken off the box ends there, untoggled.
            if (!PointerInside(c->width, c->height, lparam)) {
                CancelPress(window, c->state);
                Repaint(c);
                return 0;
            }
            // The pressed states decide the result: 1 is below 2 and becomes checked, 3 becomes
            // unchecked.
            c->state = c->state < 2 ? 2 : 0;
            Repaint(c);
            if (c->callback)
                c->callback(c->context, c->state == 2 ? 1 : 0);
        }
        return 0;
    case WM_RBUTTONDOWN:
        SetFocus(window);
        c->focused = 1;
        return 0;
    case WM_MOUSEMOVE:
        // Leaving the box ends the press at once, without waiting for the button to come up.
        if (PressedState(c->state) && !PointerInside(c->width, c->height, lparam)) {
            CancelPress(window, c->state);
            Repaint(c);
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

#endif
