// The framed one-column list: texts with a colour each through a colour
// index, multiple selection, keys and a right-click callback. Complete in the
// character trainer's build; the vocabulary trainer registers its class only.
// Both list views keep their texts and give them to the system list view on
// demand, and colour rows by custom drawing.
#pragma once

#include "controls/Lists.h"
#include "controls/Library.h"

#include "platform/commctrl/listview.h"

#include <cstdint>
#include <optional>

#if !CONTROLS_DESKTOP

using ListViewSelectionCallback = void (*)(int item, WCHAR* text);
using ListViewRightClickCallback = void (*)(int item);

struct ListView {
    HWND frame;
    std::int32_t active;
    std::int32_t x, y, width, height;
    TextList texts;
    IntList colourIndices;
    IntList colours;
    std::int32_t perItemColour;
    ListViewSelectionCallback selectionCallback;
    HWND listView;
    HFONT listFont;
    std::int32_t selection;
    std::int32_t keyHandling;
    WNDPROC previousProcedure;
    std::int32_t redraw;
    ListViewRightClickCallback rightClickCallback;
    HWND focusTarget;
};

void ListViewRegister(HWND host, HMODULE library);
LRESULT ListViewFrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
#if CONTROLS_HANZI
ListView* ListViewCreate(ListView* record, HWND parent, int x, int y, int width, int height,
    ListViewSelectionCallback callback);
void ListViewDestroy(ListView* record);
void ListViewAddItem(ListView* record, const WCHAR* text, int colour_index);
void ListViewDeleteItem(ListView* record, int item);
void ListViewClear(ListView* record);
void ListViewAddColour(ListView* record, COLORREF colour);
int ListViewGetSelection(ListView* record);
int ListViewHasMultipleSelection(ListView* record);
// Grows the caller's array (malloc'd, or null; the caller frees it) to the
// selected count and fills it with the selected items in ascending order.
int ListViewGetSelectedItems(ListView* record, int** items);
void ListViewSetKeyHandling(ListView* record, int on);
#endif

// What the two list views share.
// The rounded frame with ruled corner squares, into the paint DC.
void ListFrameRender(HDC dc, int width, int height, COLORREF border);
// The selected items in ascending order into a caller's malloc'd array.
int ListCollectSelected(HWND list_view, int** items);
// The list view made inside a frame as both list views make it.
HWND ListMakeListView(HWND frame, void* record, int width, int height, DWORD style, HFONT font);
void ListSetRedraw(HWND list_view, int on);
void ListInsertColumn(HWND list_view, int column, int width);
// WM_PAINT of a list view's frame: the frame in the border's colour.
LRESULT ListFramePaint(HWND frame, int width, int height, COLORREF border);
// A row's text given to the list view that asks for it (none: an empty one).
void ListGiveText(NMLVDISPINFOW* info, const WCHAR* text);

// A list view frame's procedure: WM_PAINT paints the frame in the record's
// border colour, the list view's asks for the text of a row's column (0 or 1)
// are answered by text, its other notices go to notify; the rest, and all
// before the record is there, to the default procedure.
template<class Record>
LRESULT ListFrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, COLORREF (*border)(const Record*),
    WCHAR* (*text)(Record*, int row, int column), LRESULT (*notify)(Record*, UINT code, LPARAM lparam))
{
    auto* r = RecordFromUserData<Record>(window);
    if (!r)
        return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_PAINT)
        return ListFramePaint(window, r->width, r->height, border(r));
    if (message != WM_NOTIFY)
        return DefWindowProcW(window, message, wparam, lparam);
    const UINT code = reinterpret_cast<NMHDR*>(lparam)->code;
    if (code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lparam);
        ListGiveText(info, text(r, info->item.iItem, info->item.iSubItem == 1 ? 1 : 0));
        return 0;
    }
    return notify(r, code, lparam);
}

// A tap on an item (-1: none) reported: the selection, then the callback with its text.
template<class Record>
void ListReportTap(Record* r, int item, WCHAR* text)
{
    r->selection = item;
    if (r->selectionCallback)
        r->selectionCallback(item, item < 0 ? nullptr : text);
}

// The parts of both records alike: their place, texts, colours (navy first),
// callback, no selection and redraw on; their frame; then freed (windows and
// font too) or emptied of their rows.
template<class Record>
void ListRecordStart(Record* r, int x, int y, int width, int height, ListViewSelectionCallback callback)
{
    *r = Record {};
    r->x = x;
    r->y = y;
    r->width = width;
    r->height = height;
    TextListInit(&r->texts);
    IntListInit(&r->colourIndices);
    IntListInit(&r->colours);
    IntListAppend(&r->colours, static_cast<int>(kNavy));
    r->selectionCallback = callback;
    r->selection = -1;
    r->redraw = 1;
}

// The frame window of the class at the record's place, the record its user
// data; false when it could not be made.
template<class Record>
bool ListRecordFrame(Record* r, const WCHAR* class_name, HWND parent)
{
    r->frame = CreateWindowExW(0, class_name, u"", 0x44000000, r->x, r->y, r->width, r->height, parent,
        reinterpret_cast<HMENU>(r), GetAppInstance(), nullptr);
    if (!r->frame)
        return false;
    SetWindowLongW(r->frame, GWL_USERDATA, reinterpret_cast<LONG_PTR>(r));
    return true;
}

// The rest of a create: the frame of the class, in it the list view of the
// style in the bold Chinese font (px, face) with its first column and, when
// there is second_column, a second, then the frame shown. Nothing more when the
// frame could not be made.
template<class Record>
void ListRecordWindows(Record* r, const WCHAR* class_name, HWND parent, int px, const WCHAR* face, DWORD style,
    int first_column, std::optional<int> second_column = std::nullopt)
{
    if (!ListRecordFrame(r, class_name, parent))
        return;
    r->listFont = CreateLibraryFont(px, face, 1, 134);
    r->listView = ListMakeListView(r->frame, r, r->width, r->height, style, r->listFont);
    if (r->listView) {
        ListInsertColumn(r->listView, 0, first_column);
        if (second_column)
            ListInsertColumn(r->listView, 1, *second_column);
    }
    ShowWindow(r->frame, SW_SHOW);
}

// A row of texts the list view asks for when it draws, added at item.
void ListInsertCallbackItem(HWND list_view, int item);
// True when more than one row is selected.
bool ListHasMultipleSelection(HWND list_view);

template<class Record>
void ListRecordDestroy(Record* r)
{
    if (!r)
        return;
    TextListFree(&r->texts);
    IntListFree(&r->colourIndices);
    IntListFree(&r->colours);
    if (r->listView)
        DestroyWindow(r->listView);
    if (r->listFont)
        DeleteObject(r->listFont);
    if (r->frame)
        DestroyWindow(r->frame);
    r->listView = r->frame = nullptr;
    r->listFont = nullptr;
}

template<class Record>
void ListRecordClear(Record* r)
{
    if (r->listView)
        ListView_DeleteAllItems(r->listView);
    TextListFree(&r->texts);
    IntListFree(&r->colourIndices);
}

#endif
