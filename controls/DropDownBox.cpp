/*
 * Draws a box with one chosen text and an arrow into an off-screen bitmap, and opens a pop-up list
 * beside it. Both window procedures find the record through GWL_USERDATA, so it has to stay at one
 * address while its windows live. Render fills the bitmap and WM_PAINT copies it to the window;
 * CloseList frees what OpenList made. With CONTROLS_HANZI the pop-up draws its own rows and holds
 * the mouse capture, otherwise it wraps a system list box. Registration has to come before the
 * first box, which needs its window classes and font.
 */
#include "controls/DropDownBox.h"

#if !CONTROLS_DESKTOP

#include "platform/core/wtext.h"
#include "platform/user/controls/listbox.h"

#include <algorithm>

namespace {

// Arrow pictures side by side in cells 16 pixels wide, shared by the boxes and picked by
// arrowState: state 1 is copied from x 16.
HDC g_arrowDC;
// "Arial" -12 for every box and pop-up, made once with the class.
HFONT g_boxFont;

// Draws the whole box from the record into memoryDC, without touching the window. A selection
// outside the list, such as -1 or one set before its item is added, leaves the text blank.
void Render(DropDownBox* d)
{
    HDC dc = d->memoryDC;
    if (!dc)
        return;
    PatBlt(dc, 0, 0, d->width, d->height, WHITENESS);
    bool grey = !d->active || !d->enabled;
    COLORREF border = grey ? kFadedGrey : (CONTROLS_HANZI && d->look == 2 ? kNavy : kGrey);
    COLORREF text = grey ? kFadedGrey : kNavy;
    DrawOutlinedBox(dc, d->width, d->height, border, HOLLOW_BRUSH);
    if (d->items.count > 0 && d->selection >= 0 && d->selection < d->items.count) {
        WCHAR copy[kTextListTextUnits + 2];
        platform::wcopy(copy, kTextListTextUnits, TextListGet(&d->items, d->selection));
        // The text starts at x 3 and gets width - 20, so its room ends at width - 17, where the
        // arrow cell begins. The fitting works on a copy, which keeps the stored item whole.
        FitTextToWidth(dc, d->width - 20, copy);
        int colour = IntListGet(&d->colours, d->selection);
        // A colour of -1 means the item has none of its own and takes the box's text colour. A
        // disabled box ignores item colours.
        SetTextColor(dc, colour != -1 && d->enabled ? static_cast<COLORREF>(colour) : text);
        TextOutW(dc, 3, CONTROLS_HANZI ? 1 : 2, copy, static_cast<int>(platform::wlen(copy)));
    }
    if (g_arrowDC)
        BitBlt(dc, d->width - 17, 2, 16, 15, g_arrowDC, d->arrowState * 16, 0, SRCCOPY);
}

// UpdateWindow makes the paint happen before this returns, so a change shows even if the caller
// goes straight on to longer work. Nothing is erased first, because the bitmap covers the whole
// box.
void Repaint(DropDownBox* d)
{
    Render(d);
    if (d->window) {
        InvalidateRect(d->window, nullptr, FALSE);
        UpdateWindow(d->window);
    }
}

POINT ScreenPlace(DropDownBox* d)
{
    POINT p { 0, 0 };
    ClientToScreen(d->window, &p);
    return p;
}

// Frees all that OpenList made and does nothing when no list is open. It leaves arrowState, look
// and the painting to the caller.
void CloseList(DropDownBox* d)
{
    if (!d->popup)
        return;
    HWND popup = d->popup;
    // Cleared before the windows go: ReleaseCapture and DestroyWindow send messages to the pop-up
    // at once, and its procedure passes them to the default one when d->popup no longer matches.
    // Otherwise WM_CAPTURECHANGED would run LeaveList in the middle of this close.
    d->popup = nullptr;
#if CONTROLS_HANZI
    ReleaseCapture();
    DestroyWindow(popup);
    // The DC goes before the bitmap, since GDI does not delete a bitmap that is still selected
    // into a DC.
    if (d->popupDC)
        DeleteDC(d->popupDC);
    if (d->popupBitmap)
        DeleteObject(d->popupBitmap);
    d->popupDC = nullptr;
    d->popupBitmap = nullptr;
    d->hoverRow = -1;
#else
    if (d->listFont)
        DeleteObject(d->listFont);
    d->listFont = nullptr;
    if (d->listWindow)
        DestroyWindow(d->listWindow);
    d->listWindow = nullptr;
    DestroyWindow(popup);
#endif
}

#if CONTROLS_HANZI
// Height of a drawn row in pixels. OpenList, RenderPopup and Track all count with it, so sizes,
// drawing and hit testing stay in step.
constexpr int kRow = 15;

// Draws all rows into popupDC, with the hovered one on navy. Row i starts at 2 + 15 * i: three
// items start at 2, 17 and 32 and end at 47, inside a pop-up 49 high. A hoverRow of -1 highlights
// none.
void RenderPopup(DropDownBox* d)
{
    HDC dc = d->popupDC;
    if (!dc)
        return;
    PatBlt(dc, 0, 0, d->popupWidth, d->popupHeight, WHITENESS);
    HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, 0, 0, d->popupWidth, d->popupHeight);
    HBRUSH navy = CreateSolidBrush(kNavy);
    for (int i = 0; i < d->items.count; ++i) {
        int top = 2 + i * kRow;
        if (i == d->hoverRow) {
            SelectObject(dc, navy);
            Rectangle(dc, 2, top, d->width - 2, top + kRow);
            SetTextColor(dc, kWhite);
        } else {
            SetTextColor(dc, kNavy);
        }
        WCHAR copy[kTextListTextUnits + 2];
        platform::wcopy(copy, kTextListTextUnits, TextListGet(&d->items, i));
        FitTextToWidth(dc, d->width - 5, copy);
        TextOutW(dc, 3, top, copy, static_cast<int>(platform::wlen(copy)));
    }
    // The old brush and pen go back in first, so that the pen and brush made here are no longer
    // selected when they are deleted.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    DeleteObject(navy);
}

// Makes the pop-up and its bitmap, then takes the capture. The press that opened the list is still
// held, so the drag and the release go to the pop-up, even when the pointer is outside it.
void OpenList(DropDownBox* d)
{
    d->popupWidth = d->width;
    d->popupHeight = kRow * d->items.count + 4;
    POINT at = ScreenPlace(d);
    // One pixel of overlap lets the box and the list share a border line. A box at y 200, 19 high,
    // with three items puts the list at 218 to 267; if the work area ends at 260, it moves up to
    // 152 and ends at 201, over the box's top line.
    int y = at.y + d->height - 1;
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    if (y + d->popupHeight > work.bottom)
        y = at.y - d->popupHeight + 1;
    d->popup = CreateWindowExW(0, u"DropDownBoxDropDownClass", u"", WS_POPUP, at.x, y, d->popupWidth, d->popupHeight,
        GetMainWindow(), nullptr, GetAppInstance(), nullptr);
    if (!d->popup)
        return;
    SetWindowLongW(d->popup, GWL_USERDATA, reinterpret_cast<LONG_PTR>(d));
    HDC screen = GetDC(d->popup);
    d->popupDC = CreateCompatibleDC(screen);
    // Made from the window's DC, because a fresh memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would have no colours.
    d->popupBitmap = CreateCompatibleBitmap(screen, d->popupWidth, d->popupHeight);
    ReleaseDC(d->popup, screen);
    SelectObject(d->popupDC, d->popupBitmap);
    SelectObject(d->popupDC, g_boxFont);
    SetBkMode(d->popupDC, TRANSPARENT);
    // Starting on the current selection means that a plain tap on the box, released without a
    // drag, changes nothing.
    d->hoverRow = d->selection;
    RenderPopup(d);
    ShowWindow(d->popup, SW_SHOW);
    UpdateWindow(d->popup);
    SetCapture(d->popup);
}

// The list closes without a choice.
void LeaveList(DropDownBox* d)
{
    CloseList(d);
    d->arrowState = 0;
    d->look = 1;
    Repaint(d);
}

// Pointer down or move on the pop-up (pop-up coordinates). The list and the
// box beside it count as inside, whether the list opened below or above it.
void Track(DropDownBox* d, int x, int y)
{
    RECT box {}, list {};
    GetWindowRect(d->window, &box);
    GetWindowRect(d->popup, &list);
    const bool above = box.top > list.top;
    const int top = above ? 0 : -d->height;
    const int bottom = above ? d->popupHeight + d->height : d->popupHeight;
    if (x >= 0 && x < d->popupWidth && y >= top && y < bottom) {
        // Over the box itself, or on the pop-up's edge, the hovered row stays as it was, and a
        // release there takes that row.
        if (y > 0 && y < d->popupHeight - 2) {
            // With three items y runs from 1 to 46 here: 1 to 16 give row 0, 17 gives row 1 and 46
            // gives row 2. An empty list is 4 high, and y 1 still gives row 0, so the release
            // checks the row against the count.
            int row = (y - 2) / kRow;
            if (row != d->hoverRow) {
                d->hoverRow = row;
                RenderPopup(d);
                InvalidateRect(d->popup, nullptr, FALSE);
            }
        }
        return;
    }
    LeaveList(d);
}
#else
// Makes a pop-up with a list box inside, sized for at most 15 rows; longer lists scroll. The
// height is first worked out from measured text, then corrected once the list box can tell its
// real row height.
void OpenList(DropDownBox* d)
{
    HFONT measure_font = CreateLibraryFont(12, u"Arial", 0);
    HDC screen = GetDC(d->window);
    HGDIOBJ old = SelectObject(screen, measure_font);
    SIZE size {};
    GetTextExtentPoint32W(screen, u"Tej", 3, &size);
    SelectObject(screen, old);
    ReleaseDC(d->window, screen);
    DeleteObject(measure_font);
    int row = size.cy;
    int count = d->items.count;
    // Captures row by reference, so a second call uses the corrected height. With a row of 14, 20
    // items give 15 * 14 + 2 = 212, and an empty list gives 42. The 2 extra pixels are the frame
    // above and below the list box.
    auto size_popup = [&] {
        d->popupWidth = d->width - 1;
        d->popupHeight = count == 0 ? 3 * row : std::min(count, 15) * row + 2;
    };
    size_popup();
    POINT at = ScreenPlace(d);
    d->popup = CreateWindowExW(0, u"DropDownBoxDropDownClass", u"", WS_POPUP, at.x + 1, at.y + d->height - 1,
        d->popupWidth, d->popupHeight, GetMainWindow(), nullptr, GetAppInstance(), nullptr);
    if (!d->popup)
        return;
    // Set before the list box is made, so that the colour and selection messages it sends to its
    // parent find the record.
    SetWindowLongW(d->popup, GWL_USERDATA, reinterpret_cast<LONG_PTR>(d));
    d->listWindow = CreateWindowExW(0, u"listbox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
        1, 1, d->popupWidth - 2, d->popupHeight - 2, d->popup, nullptr, GetAppInstance(), nullptr);
    // WM_SETFONT does not hand the font over to the list box, so the record keeps it for CloseList
    // to delete.
    d->listFont = CreateLibraryFont(12, u"Arial", 0);
    if (d->listWindow) {
        SendMessageW(d->listWindow, WM_SETFONT, reinterpret_cast<WPARAM>(d->listFont), 0);
        // The rows are as high as the list box makes them in that font, so
        // that up to 15 items show whole without a scroll bar.
        int item = static_cast<int>(SendMessageW(d->listWindow, LB_GETITEMHEIGHT, 0, 0));
        if (item > 0 && item != row) {
            row = item;
            size_popup();
            MoveWindow(d->popup, at.x + 1, at.y + d->height - 1, d->popupWidth, d->popupHeight, FALSE);
            MoveWindow(d->listWindow, 1, 1, d->popupWidth - 2, d->popupHeight - 2, FALSE);
        }
        // Redrawing is off while the items go in, so the list box does not repaint for each one.
        SendMessageW(d->listWindow, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < count; ++i)
            SendMessageW(d->listWindow, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TextListGet(&d->items, i)));
        SendMessageW(d->listWindow, WM_SETREDRAW, TRUE, 0);
    }
    UpdateWindow(d->popup);
    ShowWindow(d->popup, SW_SHOW);
}
#endif

}

// Has to run before the first DropDownBoxCreate. A further call keeps the font, which existing
// boxes have selected in their DCs.
void DropDownBoxRegister(HWND host, HMODULE library)
{
    RegisterControlClass(GetAppInstance(), u"DropDownBoxClass", DropDownBoxWndProc);
    RegisterControlClass(GetAppInstance(), u"DropDownBoxDropDownClass", DropDownBoxPopupProc);
    g_arrowDC = MakeSharedDC(host, LoadLibraryBitmap(library, 7200));
    if (!g_boxFont)
        g_boxFont = CreateLibraryFont(12, u"Arial", 0);
}

// Fills a record the caller owns. Its old contents are overwritten without being freed, so a live
// box must not be passed. If the window cannot be made the record is still returned, with window
// and memoryDC null; Render and Repaint cope with both.
DropDownBox* DropDownBoxCreate(DropDownBox* d, HWND parent, int x, int y, int width, int height,
    DropDownCallback callback, int selection, int context)
{
    *d = DropDownBox {};
    d->parent = parent;
    d->x = x;
    d->y = y;
    d->width = width;
    d->height = height;
    d->look = 1;
    d->enabled = 1;
    d->active = 1;
    d->context = context;
    d->callback = callback;
    d->selection = selection;
    TextListInit(&d->items);
    IntListInit(&d->colours);
#if CONTROLS_HANZI
    d->hoverRow = -1;
#endif
    d->window = CreateWindowExW(0, u"DropDownBoxClass", u"", 0x44000000, x, y, width, height, parent,
        reinterpret_cast<HMENU>(d), GetAppInstance(), nullptr);
    if (!d->window)
        return d;
    SetWindowLongW(d->window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(d));
    // Builds the bitmap, so it comes before UpdateWindow and ShowWindow cause a paint that copies
    // from it.
    DropDownBoxSetWidth(d, width);
    UpdateWindow(d->window);
    ShowWindow(d->window, SW_SHOW);
    return d;
}

// Closes an open list first, then frees the surface, window and lists. The record's own memory
// stays with the caller.
void DropDownBoxDestroy(DropDownBox* d)
{
    if (!d)
        return;
    CloseList(d);
    if (d->memoryDC)
        DeleteDC(d->memoryDC);
    if (d->bitmap)
        DeleteObject(d->bitmap);
    if (d->window)
        DestroyWindow(d->window);
    TextListFree(&d->items);
    IntListFree(&d->colours);
    d->memoryDC = nullptr;
    d->bitmap = nullptr;
    d->window = nullptr;
}

int DropDownBoxAddItem(DropDownBox* d, const WCHAR* text)
{
    TextListAppend(&d->items, text);
    // One colour goes in for each text, so that the same index fits both lists.
    IntListAppend(&d->colours, -1);
    // This is the new count, not the item's index: the first item returns 1. Nothing is repainted
    // here.
    return d->items.count;
}

int DropDownBoxGetSelectedIndex(DropDownBox* d) { return d->selection; }

void DropDownBoxEnable(DropDownBox* d, int flag)
{
    // Compares on or off, not the values, so going from 1 to 5 causes no repaint.
    if ((flag != 0) == (d->enabled != 0))
        return;
    d->enabled = flag;
    d->look = flag ? 1 : 0;
    Repaint(d);
}

// A bitmap cannot be resized, so the surface is built anew, the DC again going before its bitmap.
// The new one is drawn, but the window is not invalidated.
void DropDownBoxSetWidth(DropDownBox* d, int width)
{
    d->width = width;
    d->arrowRect = { width - 17, 2, width - 2, 13 };
    if (d->memoryDC)
        DeleteDC(d->memoryDC);
    if (d->bitmap)
        DeleteObject(d->bitmap);
    HDC screen = GetDC(d->parent);
    d->memoryDC = CreateCompatibleDC(screen);
    d->bitmap = CreateCompatibleBitmap(screen, width, d->height);
    ReleaseDC(d->parent, screen);
    SelectObject(d->memoryDC, d->bitmap);
    SelectObject(d->memoryDC, g_boxFont);
    SetBkMode(d->memoryDC, TRANSPARENT);
    if (d->window) {
        RECT r {};
        GetWindowRect(d->window, &r);
        POINT p { r.left, r.top };
        // MoveWindow takes a child's place in its parent's client coordinates, while GetWindowRect
        // gives screen ones.
        ScreenToClient(d->parent, &p);
        MoveWindow(d->window, p.x, p.y, width, d->height, FALSE);
    }
    Render(d);
}

#if CONTROLS_VOCAB
// Whichever item goes, the selection returns to the first one, or to -1 when the list is empty.
// The callback is not run.
void DropDownBoxRemoveItem(DropDownBox* d, int n)
{
    if (n < 0 || n >= d->items.count)
        return;
    TextListRemoveAt(&d->items, n);
    IntListRemoveAt(&d->colours, n);
    d->selection = d->items.count > 0 ? 0 : -1;
    Repaint(d);
}

// Accepts -1 to clear the selection; an index out of range or already selected is ignored. The
// callback is not run, so it hears of choices made in the pop-up and not of this call.
void DropDownBoxSetSelection(DropDownBox* d, int n)
{
    if (n < -1 || n >= d->items.count || n == d->selection)
        return;
    d->selection = n;
    Repaint(d);
}

// Null when nothing valid is selected, so callers have to check.
const WCHAR* DropDownBoxGetSelectedText(DropDownBox* d)
{
    return d->selection >= 0 && d->selection < d->items.count ? TextListGet(&d->items, d->selection) : nullptr;
}

int DropDownBoxGetCount(DropDownBox* d) { return d->items.count; }

void DropDownBoxClose(DropDownBox* d)
{
    d->arrowState = 0;
    Repaint(d);
    CloseList(d);
}
#endif

// Messages that arrive while the window is being created find no record yet and go to the default
// procedure.
LRESULT DropDownBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* d = RecordFromUserData<DropDownBox>(window);
    if (!d)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // Drawn afresh at each paint, which brings in changes made without a Repaint, such as
        // added items.
        Render(d);
        BitBlt(dc, 0, 0, d->width, d->height, d->memoryDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (!d->look || !d->enabled)
            return 0;
#if CONTROLS_HANZI
        d->arrowState = 1;
        Repaint(d);
        if (!d->popup)
            OpenList(d);
#else
        // A second press on the box closes the open list without a choice.
        if (d->popup) {
            d->arrowState = 0;
            Repaint(d);
            CloseList(d);
        } else {
            d->arrowState = 1;
            Repaint(d);
            OpenList(d);
        }
#endif
        return 0;
    case WM_MOUSEMOVE:
#if CONTROLS_HANZI
        // Acts on the change from look 1 to 2, so further moves over the box do not repaint it.
        // LeaveList and a release set look back to 1.
        if (d->enabled && d->look == 1) {
            d->look = 2;
            d->arrowState = 1;
            Repaint(d);
        }
#endif
        return 0;
    case WM_LBUTTONUP:
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

LRESULT DropDownBoxPopupProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* d = RecordFromUserData<DropDownBox>(window);
    // The second test leaves a pop-up to the default procedure before d->popup is set and after
    // CloseList has cleared it.
    if (!d || d->popup != window)
        return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
#if CONTROLS_HANZI
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        BitBlt(dc, 0, 0, d->popupWidth, d->popupHeight, d->popupDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
        if (d->enabled)
            Track(d, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
        return 0;
    case WM_CAPTURECHANGED:
        // The stylus taken by another (a message box): the list closes as for a tap outside it.
        if (reinterpret_cast<HWND>(lparam) != window)
            LeaveList(d);
        return 0;
    case WM_LBUTTONUP: {
        bool changed = d->hoverRow != d->selection && d->hoverRow >= 0 && d->hoverRow < d->items.count;
        // Kept before CloseList, which sets hoverRow to -1.
        int chosen = d->hoverRow;
        CloseList(d);
        d->arrowState = 0;
        d->look = 1;
        if (changed) {
            d->selection = chosen;
            Repaint(d);
            // Runs last, when the list is closed and the box already shows the new choice.
            // Releasing on the row already selected reports nothing.
            if (d->callback)
                d->callback(d->selection, d->context);
        } else {
            Repaint(d);
        }
        return 0;
    }
#else
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        HBRUSH blue = CreateSolidBrush(kBlue);
        // The list box is inset by one pixel, so this fill shows as a thin blue frame around it.
        FillRect(dc, &ps.rcPaint, blue);
        DeleteObject(blue);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_CTLCOLORLISTBOX:
        SetTextColor(reinterpret_cast<HDC>(wparam), kBlue);
        // The list box paints its background with the returned brush. A stock brush needs no
        // deleting.
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_COMMAND:
        // OpenList marks no row in the list box, so tapping the item already selected counts as a
        // change and is reported too. The callback runs here while the list is still open.
        if (HIWORD(wparam) == LBN_SELCHANGE && reinterpret_cast<HWND>(lparam) == d->listWindow) {
            d->selection = static_cast<int>(SendMessageW(d->listWindow, LB_GETCURSEL, 0, 0));
            if (d->callback)
                d->callback(d->selection, d->context);
            CloseList(d);
            d->arrowState = 0;
            Repaint(d);
        }
        return 0;
#endif
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

#endif
