#include "vocab/GridSearch.h"

#include "vocab/Options.h"
#include "vocab/Panes.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Button.h"
#include "controls/ExerciseCounter.h"
#include "controls/FrameWindow.h"
#include "controls/MyMessageBox.h"

#include "platform/core/crt.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <vector>

namespace {

inline constexpr int kPoolEntries = 1000;
inline constexpr int kCellPitch = 21;
inline constexpr int kBackspaceCell = 9 * kGridRows + 0;
inline constexpr int kEnterCell = 9 * kGridRows + 2;
inline constexpr int kDistractorTries = 100;
inline constexpr int kCompleteOnlyTries = 20;
// The pool is drawn at random; a pool without enough distinct characters
// (missing or all zero) must not keep the grid filling for ever.
inline constexpr int kPoolDraws = 20 * kPoolEntries;
inline constexpr UINT kAutoprogressMs = 1500;

struct State {
    bool open { false };
    std::vector<int> wordList;
    int count { 0 };
    int current { 0 };
    int word { -1 };
    WordRecord copy {};
    WCHAR cells[kGridCells] {};
    std::vector<WCHAR> pool; // Simplified, Traditional for each entry
    WCHAR typed[kGridTypedMax + 1] {};
    int typedCount { 0 };
    int highlightColumn { -1 }, highlightRow { -1 };
    int pressed { 0 };
    int answerState { -1 };
    int firstTry { 1 };

    HWND window { nullptr };
    FrameWindow* frame { nullptr };
    MemoryPane grid;
    MemoryPane feedback;
    MemoryPane typing;
    MemoryPane details;
    Button* answer { nullptr };
    Button* next { nullptr };
    Button* close { nullptr };
    ExerciseCounter* counter { nullptr };
};

State g_grid;

const WCHAR* Word() { return g_grid.copy.fields[0]; }

bool IsKey(int cell) { return cell == kBackspaceCell || cell == kEnterCell; }

int FilledCount()
{
    return static_cast<int>(std::count_if(std::begin(g_grid.cells), std::end(g_grid.cells), [](WCHAR c) { return c != 0; }));
}

bool Used(WCHAR c) { return std::find(std::begin(g_grid.cells), std::end(g_grid.cells), c) != std::end(g_grid.cells); }

int FirstEmpty()
{
    for (int i = 0; i < kGridCells; ++i)
        if (!g_grid.cells[i])
            return i;
    return -1;
}

// A word's text reduced to the chosen form, into buffer; its length.
int ReducedWord(int word, WCHAR (&buffer)[kWordFieldUnits])
{
    buffer[0] = 0;
    WordRecord* r = LoadWordRecord(word, 0, nullptr);
    if (!r)
        return 0;
    platform::wcopy(buffer, kWordFieldUnits, r->fields[0]);
    KeepChosenForm(buffer);
    return static_cast<int>(platform::wlen(buffer));
}

// A random character of a word; 0 for a word with no text.
WCHAR RandomCharacterOf(int word)
{
    WCHAR text[kWordFieldUnits];
    const int length = ReducedWord(word, text);
    if (length == 0)
        return 0;
    return text[rand() % length];
}

void FillGrid()
{
    State& s = g_grid;
    // Stage 1, the word, never under the keys; a word longer than the grid holds only what fits.
    const int length = std::min(static_cast<int>(platform::wlen(Word())), kGridWordMax);
    for (int k = 0; k < length; ++k) {
        int cell;
        do {
            const int column = rand() % kGridColumns;
            const int row = rand() % kGridRows;
            cell = column * kGridRows + row;
        } while (s.cells[cell] || IsKey(cell));
        s.cells[cell] = Word()[k];
    }
    // Stage 2, characters of learning-list words.
    const int listed = GetLearningListCount();
    for (int cell = 0; cell < kGridCells && listed > 0; ++cell) {
        if (s.cells[cell])
            continue;
        WCHAR c = RandomCharacterOf(GetLearningList()[rand() % listed]);
        if (c && !Used(c))
            s.cells[cell] = c;
    }
    // Stage 3, characters of the word file, of complete words first.
    const int words = GetWordCount();
    for (int tries = 0; tries < kDistractorTries && words > 0 && FilledCount() < kGridCells; ++tries) {
        const int cell = FirstEmpty();
        const int w = rand() % words;
        const WordScore* score = GetWordScore(w);
        if (tries < kCompleteOnlyTries && (!score || !score->complete))
            continue;
        // Read only for a try that counts: each read opens the word file anew.
        WCHAR text[kWordFieldUnits];
        const int n = ReducedWord(w, text);
        if (n == 0)
            continue;
        WCHAR c = text[rand() % n];
        if (c && !Used(c))
            s.cells[cell] = c;
    }
    // Stage 4, the character pool. The count and the first empty cell change
    // only with a cell filled: a pool of few characters costs its draws alone.
    const int set = GetCharacterSet() == 1 ? 1 : 0;
    int filled = FilledCount();
    int cell = FirstEmpty();
    for (int draws = 0; draws < kPoolDraws && filled < kGridCells; ++draws) {
        const int e = rand() % kPoolEntries;
        WCHAR c = s.pool[2 * e + set];
        if (c && !Used(c)) {
            s.cells[cell] = c;
            ++filled;
            cell = FirstEmpty();
        }
    }
}

void LoadPool()
{
    State& s = g_grid;
    s.pool.assign(2 * kPoolEntries, 0);
    std::u16string path = std::u16string(GetProgramFolder()) + u"chardat.dat";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
        nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // 2000 little-endian units; a shorter file leaves the rest zero.
    for (WCHAR& unit : s.pool) {
        unsigned char b[2];
        DWORD read = 0;
        if (!ReadFile(file, b, 2, &read, nullptr) || read != 2)
            break;
        unit = static_cast<WCHAR>(b[0] | (b[1] << 8));
    }
    CloseHandle(file);
}

void RenderGrid()
{
    State& s = g_grid;
    HDC dc = s.grid.memoryDC;
    if (!dc)
        return;
    PatBlt(dc, 0, 0, 216, 65, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
    const int set = GetCharacterSet();
    HBRUSH keys = CreateSolidBrush(s.answerState > 0 ? 0xf0f0f0 : 0xf0dcdc);
    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            const bool lit = column == s.highlightColumn && row == s.highlightRow;
            const int o = lit && s.answerState < 1 ? 1 : 0;
            COLORREF colour = s.answerState > 0 ? 0xe6e6e6 : lit ? kBrightBlue : kNavy;
            const int cell = column * kGridRows + row;
            if (IsKey(cell)) {
                const int top = cell == kBackspaceCell ? 4 : 46;
                RECT r { 193, top, 216, top + (cell == kBackspaceCell ? 16 : 18) };
                FillRect(dc, &r, keys);
                ScopedFont font(dc, 15, ChineseFace(set), 1, ChineseCharset(set));
                DrawTextAt(dc, 194 + o, top + o, cell == kBackspaceCell ? u"BS" : u"EN",
                    s.answerState < 1 ? 0xe60000 : 0xe6e6e6);
                continue;
            }
            if (!s.cells[cell])
                continue;
            ScopedFont font(dc, 18, ChineseFace(set), 0, ChineseCharset(set));
            WCHAR text[2] = { s.cells[cell], 0 };
            DrawTextAt(dc, kCellPitch * column + 3 + o, kCellPitch * row + 4 + o, text, colour);
        }
    }
    DeleteObject(keys);
    MemoryPaneInvalidate(s.grid);
}

void GridSearchOnAutoprogress(HWND window, UINT, UINT_PTR id, DWORD);

void RenderFeedback()
{
    State& s = g_grid;
    HDC dc = s.feedback.memoryDC;
    if (!dc)
        return;
    DrawRuledBackground(dc, 0, 0, 226, 16, 1);
    LinePart parts[kMaxLineParts] {};
    int count = 1;
    switch (s.answerState) {
    case -1:
        parts[0] = { 0, u"Type the word using characters above..", kGrey };
        break;
    case 0:
        parts[0] = { 0, u"Incorrect.. try again.", 0x0000c0 };
        parts[1] = { 125, u"All scores reset.", kBlue };
        count = 2;
        break;
    case 1:
        parts[0] = { 0, u"Correct!", kBrightBlue };
        parts[1] = { 62, u"Autoprogressing...", kBlue };
        count = 2;
        break;
    case 2:
        parts[0] = { 0, u"Correct!", kBrightBlue };
        parts[1] = { 62, u"Exercise Complete.", kBlue };
        count = 2;
        break;
    case 3:
        parts[0] = { 0, u"Click 'Next' to proceed.", kBrightBlue };
        break;
    default:
        parts[0] = { 0, u"All words have been completed.", kBlue };
        break;
    }
    DrawFittedLine(dc, 0, u"Tahoma", 11, 1, parts, count, 226);
    if (s.answerState == 1) {
        if (HWND pane = s.feedback.window)
            SetTimer(pane, reinterpret_cast<UINT_PTR>(pane), kAutoprogressMs, GridSearchOnAutoprogress);
    }
    MemoryPaneInvalidate(s.feedback);
}

void RenderTyping()
{
    State& s = g_grid;
    HDC dc = s.typing.memoryDC;
    if (!dc)
        return;
    ClearAndDrawBevel(dc, 222, 30, 1);
    SetBkMode(dc, TRANSPARENT);
    if (s.typedCount == 0 && s.answerState < 3) {
        const LinePart enter { 10, u"Tap 'EN' to check your answer.", kGrey };
        const LinePart back { 11, u"Tap 'BS' to backspace.", kGrey };
        DrawFittedLine(dc, 3, u"Tahoma", 11, 0, &enter, 1, 218);
        DrawFittedLine(dc, 14, u"Tahoma", 11, 0, &back, 1, 218);
        SetCaretPos(5, 3);
        MemoryPaneInvalidate(s.typing);
        return;
    }
    s.typed[s.typedCount] = 0;
    int px = 24;
    int y = 3;
    int width = 0;
    {
        ScopedFont font(dc, px, u"MS Song", 0, 134);
        width = TextWidth(dc, s.typed);
    }
    if (width > 201) {
        px = 12;
        y = 7;
        ScopedFont font(dc, px, u"MS Song", 0, 134);
        width = TextWidth(dc, s.typed);
    }
    ScopedFont font(dc, px, u"MS Song", 0, 134);
    if (s.answerState < 3) {
        SetCaretPos(width + 5, 3);
        DrawTextAt(dc, 5, y, s.typed, kBlue);
    } else {
        HideCaret(s.typing.window);
        SetCaretPos(-10, 3);
        DrawTextAt(dc, 5, y, Word(), kNavy);
    }
    MemoryPaneInvalidate(s.typing);
}

void RenderDetails()
{
    State& s = g_grid;
    HDC dc = s.details.memoryDC;
    if (!dc)
        return;
    ClearAndDrawBevel(dc, 222, 40, 1);
    SetBkMode(dc, TRANSPARENT);
    const WCHAR* meaning = s.copy.fields[2];
    bool drawn = false;
    for (auto [px, y] : { std::pair { 16, 16 }, std::pair { 12, 19 } }) {
        ScopedFont font(dc, px, u"Arial", 0);
        if (TextWidth(dc, meaning) < 207) {
            DrawTextAt(dc, 8, y, meaning, 0xa50000);
            drawn = true;
            break;
        }
    }
    if (!drawn) {
        ScopedFont font(dc, 10, u"Arial", 0);
        SetTextColor(dc, 0xa50000);
        RECT r { 4, 13, 214, 36 };
        DrawTextW(dc, meaning, -1, &r, DT_WORDBREAK);
    }
    ScopedFont font(dc, 11, u"Tahoma", 0);
    DrawTextAt(dc, 7, 3, u"Meaning:", 0xa5a5a5);
    MemoryPaneInvalidate(s.details);
}

bool IsLast() { return g_grid.current + 1 >= g_grid.count; }

void GridSearchLoadWord(int i)
{
    State& s = g_grid;
    s.current = i;
    s.word = s.wordList[i];
    s.highlightColumn = s.highlightRow = -1;
    s.answerState = -1;
    s.firstTry = 1;
    s.typedCount = 0;
    s.typed[0] = 0;
    RenderTyping();
    RenderFeedback();
    if (IsLast())
        ButtonEnable(s.next, 0);
    if (s.counter)
        ExerciseCounterSetCurrent(s.counter, i + 1);
    ButtonEnable(s.answer, 1);
    std::fill(std::begin(s.cells), std::end(s.cells), WCHAR { 0 });
    WordRecord* r = LoadWordRecord(s.word, 0, nullptr);
    s.copy = r ? *r : WordRecord {};
    KeepChosenForm(s.copy.fields[0]);
    FillGrid();
    ShowCaret(s.typing.window);
}

void CheckAnswer()
{
    State& s = g_grid;
    s.typed[s.typedCount] = 0;
    if (platform::wcompare(s.typed, Word()) != 0) {
        PlayUiSound(0);
        s.answerState = 0;
        ScoreWrongAnswer(s.word);
        s.firstTry = 0;
    } else {
        if (!IsLast()) {
            PlayUiSound(7);
            s.answerState = 1;
        } else {
            PlayUiSound(1);
            s.answerState = 2;
        }
        if (s.firstTry)
            ScoreRightAnswer(s.word, kExerciseGridSearch);
        s.firstTry = 0;
    }
    RenderFeedback();
}

void GridSearchOnPenDown(int x, int y)
{
    State& s = g_grid;
    if (s.answerState == 2 || s.answerState == 3 || s.pressed)
        return;
    s.pressed = 1;
    const int column = std::min(std::max(x, 0) / kCellPitch, kGridColumns - 1);
    const int row = std::min(std::max(y, 0) / kCellPitch, kGridRows - 1);
    if (column == s.highlightColumn && row == s.highlightRow)
        return;
    s.highlightColumn = column;
    s.highlightRow = row;
    RenderGrid();
    const int cell = column * kGridRows + row;
    if (cell == kEnterCell) {
        CheckAnswer();
        MemoryPaneInvalidate(s.typing);
        return;
    }
    if (cell == kBackspaceCell) {
        if (s.typedCount >= 1)
            --s.typedCount;
    } else if (s.cells[cell] && s.typedCount < kGridTypedMax) {
        // An empty cell types nothing, and typing stops at the longest word the grid holds.
        s.typed[s.typedCount++] = s.cells[cell];
    }
    PlayUiSound(2);
    RenderTyping();
}

void GridSearchOnPenMove(int x, int y)
{
    State& s = g_grid;
    if (s.answerState == 2) {
        s.highlightColumn = -1;
        s.pressed = 0;
        RenderGrid();
        return;
    }
    const int column = x / kCellPitch;
    const int row = y / kCellPitch;
    if (column != s.highlightColumn || row != s.highlightRow) {
        s.highlightColumn = column;
        s.highlightRow = row;
        s.pressed = 1;
        RenderGrid();
    }
}

void GridSearchOnPenUp()
{
    State& s = g_grid;
    if (!s.pressed)
        return;
    s.pressed = 0;
    s.highlightColumn = s.highlightRow = -1;
    RenderGrid();
}

void GridSearchOnAnswer()
{
    State& s = g_grid;
    s.answerState = IsLast() ? 4 : 3;
    RenderGrid();
    RenderFeedback();
    RenderTyping();
    ButtonEnable(s.answer, 0);
}

void KillAutoprogress()
{
    if (HWND pane = g_grid.feedback.window)
        KillTimer(pane, reinterpret_cast<UINT_PTR>(pane));
}

void GridSearchOnNext()
{
    State& s = g_grid;
    KillAutoprogress();
    if (!s.window || IsLast())
        return;
    GridSearchLoadWord(s.current + 1);
    RenderGrid();
    RenderDetails();
}

void GridSearchOnAutoprogress(HWND window, UINT, UINT_PTR id, DWORD)
{
    GridSearchOnNext();
    KillTimer(window, id);
}

void GridSearchOnClose() { GridSearchClose(); }

LRESULT GridSearchGridWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        GridSearchOnPenDown(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_MOUSEMOVE:
        // Only a pen held on the grid moves the highlight; a pointer passing over it is not a tap.
        if (wparam & MK_LBUTTON)
            GridSearchOnPenMove(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_LBUTTONUP:
        GridSearchOnPenUp();
        return 0;
    default:
        return PaneWndProc(window, message, wparam, lparam);
    }
}

LRESULT GridSearchWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PaintRuledWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void CreateWindows()
{
    State& s = g_grid;
    RegisterPaneClass(u"GridSearchWindow", GridSearchWndProc, IDC_ARROW, CS_HREDRAW | CS_VREDRAW);
    RegisterPaneClass(u"GridSearch_GridWindow", GridSearchGridWndProc, IDC_HAND);
    RegisterPaneClass(u"GridSearch_Feedback", PaneWndProc, IDC_ARROW);
    RegisterPaneClass(u"GridSearch_Typing", PaneWndProc, IDC_ARROW);
    RegisterPaneClass(u"GridSearch_Details", PaneWndProc, IDC_ARROW);
    int width = 0, height = 0;
    s.window = CreatePopupOverMainWindow(u"GridSearchWindow", GetMainWindow(), WS_POPUP | WS_SYSMENU, &width, &height);
    if (!s.window)
        return;
    s.frame = FrameWindowCreate(new FrameWindow, s.window, 7, 6, 226, 75, nullptr, nullptr, nullptr);
    MemoryPaneCreate(s.grid, u"GridSearch_GridWindow", s.frame->window, 5, 5, 216, 65);
    MemoryPaneCreate(s.feedback, u"GridSearch_Feedback", s.window, 10, 84, 226, 16);
    MemoryPaneCreate(s.typing, u"GridSearch_Typing", s.window, 10, 102, 222, 30);
    CreateCaret(s.typing.window, nullptr, 0, 24);
    SetCaretPos(5, 3);
    ShowCaret(s.typing.window);
    MemoryPaneCreate(s.details, u"GridSearch_Details", s.window, 10, 138, 222, 40);
    s.next = MakeWindowButton(s.window, 98, 241, u"Next", GridSearchOnNext, u"Click to proceed to next Word");
    s.answer = MakeWindowButton(s.window, 10, 241, u"Answer", GridSearchOnAnswer, u"Click to show the answer");
    s.counter = new ExerciseCounter;
    ExerciseCounterCreate(s.counter, s.window, 10, 188, 222, 45, s.count, 1);
    s.close = MakeWindowButton(s.window, 172, 241, u"Close", GridSearchOnClose, u"Click to close this exercise");
}

}

int GridSearchOpen()
{
    State& s = g_grid;
    // One Grid Search at a time: a second open while it runs is refused.
    if (s.open)
        return 0;
    if (GetLearningListCount() <= 0)
        return 0;
    s = State {};
    s.open = true;
    const int* list = GetLearningList();
    for (int i = 0; i < GetLearningListCount(); ++i)
        if (const WordScore* score = GetWordScore(list[i]); score && score->counters[kExerciseGridSearch] == 0)
            s.wordList.push_back(list[i]);
    s.count = static_cast<int>(s.wordList.size());
    if (s.count == 0) {
        MyMessageBoxShow(GetMainWindow(),
            u"All Word in the Learning List have been successfully answered in this multiple choice exercise.",
            kMessageBoxInfo, -1);
        GridSearchClose();
        return 0;
    }
    for (int k = 0; k < 3 * s.count; ++k) {
        int i = rand() % s.count;
        int j = rand() % s.count;
        std::swap(s.wordList[i], s.wordList[j]);
    }
    LoadPool();
    CreateWindows();
    if (!s.window) {
        GridSearchClose();
        return 0;
    }
    GridSearchLoadWord(0);
    RenderGrid();
    RenderDetails();
    UpdateWindow(s.window);
    ShowWindow(s.window, SW_SHOW);
    return 1;
}

void GridSearchClose()
{
    State& s = g_grid;
    if (!s.open)
        return;
    KillAutoprogress();
    if (s.window)
        ShowWindow(s.window, SW_HIDE);
    PumpMessages();
    AdvanceLearningList();
    DestroyWindowButton(s.answer);
    DestroyWindowButton(s.next);
    DestroyWindowButton(s.close);
    if (s.typing.window)
        DestroyCaret();
    MemoryPaneDestroy(s.grid);
    MemoryPaneDestroy(s.feedback);
    MemoryPaneDestroy(s.typing);
    MemoryPaneDestroy(s.details);
    DestroyRecord(s.frame, FrameWindowDestroy);
    DestroyRecord(s.counter, ExerciseCounterDestroy);
    HWND window = s.window;
    s = State {};
    if (window)
        DestroyWindow(window);
    RestoreAppMode();
}

bool GetGridSearchView(GridSearchView* view)
{
    const State& s = g_grid;
    if (!s.window)
        return false;
    *view = GridSearchView {};
    view->window = s.window;
    view->grid = s.grid.window;
    view->typing = s.typing.window;
    view->count = s.count;
    view->current = s.current;
    view->word = s.word;
    view->answerState = s.answerState;
    view->firstTry = s.firstTry;
    std::copy(std::begin(s.cells), std::end(s.cells), view->cells);
    std::copy(s.typed, s.typed + s.typedCount, view->typed);
    view->typedCount = s.typedCount;
    platform::wcopy(view->answer, 256, Word());
    return true;
}
