// The framed two-column list: a word in Chinese characters and its second
// text per row. Both trainers' builds.
#pragma once

#include "controls/ListView.h"

#if !CONTROLS_DESKTOP

// The windows keep the record's address, so it must stay in place until it is destroyed.
struct ListView2 {
    HWND frame;
    std::int32_t x, y, width, height;
    TextList texts; // row n holds texts 2n and 2n + 1
    // One index per row; its count serves as the number of rows.
    IntList colourIndices;
    // Entry 0 is the default colour of the first column.
    IntList colours;
    std::int32_t perRowColour;
    ListViewSelectionCallback selectionCallback;
    HWND listView;
    HFONT listFont;
    // The item last tapped; -1 before the first tap or after one outside the rows.
    std::int32_t selection;
    std::int32_t keyHandling;
    WNDPROC previousProcedure;
    std::int32_t redraw;
    HWND focusTarget;
    std::int32_t characterSet; // 1 Simplified, 0 Traditional
};

void ListView2Register(HWND host, HMODULE library);
// Overwrites the whole record and returns it even when no window could be made.
ListView2* ListView2Create(ListView2* record, HWND parent, int x, int y, int width, int height,
    ListViewSelectionCallback callback);
// Frees what the record holds, but not the record itself; null is accepted.
void ListView2Destroy(ListView2* record);
void ListView2AddRow(ListView2* record, const WCHAR* first, const WCHAR* second, int colour_index);
void ListView2DeleteRow(ListView2* record, int row);
int ListView2GetSelection(ListView2* record);
#if CONTROLS_VOCAB
void ListView2SetCharacterSet(ListView2* record, int simplified);
#endif
#if CONTROLS_HANZI
void ListView2SetKeyHandling(ListView2* record, int on);
void ListView2SetRedraw(ListView2* record, int on);
void ListView2Clear(ListView2* record);
void ListView2AddColour(ListView2* record, COLORREF colour);
int ListView2HasMultipleSelection(ListView2* record);
// Returns the number of selected rows; without a list view it returns 0 and leaves the caller's
// array as it was.
int ListView2GetSelectedRows(ListView2* record, int** rows);
#endif
LRESULT ListView2FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#endif
