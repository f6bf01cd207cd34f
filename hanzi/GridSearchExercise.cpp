#include "hanzi/GridSearchExercise.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseHost.h"
#include "hanzi/ExerciseSupport.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"

#include "controls/Button.h"
#include "controls/ExerciseCounter.h"
#include "controls/FrameWindow.h"
#include "controls/MyMessageBox.h"

#include "platform/core/crt.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kExercise = 4;
constexpr int kGridWidth = 216, kGridHeight = 89;
constexpr int kFeedbackWidth = 226, kFeedbackHeight = 16;
constexpr int kDetailsWidth = 222, kDetailsHeight = 40;
constexpr int kPoolSize = 1000;
// Random draws for one cell before the pool is searched in order: the draw always ends.
constexpr int kRandomDrawsPerCell = 20000;

enum { kAnswer, kNext, kClose, kButtonCount };

struct GridState {
    HWND window;
    FrameWindow frame;
    bool frameMade;
    HWND grid;
    HWND feedback;
    HWND details;
    BitmapDC gridDC, feedbackDC, detailsDC;
    Button buttons[kButtonCount];
    ExerciseCounter counter;
    bool counterMade;
    int sequence;
    int autoprogress;
    std::vector<int> items;
    int index;
    int target;
    CharRecord record;
    int clueMode;
    WCHAR cells[kGridCells];
    int targetColumn, targetRow;
    int hoverColumn, hoverRow;
    int pressing;
    int state;
    int firstTry;
};

GridState g {};

int Count() { return static_cast<int>(g.items.size()); }
bool ItemsLeft() { return g.index + 1 < Count(); }

std::u16string Clue(const CharRecord& r, int mode)
{
    return mode == 1 ? std::u16string(r.pinyin, std::min<int>(r.pinyinLength, kPinyinUnits))
                     : std::u16string(r.meaning, std::min<int>(r.meaningLength, kMeaningUnits));
}

bool ClueFits(const CharRecord& candidate, const std::vector<std::u16string>& target_parts)
{
    for (const auto& part : SplitAtCommas(Clue(candidate, g.clueMode)))
        if (std::find(target_parts.begin(), target_parts.end(), part) != target_parts.end())
            return true;
    return false;
}

bool Acceptable(int c, const std::vector<std::u16string>& target_parts, const std::u16string& target_pinyin)
{
    if (IsInLearningList(c))
        return false;
    const CharRecord* r = ReadCharRecord(c);
    if (!r || r->character == 0)
        return false;
    if (g.clueMode == 1 && Clue(*r, 1) == target_pinyin)
        return false;
    return !ClueFits(*r, target_parts);
}

void FillGrid()
{
    const std::vector<std::u16string> parts = SplitAtCommas(Clue(g.record, g.clueMode));
    const std::u16string pinyin = Clue(g.record, 1);
    std::vector<std::int32_t> pool(GetOrderTable(), GetOrderTable() + kPoolSize);
    for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < kGridRows; ++r) {
            if (c == g.targetColumn && r == g.targetRow)
                continue;
            WCHAR chosen = 0;
            int k = -1;
            for (int draw = 0; draw < kRandomDrawsPerCell && k < 0; ++draw) {
                int d = rand() % (kPoolSize - 1) + 1;
                if (pool[d] != -1 && Acceptable(pool[d], parts, pinyin))
                    k = d;
            }
            for (int d = 1; d < kPoolSize && k < 0; ++d)
                if (pool[d] != -1 && Acceptable(pool[d], parts, pinyin))
                    k = d;
            if (k >= 0) {
                chosen = ReadCharRecord(pool[k])->character;
                pool[k] = -1;
            }
            // Too few suitable characters leave the cell empty.
            g.cells[4 * c + r] = chosen;
        }
}

void RenderGrid()
{
    HDC dc = g.gridDC.dc;
    PatBlt(dc, 0, 0, kGridWidth, kGridHeight, WHITENESS);
    HFONT font = CreateLibraryFont(16, u"MS Song", 0, 134);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const bool shown = g.state >= 1;
    for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < kGridRows; ++r) {
            const int x0 = 21 * c, y0 = 21 * r;
            const bool target = c == g.targetColumn && r == g.targetRow;
            const bool hovered = c == g.hoverColumn && r == g.hoverRow;
            int p = 0;
            COLORREF colour = 0x800000;
            if (shown) {
                colour = target ? 0xc00000 : 0xe6e6e6;
            } else if (hovered && g.pressing) {
                colour = 0xff0000;
                p = 1;
                HPEN dark = CreatePen(PS_SOLID, 1, 0xa5a5a5), light = CreatePen(PS_SOLID, 1, 0xdedede);
                HGDIOBJ old_pen = SelectObject(dc, dark);
                MoveToEx(dc, x0 + 3, y0 + 21, nullptr);
                LineTo(dc, x0 + 3, y0 + 4);
                LineTo(dc, x0 + 24, y0 + 4);
                SelectObject(dc, light);
                LineTo(dc, x0 + 24, y0 + 25);
                LineTo(dc, x0 + 3, y0 + 25);
                SelectObject(dc, old_pen);
                DeleteObject(dark);
                DeleteObject(light);
            } else if (hovered) {
                colour = 0x0000c0;
            }
            const WCHAR ch = g.cells[4 * c + r];
            if (ch) {
                SetTextColor(dc, colour);
                TextOutW(dc, x0 + 3 + p, y0 + 4 + p, &ch, 1);
            }
        }
    SelectObject(dc, old);
    DeleteObject(font);
    InvalidateRect(g.grid, nullptr, FALSE);
}

void RenderDetails()
{
    HDC dc = g.detailsDC.dc;
    ClearAndDrawBevel(dc, kDetailsWidth, kDetailsHeight, 1);
    SetBkMode(dc, TRANSPARENT);
    std::u16string clue = Clue(g.record, g.clueMode);
    HFONT large = CreateLibraryFont(16, u"Tahoma", 0);
    HFONT small = CreateLibraryFont(11, u"Tahoma", 0);
    HGDIOBJ old = SelectObject(dc, large);
    SetTextColor(dc, 0xa50000);
    if (TextWidth(dc, clue.c_str(), static_cast<int>(clue.size())) < 207) {
        TextOutW(dc, 8, 16, clue.c_str(), static_cast<int>(clue.size()));
    } else {
        SelectObject(dc, small);
        RECT r { 4, 13, 214, 36 };
        DrawTextW(dc, clue.c_str(), static_cast<int>(clue.size()), &r, DT_WORDBREAK);
    }
    SelectObject(dc, small);
    SetTextColor(dc, 0xa5a5a5);
    DrawPlainText(dc, 7, 3, g.clueMode == 1 ? u"Pinyin Pronunciation:" : u"Meaning:");
    SelectObject(dc, old);
    DeleteObject(large);
    DeleteObject(small);
    InvalidateRect(g.details, nullptr, FALSE);
}

void RenderFeedback()
{
    FeedbackText t[2] {};
    switch (g.state) {
    case -1:
        t[0] = FeedbackText { u"Select the matching Hanzi...", kGrey, 0, 0 };
        break;
    case 0:
        t[0] = FeedbackText { u"Incorrect.. try again.", 0x0000c0, 0, 0 };
        t[1] = FeedbackText { u"All scores reset.", 0xc00000, 125, 0 };
        break;
    case 1:
        t[0] = FeedbackText { u"Correct!", 0xff0000, 0, 0 };
        t[1] = FeedbackText { g.autoprogress ? u"Autoprogressing..." : u"Click 'Next' to proceed.", 0xc00000, 62, 0 };
        break;
    case 2:
        t[0] = FeedbackText { u"Correct!", 0xff0000, 0, 0 };
        t[1] = FeedbackText { u"All hanzi have been completed.", 0xc00000, 62, 0 };
        break;
    case 3:
        t[0] = FeedbackText { u"Click 'Close' to proceed.", 0xff0000, 0, 0 };
        break;
    case 4:
        t[0] = FeedbackText { u"All hanzi have been completed.", 0xc00000, 0, 0 };
        break;
    }
    RenderFeedbackLine(g.feedbackDC.dc, kFeedbackWidth, kFeedbackHeight, 11, t, 2);
    InvalidateRect(g.feedback, nullptr, FALSE);
    if (g.state == 1 && g.autoprogress)
        SetTimer(g.feedback, kAutoprogressTimer, 1500, nullptr);
}

void SetUpItem()
{
    g.hoverColumn = -1;
    g.hoverRow = -1;
    g.state = -1;
    g.firstTry = 1;
    RenderFeedback();
    if (g.index + 1 == Count())
        ButtonEnable(&g.buttons[kNext], 0);
    ExerciseCounterSetCurrent(&g.counter, g.index + 1);
    ButtonEnable(&g.buttons[kAnswer], 1);
    g.targetColumn = rand() % kGridColumns;
    g.targetRow = rand() % kGridRows;
    g.target = g.items[g.index];
    const CharRecord* r = ReadCharRecord(g.target);
    std::memcpy(&g.record, r, sizeof g.record);
    std::fill(std::begin(g.cells), std::end(g.cells), WCHAR { 0 });
    g.cells[4 * g.targetColumn + g.targetRow] = g.record.character;
    g.clueMode = rand() % 3;
    if (g.clueMode == 2)
        g.clueMode = 0;
    FillGrid();
}

void Judge()
{
    const bool right = g.hoverColumn == g.targetColumn && g.hoverRow == g.targetRow;
    if (right) {
        if (ItemsLeft()) {
            PlayUiSound(7);
            g.state = 1;
        } else {
            PlayUiSound(1);
            g.state = 2;
        }
        if (g.firstTry)
            SetScore(g.target, kExercise, 1);
        RenderGrid();
        ButtonEnable(&g.buttons[kAnswer], 0);
    } else {
        PlayUiSound(0);
        g.state = 0;
        ClearScoreRecord(g.target);
    }
    g.firstTry = 0;
    RenderFeedback();
}

// The cell under a point of the grid pane; it may lie outside the 10 x 4 cells.
void CellAt(LPARAM lparam, int& column, int& row)
{
    column = GET_X_LPARAM(lparam) / 21;
    row = GET_Y_LPARAM(lparam) / 21;
}

void OnPointer(UINT message, LPARAM lparam)
{
    int column, row;
    CellAt(lparam, column, row);
    if (message == WM_MOUSEMOVE) {
        if (g.state == 2) {
            g.hoverColumn = -1;
            g.pressing = 0;
            RenderGrid();
        } else if (column != g.hoverColumn || row != g.hoverRow) {
            g.hoverColumn = column;
            g.hoverRow = row;
            RenderGrid();
        }
        return;
    }
    if (g.state >= 1)
        return;
    bool changed = false;
    if (!g.pressing && (column != g.hoverColumn || row != g.hoverRow)) {
        g.hoverColumn = column;
        g.hoverRow = row;
        changed = true;
    }
    const int pressing = message == WM_LBUTTONDOWN ? 1 : 0;
    if (pressing != g.pressing) {
        g.pressing = pressing;
        changed = true;
    }
    if (changed)
        RenderGrid();
    if (message == WM_LBUTTONUP)
        Judge();
}

void OnAnswer()
{
    g.state = ItemsLeft() ? 3 : 4;
    RenderGrid();
    RenderFeedback();
    ButtonEnable(&g.buttons[kAnswer], 0);
}

void OnNext()
{
    KillTimer(g.feedback, kAutoprogressTimer);
    if (!ItemsLeft())
        return;
    ++g.index;
    SetUpItem();
    RenderGrid();
    RenderDetails();
}

void Free()
{
    for (auto& b : g.buttons)
        if (b.window)
            ButtonDestroy(&b);
    if (g.counterMade)
        ExerciseCounterDestroy(&g.counter);
    if (g.frameMade)
        FrameWindowDestroy(&g.frame);
    FreeBitmapDC(g.gridDC);
    FreeBitmapDC(g.feedbackDC);
    FreeBitmapDC(g.detailsDC);
    g = GridState {};
}

void OnClose()
{
    const int sequence = g.sequence, autoprogress = g.autoprogress;
    if (g.window) {
        KillTimer(g.feedback, kAutoprogressTimer);
        ShowWindow(g.window, SW_HIDE);
        PumpMessages();
        DestroyWindow(g.window);
    }
    Free();
    if (sequence) {
        HostSetExerciseMenuState(-1);
        HostRefreshMainPanels();
    }
    FinishExercise(sequence, kOptionAutoprogress + kExercise, autoprogress);
}

LRESULT GridProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT:
        return PaintFromBitmap(window, g.gridDC.dc);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        OnPointer(message, lparam);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

LRESULT FeedbackProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return FeedbackLineProc(window, message, wparam, lparam, g.feedbackDC.dc, OnNext, false);
}

LRESULT DetailsProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT)
        return PaintFromBitmap(window, g.detailsDC.dc);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT)
        return PaintExerciseWindow(window, nullptr);
    if (message == WM_DESTROY && window == g.window) {
        Free();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}

std::vector<std::u16string> SplitAtCommas(const std::u16string& text)
{
    std::vector<std::u16string> parts(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u',') {
            parts.emplace_back();
            ++i;
        } else {
            parts.back().push_back(text[i]);
        }
    }
    return parts;
}

void OpenCharacterGridSearch(int sequence)
{
    if (IsLearningListEmpty() || g.window)
        return;
    HostSetExerciseMenuState(kExercise);
    g.sequence = sequence;
    g.pressing = 0;
    g.hoverColumn = -1;
    g.autoprogress = GetOption(kOptionAutoprogress + kExercise);
    g.index = 0;
    g.items = CollectExerciseItems(kExercise, 0);
    if (g.items.empty()) {
        MyMessageBoxShow(GetMainWindow(),
            u"All Hanzi in the Learning List have been successfully answered in this Hanzi grid search exercise.", 1, -1);
        OnClose();
        return;
    }
    const int count = Count();
    for (int i = 0; i < 3 * count; ++i) {
        int a = rand() % count;
        int b = rand() % count;
        std::swap(g.items[a], g.items[b]);
    }
    g.window = CreateExerciseWindow(u"KanjiGridWindow", WindowProc);
    g.frameMade = FrameWindowCreate(&g.frame, g.window, 7, 6, 226, 99, nullptr, nullptr, nullptr) != nullptr;
    g.gridDC = MakeBitmapDC(g.window, kGridWidth, kGridHeight);
    g.feedbackDC = MakeBitmapDC(g.window, kFeedbackWidth, kFeedbackHeight);
    g.detailsDC = MakeBitmapDC(g.window, kDetailsWidth, kDetailsHeight);
    PatBlt(g.gridDC.dc, 0, 0, kGridWidth, kGridHeight, WHITENESS);
    g.grid = CreatePane(u"KanjiGrid_GridWindow", GridProc, g.frame.window, 5, 5, kGridWidth, kGridHeight, IDC_HAND);
    g.feedback = CreatePane(u"KanjiGrid_Feedback", FeedbackProc, g.window, 10, 108, kFeedbackWidth, kFeedbackHeight);
    g.details = CreatePane(u"KanjiGrid_Details", DetailsProc, g.window, 10, 132, kDetailsWidth, kDetailsHeight);
    ButtonCreate(&g.buttons[kAnswer], g.window, 10, 239, u"Answer", 11, nullptr, OnAnswer, u"Click to show the answer", -1, 0);
    ButtonCreate(&g.buttons[kNext], g.window, 98, 239, u"Next", 11, nullptr, OnNext, u"Click to proceed to next Kanji", -1, 0);
    ButtonCreate(&g.buttons[kClose], g.window, 172, 239, u"Close", 11, nullptr, OnClose, u"Click to close this exercise", -1, 0);
    g.counterMade = ExerciseCounterCreate(&g.counter, g.window, 10, 184, 222, 45, count, 1) != nullptr;
    SetUpItem();
    RenderGrid();
    RenderDetails();
    UpdateWindow(g.window);
    ShowWindow(g.window, SW_SHOW);
}

void SetCharacterGridAutoprogress(int flag)
{
    g.autoprogress = flag;
}

HWND GetCharacterGridWindow()
{
    return g.window;
}

const WCHAR* GetCharacterGridCells()
{
    return g.cells;
}

int GetCharacterGridTarget()
{
    return g.window ? g.target : 0;
}

POINT GetCharacterGridTargetCell()
{
    return POINT { g.targetColumn, g.targetRow };
}

int GetCharacterGridClueMode()
{
    return g.clueMode;
}
