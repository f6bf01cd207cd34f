/*
 * Shows a list as a system list view inside a rounded frame window. The list view's items carry no
 * text of their own: the record keeps the texts, with a colour index for each in a parallel list,
 * and item numbers must agree across all three. Painting, clicks and item colours reach the code
 * through the frame's procedure, which is handed the three small functions Border, ColumnText and
 * Notify. The remaining functions work on a bare list view handle or add, remove and report items.
 */
#include "controls/ListView.h"

#if !CONTROLS_DESKTOP

#include "controls/FrameWindow.h"
#include "controls/ListKeys.h"

#include "platform/commctrl/listview.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <cstdlib>

void ListInsertColumn(HWND list_view, int column, int width)
{
    LVCOLUMNW c {};
    c.mask = LVCF_WIDTH | LVCF_SUBITEM;
    c.cx = width;
    c.iSubItem = column;
    ListView_InsertColumn(list_view, column, &c);
}

LRESULT ListFramePaint(HWND frame, int width, int height, COLORREF border)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(frame, &ps);
    // The frame is drawn straight to the screen, so the list view's area must be clipped out
    // before rendering.
    ExcludeChildren(frame, dc);
    ListFrameRender(dc, width, height, border);
    EndPaint(frame, &ps);
    return 0;
}

void ListGiveText(NMLVDISPINFOW* info, const WCHAR* text)
{
    // Copies only when text was asked for and there is a buffer to take it. A null text is given
    // as an empty one.
    if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0)
        platform::wcopy(info->item.pszText, static_cast<size_t>(info->item.cchTextMax),
            text ? std::u16string_view(text) : std::u16string_view());
}

void ListFrameRender(HDC dc, int width, int height, COLORREF border)
{
    // Only the four corners get the ruled background, because the panel drawn next covers
    // everything else and leaves it visible just outside its rounded corners.
    DrawRuledBackground(dc, 0, 0, 20, 20, 1);
    DrawRuledBackground(dc, width - 20, 0, 20, 20, 1);
    DrawRuledBackground(dc, width - 20, height - 15, 20, 20, 1);
    DrawRuledBackground(dc, 0, height - 15, 20, 20, 1);
    DrawRoundedPanel(dc, width, height, border);
}

// Fills *items with the selected item numbers in ascending order and returns how many there are.
// The array is reused through realloc, so *items must be null or a malloc block, and the caller
// frees it. With nothing selected it is left as it was.
int ListCollectSelected(HWND list_view, int** items)
{
    int count = static_cast<int>(ListView_GetSelectedCount(list_view));
    if (count <= 0)
        return 0;
    int* grown = static_cast<int*>(std::realloc(*items, sizeof(int) * static_cast<size_t>(count)));
    // A failed realloc leaves the old block valid, and *items still points to it.
    if (!grown)
        return 0;
    *items = grown;
    int n = 0;
    // The n < count test keeps the writes inside the array whatever the list view returns.
    for (int i = ListView_GetNextItem(list_view, -1, LVNI_SELECTED); i >= 0 && n < count;
        i = ListView_GetNextItem(list_view, i, LVNI_SELECTED))
        grown[n++] = i;
    return n;
}

HWND ListMakeListView(HWND frame, void* record, int width, int height, DWORD style, HFONT font)
{
    // The frame shows around the list view: at width 200 and height 100 the list is 188 by 88,
    // leaving 5 pixels on the left, 7 on the right and 6 above and below.
    HWND lv = CreateWindowExW(0, WC_LISTVIEWW, u"", style, 5, 6, width - 12, height - 12, frame, nullptr,
        GetAppInstance(), nullptr);
    if (!lv)
        return nullptr;
    SetWindowLongW(lv, GWL_USERDATA, reinterpret_cast<LONG_PTR>(record));
    // Drawing stays off from here until ListSetRedraw turns it on.
    SendMessageW(lv, WM_SETREDRAW, FALSE, 0);
    SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    ListView_SetTextBkColor(lv, kWhite);
    ListView_SetBkColor(lv, kWhite);
    ListView_SetExtendedListViewStyle(lv, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    return lv;
}

void ListSetRedraw(HWND list_view, int on)
{
    SendMessageW(list_view, WM_SETREDRAW, on ? TRUE : FALSE, 0);
    // What changed while drawing was off has not been painted, so the whole list is repainted at
    // once.
    if (on) {
        InvalidateRect(list_view, nullptr, TRUE);
        UpdateWindow(list_view);
    }
}

namespace {

// Gives null for an item out of range, such as the -1 of a click beside the items.
WCHAR* ItemText(ListView* r, int item) { return item >= 0 && item < r->texts.count ? TextListGet(&r->texts, item) : nullptr; }

}

void ListInsertCallbackItem(HWND list_view, int item)
{
    LVITEMW it {};
    it.mask = LVIF_TEXT;
    it.iItem = item;
    // Makes the list view ask its parent for the text whenever it needs it, instead of storing a
    // copy.
    it.pszText = LPSTR_TEXTCALLBACKW;
    ListView_InsertItem(list_view, &it);
}

bool ListHasMultipleSelection(HWND list_view) { return list_view && ListView_GetSelectedCount(list_view) > 1; }

void ListViewRegister(HWND, HMODULE)
{
    // Registers the system list view class, without which ListMakeListView could not create its
    // window.
    InitCommonControls();
    RegisterControlClass(GetAppInstance(), u"LVCW", ListViewFrameProc);
}

namespace {

COLORREF Border(const ListView* r) { return r->active ? kGrey : kLightGrey; }
WCHAR* ColumnText(ListView* r, int item, int) { return ItemText(r, item); }

LRESULT Notify(ListView* r, UINT code, LPARAM lparam)
{
    switch (code) {
    case NM_CUSTOMDRAW: {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lparam);
        // Asks for a call per item; without this answer the item stage below would never arrive.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            int item = static_cast<int>(cd->nmcd.dwItemSpec);
            // An inactive list is grey throughout. Otherwise an item takes the colour of its
            // index, and colour 0 if it has no index or one out of range: with three colours,
            // index 5 gives colour 0.
            if (!r->active)
                cd->clrText = 0xd2d2d2;
            else if (!r->perItemColour || item >= r->colourIndices.count)
                cd->clrText = static_cast<COLORREF>(IntListGet(&r->colours, 0));
            else {
                int index = IntListGet(&r->colourIndices, item);
                cd->clrText = static_cast<COLORREF>(
                    index >= 0 && index < r->colours.count ? IntListGet(&r->colours, index) : IntListGet(&r->colours, 0));
            }
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    }
    case NM_CLICK:
    case NM_DBLCLK: {
        const int item = reinterpret_cast<NMITEMACTIVATE*>(lparam)->iItem;
        ListReportTap(r, item, ItemText(r, item));
        return 0;
    }
    case NM_RCLICK:
        if (r->rightClickCallback)
            r->rightClickCallback(reinterpret_cast<NMITEMACTIVATE*>(lparam)->iItem);
        return 0;
    default:
        return 0;
    }
}

}

LRESULT ListViewFrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ListFrameProc<ListView>(window, message, wparam, lparam, Border, ColumnText, Notify);
}

#if CONTROLS_HANZI
ListView* ListViewCreate(ListView* r, HWND parent, int x, int y, int width, int height,
    ListViewSelectionCallback callback)
{
    ListRecordStart(r, x, y, width, height, callback);
    r->active = 1;
    r->perItemColour = 1;
    ListRecordWindows(r, u"LVCW", parent, 14, u"MS Song", 0x5000C209, width - 12);
    return r;
}

void ListViewDestroy(ListView* r) { ListRecordDestroy(r); }

// The text and colour index are stored even when there is no list view. Appending comes first, so
// count - 1 is the new item's number.
void ListViewAddItem(ListView* r, const WCHAR* text, int colour_index)
{
    TextListAppend(&r->texts, text);
    IntListAppend(&r->colourIndices, colour_index);
    if (!r->listView)
        return;
    if (r->redraw)
        SendMessageW(r->listView, WM_SETREDRAW, FALSE, 0);
    int count = r->texts.count;
    ListInsertCallbackItem(r->listView, count - 1);
    ListView_EnsureVisible(r->listView, count - 1, FALSE);
    int column = r->width - 12;
    // Reckons 25 pixels an item. At height 262 there is room for 250, so ten items keep the full
    // column and the eleventh narrows it by the scroll bar's width.
    if (count * 25 > r->height - 12)
        column -= GetSystemMetrics(SM_CXVSCROLL);
    ListView_SetColumnWidth(r->listView, 0, column);
    if (r->redraw)
        ListSetRedraw(r->listView, 1);
}

void ListViewDeleteItem(ListView* r, int item)
{
    if (item < 0 || item >= r->texts.count)
        return;
    // Both lists drop the same position, so later items move down by one together, as they do in
    // the list view.
    TextListRemoveAt(&r->texts, item);
    IntListRemoveAt(&r->colourIndices, item);
    if (r->listView)
        ListView_DeleteItem(r->listView, item);
}

void ListViewClear(ListView* r) { ListRecordClear(r); }

// The order of these calls sets the indexes that items refer to, and the first colour added is
// also the fallback.
void ListViewAddColour(ListView* r, COLORREF colour) { IntListAppend(&r->colours, static_cast<int>(colour)); }
int ListViewGetSelection(ListView* r) { return r->selection; }

int ListViewHasMultipleSelection(ListView* r) { return ListHasMultipleSelection(r->listView) ? 1 : 0; }

int ListViewGetSelectedItems(ListView* r, int** items) { return r->listView ? ListCollectSelected(r->listView, items) : 0; }

void ListViewSetKeyHandling(ListView* r, int on)
{
    if (on)
        ListInstallKeys<ListView, ItemText>(r);
}
#endif

#endif
