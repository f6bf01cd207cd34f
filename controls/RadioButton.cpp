/*
 * Draws a wrapped caption beside a round button and turns mouse input into its checked state. The
 * state is a small number: 0 unchecked, 1 unchecked and pressed, 2 checked, 3 checked and pressed.
 * Creation measures the caption, which sets the window's size, then stores the background in a
 * memory DC. A paint starts again from that stored background and draws the rest from the record.
 * A click that checks the button reports through the callback, while RadioButtonSetChecked changes
 * the state silently. The record holds no link to other radio buttons, so unchecking the rest of a
 * group falls to the caller.
 */
#include "controls/RadioButton.h"

#if !CONTROLS_DESKTOP

#include "platform/core/wtext.h"

namespace {

[[maybe_unused]] void Repaint(RadioButton* r)
{
    if (r->window) {
        InvalidateRect(r->window, nullptr, FALSE);
        // UpdateWindow sends WM_PAINT at once, so the new state is on screen before a callback
        // runs.
        UpdateWindow(r->window);
    }
}

void Render(RadioButton* r, HDC dc)
{
    LOGFONTW f {};
    f.lfHeight = -11;
    f.lfUnderline = r->hover ? 1 : 0;
    f.lfQuality = ANTIALIASED_QUALITY;
    platform::wcopy(f.lfFaceName, LF_FACESIZE, u"Arial");
    HFONT font = CreateFontIndirectW(&f);
    // The stored background covers the previous caption and circle; Repaint invalidates without
    // erasing, so old pixels would otherwise show through the transparent text.
    BitBlt(dc, 0, 0, r->width, r->height, r->memoryDC, 0, 0, SRCCOPY);
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, r->hover ? kNavy : (r->state < 2 ? kDarkGrey : kNavy));
    // White is a stock brush and silver is created here, which is why the end deletes face only
    // for a disabled button.
    HBRUSH face = r->enabled ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)) : CreateSolidBrush(kSilver);
    HGDIOBJ old_brush = SelectObject(dc, face);
    if (r->caption)
        DrawWrappedCaption(dc, 17, r->caption, r->wrapIndex);
    HPEN outer = CreatePen(PS_SOLID, 1, r->hover ? kDarkGrey : kGrey);
    HGDIOBJ old_pen = SelectObject(dc, outer);
    Ellipse(dc, 2, 2, 13, 13);
    HPEN inner = CreatePen(PS_SOLID, 1, r->hover ? kGrey : kPaleGrey);
    SelectObject(dc, inner);
    HBRUSH dot = nullptr;
    if (r->state == 1 || r->state == 3)
        dot = CreateSolidBrush(kLightGrey);
    // State 3 already has a grey brush from the test above; it is freed before the blue one
    // replaces it, so the grey dot shows in state 1 alone.
    if (r->state == 2 || r->state == 3) {
        if (dot)
            DeleteObject(dot);
        dot = CreateSolidBrush(r->hover ? 0xff6464 : 0xc06464);
    }
    if (dot) {
        SelectObject(dc, dot);
        Ellipse(dc, 4, 4, 11, 11);
    }
    // The old objects go back first, because a pen, brush or font must not be deleted while a DC
    // has it selected.
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_font);
    DeleteObject(outer);
    DeleteObject(inner);
    if (dot)
        DeleteObject(dot);
    if (!r->enabled)
        DeleteObject(face);
    DeleteObject(font);
}

}

void RadioButtonRegister(HWND, HMODULE) { RegisterControlClass(GetAppInstance(), u"RBCW", RadioButtonWndProc); }

#if CONTROLS_HANZI
RadioButton* RadioButtonCreate(RadioButton* r, HWND parent, HDC background, const WCHAR* caption, int x, int y,
    int max_width, int checked, int line_flag, RadioButtonCallback callback, int context)
{
    *r = RadioButton {};
    r->parent = parent;
    r->caption = CopyText(caption);
    r->state = checked ? 2 : 0;
    r->enabled = 1;
    r->linePhase = line_flag;
    r->callback = callback;
    r->maxWidth = max_width;
    r->context = context;
    HDC screen = GetDC(parent);
    {
        HDC measure = CreateCompatibleDC(screen);
        HFONT font = CreateLibraryFont(11, u"Arial", 0);
        HGDIOBJ old = SelectObject(measure, font);
        // Width, height and wrap index are results of this call; the bitmap, the window and Render
        // depend on them, so measuring comes first.
        LayoutWrappedCaption(measure, r->caption ? r->caption : u"", max_width, 17, 17, 14, 26, &r->width, &r->height,
            &r->wrapIndex);
        SelectObject(measure, old);
        DeleteObject(font);
        DeleteDC(measure);
    }
    r->rect = { x, y, x + r->width, y + r->height };
    r->memoryDC = CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap and would yield a
    // monochrome surface.
    r->bitmap = CreateCompatibleBitmap(screen, r->width, r->height);
    ReleaseDC(parent, screen);
    SelectObject(r->memoryDC, r->bitmap);
    if (background) {
        // Copies the patch of background that lies under the control, so x and y serve as source
        // coordinates too.
        BitBlt(r->memoryDC, 0, 0, r->width, r->height, background, x, y, SRCCOPY);
    } else {
        if (line_flag)
            DrawRuledBackground(r->memoryDC, 0, 0, r->width, r->height, 1, 1);
        else
            PatBlt(r->memoryDC, 0, 0, r->width, r->height, WHITENESS);
    }
    r->window = CreateWindowExW(0, u"RBCW", u"", 0x44000000, x, y, r->width, r->height, parent,
        reinterpret_cast<HMENU>(r), GetAppInstance(), nullptr);
    return ShowCreatedControl(r, x, y);
}

void RadioButtonDestroy(RadioButton* r)
{
    if (!r)
        return;
    FreeText(r->caption);
    DestroySurfaceWindow(r);
}

void RadioButtonSetChecked(RadioButton* r, int checked)
{
    r->state = checked ? 2 : 0;
    Repaint(r);
}
#endif

LRESULT RadioButtonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* r = RecordFromUserData<RadioButton>(window);
    if (!r)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Render(r, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (r->enabled) {
            // The test keeps a repeated press from counting up twice, say from 1 to the checked 2.
            if (!PressedState(r->state))
                ++r->state;
            Repaint(r);
            SetCapture(window);
            SetFocus(window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (!r->enabled)
            return 0;
        if (GetCapture() == window)
            ReleaseCapture();
        if (!PointerInside(r->width, r->height, lparam)) {
            CancelPress(window, r->state);
            Repaint(r);
        } else if (r->state < 2) {
            // Painted before the callback, which may therefore change this record again, for
            // example through RadioButtonSetChecked.
            r->state = 2;
            Repaint(r);
            if (r->callback)
                r->callback(1, r->context);
        } else if (r->state == 3) {
            // A checked one pressed again stays checked, and says nothing.
            r->state = 2;
            Repaint(r);
        }
        return 0;
    case WM_MOUSEMOVE:
        // Dragging a pressed button's pointer outside drops the press without a callback.
        if (PressedState(r->state) && !PointerInside(r->width, r->height, lparam)) {
            CancelPress(window, r->state);
            Repaint(r);
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

#endif
