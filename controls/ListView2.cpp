/*
 * Keeps rows of two texts in a record and lets the system list view ask for them when it draws.
 * The row number ties the parts together: row n has texts 2n and 2n + 1, colour index n and item n
 * of the list view, so adding and deleting must change them all in step. Asks for text, custom
 * drawing and clicks arrive at the frame's procedure, which finds the record through the window's
 * user data. Registration has to come before the first create, since it makes the window class and
 * the fonts used in drawing.
 */
#include "controls/ListView2.h"

#if !CONTROLS_DESKTOP

#include "controls/ListKeys.h"

#include "platform/commctrl/listview.h"
#include "platform/core/wtext.h"

namespace {

HFONT g_songFont, g_arialFont;
[[maybe_unused]] HFONT g_mingFont;

// Null for a negative row or one past the end, so callers may pass the -1 of a click outside the
// rows. Row 3, column 1 is text 2 * 3 + 1 = 7.
WCHAR* RowText(ListView2* r, int row, int column)
{
    int n = 2 * row + column;
    return row >= 0 && n < r->texts.count ? TextListGet(&r->texts, n) : nullptr;
}

WCHAR* FirstText(ListView2* r, int row) { return RowText(r, row, 0); }

#if CONTROLS_HANZI
constexpr int kFirstColumn = 40;
constexpr DWORD kStyle = 0x5000C209;
#else
constexpr int kFirstColumn = 110;
constexpr DWORD kStyle = 0x5000C009;
#endif

void SubItemLook(ListView2* r, NMLVCUSTOMDRAW* cd)
{
    int row = static_cast<int>(cd->nmcd.dwItemSpec);
    int column = cd->iSubItem;
    COLORREF first = static_cast<COLORREF>(IntListGet(&r->colours, 0));
    if (r->perRowColour) {
        // Index 0, or one outside the colours list, gives the default look, which differs by
        // column; a valid index from 1 up colours both columns alike.
        int index = row < r->colourIndices.count ? IntListGet(&r->colourIndices, row) : 0;
        if (index != 0 && index > 0 && index < r->colours.count)
            cd->clrText = static_cast<COLORREF>(IntListGet(&r->colours, index));
        else
            cd->clrText = column == 0 ? first : kDarkGrey;
    } else {
        cd->clrText = column == 0 ? first : kGrey;
    }
#if CONTROLS_HANZI
    HFONT font = column == 1 ? g_arialFont : g_songFont;
#else
    HFONT font = column == 1 ? g_arialFont : (r->characterSet ? g_songFont : g_mingFont);
#endif
    // A font that was not made leaves the DC's current one in use.
    if (font)
        SelectObject(cd->nmcd.hdc, font);
}

}

void ListView2Register(HWND, HMODULE)
{
    InitCommonControls();
    RegisterControlClass(GetAppInstance(), u"LVCW2", ListView2FrameProc);
    g_songFont = CreateLibraryFont(12, u"MS Song", 1, 134);
#if CONTROLS_VOCAB
    g_mingFont = CreateLibraryFont(12, u"MingLiU", 1, 136);
#endif
    g_arialFont = CreateLibraryFont(11, u"Arial", 1);
}

ListView2* ListView2Create(ListView2* r, HWND parent, int x, int y, int width, int height,
    ListViewSelectionCallback callback)
{
    ListRecordStart(r, x, y, width, height, callback);
    r->perRowColour = 1;
    r->characterSet = 1;
    // The second column gets the width left beside the scroll bar: for a width of 300, a 17 pixel
    // bar and a first column of 110, 300 - 17 - 110 - 12 = 161.
    ListRecordWindows(r, u"LVCW2", parent, 12, CONTROLS_HANZI ? u"MS Song" : u"MS Gothic", kStyle, kFirstColumn,
        width - GetSystemMetrics(SM_CXVSCROLL) - kFirstColumn - 12);
    return r;
}

void ListView2Destroy(ListView2* r) { ListRecordDestroy(r); }

void ListView2AddRow(ListView2* r, const WCHAR* first, const WCHAR* second, int colour_index)
{
    // The texts and the colour index go in before the item, so they are there when the list view
    // asks for them.
    TextListAppend(&r->texts, first);
    TextListAppend(&r->texts, second);
    IntListAppend(&r->colourIndices, colour_index);
    if (!r->listView)
        return;
    // Drawing is held off only if it was on; during a caller's batch it stays off after the insert
    // too.
    if (r->redraw)
        SendMessageW(r->listView, WM_SETREDRAW, FALSE, 0);
    ListInsertCallbackItem(r->listView, r->colourIndices.count - 1);
    if (r->redraw)
        ListSetRedraw(r->listView, 1);
}

void ListView2DeleteRow(ListView2* r, int row)
{
    if (row < 0 || row >= r->colourIndices.count)
        return;
    // The first removal moves the row's second text into the same position, so row 3 loses texts 6
    // and 7 by removing at 6 twice.
    TextListRemoveAt(&r->texts, 2 * row);
    TextListRemoveAt(&r->texts, 2 * row);
    IntListRemoveAt(&r->colourIndices, row);
    if (r->listView)
        ListView_DeleteItem(r->listView, row);
}

int ListView2GetSelection(ListView2* r) { return r->selection; }

#if CONTROLS_VOCAB
void ListView2SetCharacterSet(ListView2* r, int simplified)
{
    r->characterSet = simplified ? 1 : 0;
    if (r->listView)
        InvalidateRect(r->listView, nullptr, TRUE);
}
#endif

#if CONTROLS_HANZI
void ListView2SetKeyHandling(ListView2* r, int on)
{
    if (on)
        ListInstallKeys<ListView2, FirstText>(r);
}

void ListView2SetRedraw(ListView2* r, int on)
{
    // Remembered so that adding a row does not turn drawing on again in the middle of a batch.
    r->redraw = on;
    if (r->listView)
        ListSetRedraw(r->listView, on);
}

// The colours list stays, so colour indices keep their meaning for rows added later.
void ListView2Clear(ListView2* r) { ListRecordClear(r); }

// The first colour added gets index 1, as navy already holds index 0.
void ListView2AddColour(ListView2* r, COLORREF colour) { IntListAppend(&r->colours, static_cast<int>(colour)); }

int ListView2HasMultipleSelection(ListView2* r) { return ListHasMultipleSelection(r->listView) ? 1 : 0; }

int ListView2GetSelectedRows(ListView2* r, int** rows) { return r->listView ? ListCollectSelected(r->listView, rows) : 0; }
#endif

namespace {

COLORREF Border(const ListView2*) { return kGrey; }

LRESULT Notify(ListView2* r, UINT code, LPARAM lparam)
{
    switch (code) {
    case NM_CUSTOMDRAW: {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lparam);
        // The list view reports single cells only if each earlier stage asks for the next: whole
        // list, then item, then subitem.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
            return CDRF_NOTIFYSUBITEMDRAW;
        if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
            SubItemLook(r, cd);
            // Tells the list view that the DC's font was changed.
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    }
    case NM_CLICK: {
        const int item = reinterpret_cast<NMITEMACTIVATE*>(lparam)->iItem;
        // The callback gets the first column's text whichever column was clicked.
        ListReportTap(r, item, FirstText(r, item));
        return 0;
    }
    default:
        return 0;
    }
}

}

LRESULT ListView2FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ListFrameProc<ListView2>(window, message, wparam, lparam, Border, RowText, Notify);
}

#endif
