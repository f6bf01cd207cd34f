/*
 * Runs the Add Word popup, where characters are searched, looked at and put on the Learning List.
 * Opening it builds the search index and the controls; their callbacks then work on shared
 * file-wide state. A search rewrites the results in g_index, and the list is refilled from them,
 * so a row number is also a result number. Adding goes from the selected rows through RowCharacter
 * to character numbers. Destroying the window frees the controls and the index.
 */
#include "hanzi/AddWordWindow.h"

#include "hanzi/AddWordSearch.h"
#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/FrameWindow.h"
#include "controls/ListView.h"
#include "controls/ListView2.h"
#include "controls/MyEdit.h"
#include "controls/MyMessageBox.h"
#include "controls/Panes.h"
#include "controls/RadioButton.h"

#include "platform/core/wtext.h"
#include "platform/user/controls/edit.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kCellsWidth = 115;
constexpr int kSearchMax = 100;

HWND g_window;
SearchIndex g_index;
// One number serves as the search mode, the index into g_radios and the context passed to OnRadio,
// so the three must keep the same order.
int g_selectedMode;
ListView2 g_list;
MyEdit g_edit;
RadioButton g_radios[3];
Bfc g_box;
Button g_add, g_close, g_search, g_showAll;
FrameWindow g_details;
CharRecord g_record;
std::int32_t g_scores[kScoreSlots];
bool g_chosen;

void PaintDetails(HDC dc)
{
    HFONT bold = CreateLibraryFont(11, u"Arial", 1);
    HGDIOBJ old = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    if (g_chosen) {
        SetTextColor(dc, kDarkGrey);
        DrawFittedText(dc, 16, 22, g_record.meaning, g_record.meaningLength, 110);
        DrawFittedText(dc, 16, 50, g_record.pinyin, g_record.pinyinLength, 110);
    }
    // The labels are drawn even with nothing chosen, only in light grey.
    SetTextColor(dc, g_chosen ? kNavy : kLightGrey);
    TextOutW(dc, 10, 8, u"Meaning:", 8);
    TextOutW(dc, 10, 36, u"Pronunciation:", 14);
    DrawExerciseCells(dc, 10, 68, kCellsWidth, g_scores, g_chosen);
    // The old font is selected back first, since GDI must not delete a font that is still selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(bold);
}

// Takes a character number, or a negative one to empty the pane. Record and scores are copied, so
// PaintDetails can draw them later without reading the database again.
void ShowAddWordDetails(int character)
{
    g_chosen = character >= 0;
    // Clearing first means that an unreadable record shows blank fields and not those of the
    // character before it.
    std::memset(&g_record, 0, sizeof g_record);
    std::memset(g_scores, 0, sizeof g_scores);
    if (g_chosen) {
        if (const CharRecord* r = ReadCharRecord(character))
            g_record = *r;
        std::memcpy(g_scores, GetScoreRecord(character), sizeof g_scores);
    }
    if (g_details.window)
        InvalidateRect(g_details.window, nullptr, FALSE);
}

// Appends one row for each result, in order. The caller clears the list first, or the row numbers
// would no longer match the results.
void FillAddWordList()
{
    ListView2SetRedraw(&g_list, 0);
    for (int k = 0; k < SearchResultCount(g_index); ++k) {
        int c = SearchResultAt(g_index, k) + 1;
        const SearchItem& item = g_index.items[static_cast<size_t>(c - 1)];
        WCHAR first[2] = { 0, 0 };
        if (const CharRecord* r = ReadCharRecord(c))
            first[0] = r->character;
        // Only a search by meaning shows the meaning; pinyin and radical searches both show the
        // pinyin.
        const WCHAR* second = g_index.lastMode == 0 ? item.meaning : item.pinyin;
        // The Learning List is tested first, so a completed character that is on it again gets
        // colour 3 and not 1.
        int colour = IsInLearningList(c) ? 3 : GetScoreRecord(c)[kScoreCompleted] == 1 ? 1 : 0;
        ListView2AddRow(&g_list, first, second, colour);
    }
    ListView2SetRedraw(&g_list, 1);
    PumpMessages();
}

// The character shown on row k of the list.
int RowCharacter(int row)
{
    // Rows outside the results give -1, which callers must test before using it as a character
    // number.
    if (row < 0 || row >= SearchResultCount(g_index))
        return -1;
    return SearchResultAt(g_index, row) + 1;
}

void OnSelect(int row, WCHAR*)
{
    // Only -1 means no selection. Any other negative row leaves the details as they are.
    ButtonEnable(&g_add, row != -1);
    if (row >= 0)
        ShowAddWordDetails(RowCharacter(row));
    else if (row == -1)
        ShowAddWordDetails(-1);
}

// A null length counts as an empty text.
void OnEditChange(std::int32_t* length) { ButtonEnable(&g_search, length && *length > 0); }

void OnSearch()
{
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    ButtonHoldPressed(&g_search, -1);
    ButtonEnable(&g_add, 0);
    // The details are emptied because the rows are about to change and the selection with them.
    ShowAddWordDetails(-1);
    // Room for the 100 units that the edit field is limited to, plus the terminator.
    WCHAR text[kSearchMax + 1] {};
    MyEditGetText(&g_edit, text);
    SearchCharacters(g_index, text, static_cast<int>(platform::wlen(text)), g_selectedMode);
    ListView2Clear(&g_list);
    FillAddWordList();
    ButtonHoldPressed(&g_search, 0);
    SetCursor(old);
}

void OnShowAll()
{
    ShowAddWordDetails(-1);
    // Mode 0 here sets only the list's second column to the meaning. The chosen radio button and
    // g_selectedMode stay, so the next search still uses them.
    SearchCharacters(g_index, nullptr, 0, 0);
    ListView2Clear(&g_list);
    FillAddWordList();
}

void OnRadio(int, int context)
{
    // Without this check, a click on the button already chosen would uncheck it.
    if (context == g_selectedMode)
        return;
    RadioButtonSetChecked(&g_radios[g_selectedMode], 0);
    g_selectedMode = context;
}

// The stored list and the main window's list are extended together, so that they keep showing the
// same characters.
void AddCharacter(int c)
{
    AddToLearningList(c);
    MainListAddCharacter(c);
}

// Several selected rows come as an array from the list, a single one is put into an array of its
// own. Both are then handled by the same loop and freed at the end; with no selection the pointer
// stays null, which free accepts.
void AddSelectedCharacters()
{
    int* rows = nullptr;
    int n = 0;
    if (ListView2HasMultipleSelection(&g_list)) {
        n = ListView2GetSelectedRows(&g_list, &rows);
    } else if (int one = ListView2GetSelection(&g_list); one >= 0) {
        rows = static_cast<int*>(std::malloc(sizeof(int)));
        rows[0] = one;
        n = 1;
    }
    for (int k = 0; k < n; ++k) {
        int c = RowCharacter(rows[k]);
        if (c < 0)
            continue;
        // This question comes before the one on completed characters, so a character that is both
        // gets only this one. Yes adds a second entry; its scores are left alone.
        if (IsInLearningList(c)) {
            int answer = MyMessageBoxShow(g_window,
                u"The selected hanzi is already on the Learning List. Would you like to add a copy of the hanzi?",
                kMessageBoxQuestion + kMessageBoxWithCheck, kOptionAskCopy);
            if (AnswerOf(answer) == kAnswerYes)
                AddCharacter(c);
            continue;
        }
        if (GetScoreRecord(c)[kScoreCompleted] == 1) {
            int answer = MyMessageBoxShow(g_window,
                u"The selected hanzi has been successfully completed.\nWould you reset scores and add it to the Learning List?",
                kMessageBoxQuestion + kMessageBoxWithCheck, kOptionAskCompleted);
            if (AnswerOf(answer) == kAnswerYes) {
                // The scores are cleared and the completed total lowered by one before the
                // character is added, so it is no longer counted as completed while being learned
                // again.
                ClearScoreRecord(c);
                AddCompleted(-1);
                AddCharacter(c);
            }
            continue;
        }
        AddCharacter(c);
    }
    std::free(rows);
}

void OnAdd() { AddSelectedCharacters(); }
void OnClose() { CloseAddWordWindow(); }

// Called from WM_DESTROY. Each control is tested first, so only those that exist are destroyed.
void DestroyControls()
{
    if (g_details.window)
        FrameWindowDestroy(&g_details);
    if (g_list.frame)
        ListView2Destroy(&g_list);
    if (g_edit.frame)
        MyEditDestroy(&g_edit);
    for (Button* b : { &g_add, &g_close, &g_search, &g_showAll })
        if (b->window)
            ButtonDestroy(b);
    if (g_box.window)
        BfcDestroy(&g_box);
    for (RadioButton& r : g_radios)
        if (r.window)
            RadioButtonDestroy(&r);
    // Gives the index's memory back while the window is closed; the next opening builds it anew.
    g_index = {};
}

LRESULT AddWordProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginRuledPaint(window, ps, false);
        DrawLabel(dc, 20, 45, u"Search by:", 11, 2, 1);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DESTROY:
        DestroyControls();
        // Cleared last, which lets OpenAddWordWindow create a window again.
        g_window = nullptr;
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

}

HWND GetAddWordWindow() { return g_window; }

void OpenAddWordWindow()
{
    if (g_window)
        return;
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    PumpMessages();
    // A fresh index has a count of 0, so the FillAddWordList call below lists every character in
    // order without a search.
    BuildSearchIndex(g_index);
    g_selectedMode = 0;
    g_window = CreatePopupOverMainWindow(u"AddWord Window", AddWordProc);

    ListView2Create(&g_list, g_window, 10, 94, 220, 63, OnSelect);
    for (COLORREF c : { 0xA5A5A5u, 0x800000u, 0xDC0000u })
        ListView2AddColour(&g_list, c);
    ListView2SetKeyHandling(&g_list, 1);
    FrameWindowCreate(&g_details, g_window, 10, 166, 135, 93, nullptr, PaintDetails, nullptr);
    BfcCreate(&g_box, g_window, 10, 10, 220, 75, nullptr);
    RadioButtonCreate(&g_radios[0], g_window, nullptr, u"Meaning", 17, 61, -1, 1, 1, OnRadio, 0);
    RadioButtonCreate(&g_radios[1], g_window, nullptr, u"Pinyin", 85, 61, -1, 0, 1, OnRadio, 1);
    RadioButtonCreate(&g_radios[2], g_window, nullptr, u"Radical Num.", 140, 61, -1, 0, 1, OnRadio, 2);
    ButtonCreate(&g_add, g_window, 151, 197, u"Add Word", 11, nullptr, OnAdd,
        u"Click to add the selected word to the Learning List", -1, 0);
    // Nothing is selected yet; OnSelect enables the button once a row is. Search likewise waits
    // for text in OnEditChange.
    ButtonEnable(&g_add, 0);
    // Our face draws the caption a little wider than the device's: the button stays inside the window.
    if (RECT client {}; GetClientRect(g_window, &client) && 151 + g_add.width > client.right)
        MoveWindow(ButtonGetWindow(&g_add), client.right - g_add.width, 197, g_add.width, g_add.height, TRUE);
    ButtonCreate(&g_close, g_window, 151, 239, u"Close", 11, nullptr, OnClose, u"Click to exit the AddWord window", -1, 0);
    ButtonCreate(&g_search, g_window, 156, 23, u"Search", 11, nullptr, OnSearch, u"Click to search for kanji", -1, 0);
    ButtonEnable(&g_search, 0);
    ButtonCreate(&g_showAll, g_window, 151, 169, u"Show All", 11, nullptr, OnShowAll,
        u"Click to display all hanzi - ignoring the search string", -1, 0);
    MyEditCreate(&g_edit, g_window, 21, 21, 130, 21, 12, ES_AUTOHSCROLL, 0, OnEditChange);
    MyEditSetMaxLength(&g_edit, kSearchMax);
    MyEditSetFocus(&g_edit);

    FillAddWordList();
    SetCursor(old);
    UpdateWindow(g_window);
    ShowWindow(g_window, SW_SHOW);
    MyEditSetFocus(&g_edit);
}

void CloseAddWordWindow()
{
    if (!g_window)
        return;
    // The window is hidden and waiting messages are handled before it is destroyed, so the
    // controls are taken down out of sight. DestroyWindow sends WM_DESTROY before it returns, so
    // g_window is already null afterwards.
    ShowWindow(g_window, SW_HIDE);
    PumpMessages();
    DestroyWindow(g_window);
}
