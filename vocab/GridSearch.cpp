/*
 * Runs the exercise in which the user taps a word's characters in a grid where they are mixed with
 * others. GridSearchOpen collects the learning-list words still to be asked, loads the character
 * pool and creates the windows; ShowWord then loads and draws each item. Pen messages of the grid
 * pane change the typed characters or check them, and the Render functions redraw from g_grid, the
 * one state they share. The run's state number steers what is drawn and which taps count.
 * GridSearchClose advances the learning list and resets everything.
 */
#include "vocab/GridSearch.h"

#include "vocab/Options.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Button.h"
#include "controls/Exercise.h"
#include "controls/FrameWindow.h"
#include "controls/MyMessageBox.h"
#include "controls/ProgramFiles.h"

#include "platform/core/bytes.h"
#include "platform/core/crt.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

std::u32string GridCharacters(const WCHAR* text)
{
    std::u32string out;
    for (const WCHAR* p = text; *p; ++p) {
        // A high surrogate followed by a low one becomes one character: d840 dc0b gives 10000 +
        // (40 << 10) + b = 2000b, in hexadecimal. Reading p[1] needs no length check, as it is at
        // worst the terminating zero, which fails the test. An unpaired half is kept as it is.
        if (p[0] >= 0xd800 && p[0] < 0xdc00 && p[1] >= 0xdc00 && p[1] < 0xe000) {
            out.push_back(0x10000 + ((static_cast<char32_t>(p[0]) - 0xd800) << 10) + (p[1] - 0xdc00));
            ++p;
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

namespace {

inline constexpr int kPoolEntries = 1000;
inline constexpr int kCellPitch = 21;
// Cells are numbered down the columns, column * kGridRows + row, so the two keys sit in column 9,
// rows 0 and 2. Drawing, filling and pen handling all rely on this numbering.
inline constexpr int kBackspaceCell = 9 * kGridRows + 0;
inline constexpr int kEnterCell = 9 * kGridRows + 2;
inline constexpr int kDistractorTries = 100;
inline constexpr int kCompleteOnlyTries = 20;
// The pool is drawn at random; a pool without enough distinct characters
// (missing or all zero) must not keep the grid filling for ever.
inline constexpr int kPoolDraws = 20 * kPoolEntries;

struct State {
    bool open { false };
    Exercise run;
    int word { -1 };
    WordRecord copy {};
    // The word's characters: a character outside the basic plane is one, as it is one cell.
    std::u32string characters;
    // 0 marks an empty cell.
    char32_t cells[kGridCells] {};
    std::vector<WCHAR> pool; // Simplified, Traditional for each entry
    char32_t typed[kGridTypedMax] {};
    int typedCount { 0 };
    int highlightColumn { -1 }, highlightRow { -1 };
    int pressed { 0 };

    FrameWindow* frame { nullptr };
    MemoryPane grid;
    MemoryPane typing;
    MemoryPane details;
};

State g_grid;

const WCHAR* Word() { return g_grid.copy.fields[0]; }

// The characters as text again.
std::u16string Text(const char32_t* characters, int count)
{
    std::u16string out;
    for (int i = 0; i < count; ++i) {
        const char32_t c = characters[i];
        if (c >= 0x10000) {
            out.push_back(static_cast<WCHAR>(0xd800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<WCHAR>(0xdc00 + ((c - 0x10000) & 0x3ff)));
        } else {
            out.push_back(static_cast<WCHAR>(c));
        }
    }
    return out;
}

bool IsKey(int cell) { return cell == kBackspaceCell || cell == kEnterCell; }

// Counts the two key cells as well; they receive characters in the later stages of FillGrid
// although the keys are drawn over them.
int FilledCount()
{
    return static_cast<int>(std::count_if(std::begin(g_grid.cells), std::end(g_grid.cells), [](char32_t c) { return c != 0; }));
}

bool Used(char32_t c) { return std::find(std::begin(g_grid.cells), std::end(g_grid.cells), c) != std::end(g_grid.cells); }

int FirstEmpty()
{
    for (int i = 0; i < kGridCells; ++i)
        if (!g_grid.cells[i])
            return i;
    return -1;
}

// A word's text reduced to the chosen form: its characters.
std::u32string ReducedWord(int word)
{
    WordRecord* r = LoadWordRecord(word, 0, nullptr);
    if (!r)
        return {};
    // KeepChosenForm changes its text in place, so it works on this buffer and leaves the loaded
    // record's text as it was.
    WCHAR buffer[kWordFieldUnits];
    platform::wcopy(buffer, kWordFieldUnits, r->fields[0]);
    KeepChosenForm(buffer);
    return GridCharacters(buffer);
}

// The words' reduced texts of one filling: each word is read once, however
// often the draws come back to it (each read opens the word file anew).
class ReducedWords {
public:
    const std::u32string& of(int word)
    {
        auto found = m_texts.find(word);
        // A word that cannot be read is kept as an empty text, so it is not tried again either.
        // References handed out stay valid while further words are added, as a map does not move
        // its entries.
        if (found == m_texts.end())
            found = m_texts.emplace(word, ReducedWord(word)).first;
        return found->second;
    }

private:
    std::map<int, std::u32string> m_texts;
};

// A word the grid can hold; a longer one is never asked.
bool GridHolds(int word) { return static_cast<int>(ReducedWord(word).size()) <= kGridWordMax; }

// A random character of a word's text; 0 for no text.
char32_t RandomCharacterOf(const std::u32string& text)
{
    if (text.empty())
        return 0;
    return text[rand() % text.size()];
}

// Fills the cleared cells in four stages, each working on what the one before left empty. It
// expects the characters of the word, the pool and empty cells to be in place, as TakeWordAndFill
// and LoadPool leave them.
void FillGrid()
{
    State& s = g_grid;
    // Stage 1, the word, never under the keys; only words that fit are asked.
    const int length = std::min(static_cast<int>(s.characters.size()), kGridWordMax);
    for (int k = 0; k < length; ++k) {
        int cell;
        // Ends because the word's cells are assumed to be fewer than the cells outside the keys;
        // raising kGridWordMax beyond that would make it loop for ever. A character that occurs
        // twice in the word gets two cells, whereas the later stages skip characters already
        // present.
        do {
            const int column = rand() % kGridColumns;
            const int row = rand() % kGridRows;
            cell = column * kGridRows + row;
        } while (s.cells[cell] || IsKey(cell));
        s.cells[cell] = s.characters[k];
    }
    // Stage 2, characters of learning-list words.
    ReducedWords reduced;
    const int listed = GetLearningListCount();
    for (int cell = 0; cell < kGridCells && listed > 0; ++cell) {
        if (s.cells[cell])
            continue;
        // One draw for each empty cell: if the character is already in the grid, the cell stays
        // empty for the later stages.
        char32_t c = RandomCharacterOf(reduced.of(GetLearningList()[rand() % listed]));
        if (c && !Used(c))
            s.cells[cell] = c;
    }
    // Stage 3, characters of the word file, of complete words first.
    const int words = GetWordCount();
    for (int tries = 0; tries < kDistractorTries && words > 0 && FilledCount() < kGridCells; ++tries) {
        const int cell = FirstEmpty();
        const int w = rand() % words;
        const WordScore* score = GetWordScore(w);
        // The first 20 tries accept complete words alone, and a word turned down here still uses
        // up its try. The other 80 take words of either kind.
        if (tries < kCompleteOnlyTries && (!score || !score->complete))
            continue;
        // Read only for a try that counts.
        const std::u32string& text = reduced.of(w);
        if (text.empty())
            continue;
        const char32_t c = text[rand() % text.size()];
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
        // Each entry holds two units, Simplified then Traditional: entry 3 for Traditional is unit
        // 2 * 3 + 1 = 7.
        const char32_t c = s.pool[2 * e + set];
        // Half of a pair of surrogates is no character.
        if (c && (c < 0xd800 || c >= 0xe000) && !Used(c)) {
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
    // 2000 little-endian units; a shorter file, or none, leaves the rest zero.
    std::string bytes;
    ReadProgramFile(u"chardat.dat", bytes, 2 * s.pool.size());
    // The low byte comes first: 2d 4e becomes 4e2d. An odd byte at the end is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        s.pool[i / 2] = platform::load_le16(&bytes[i]);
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
    HBRUSH keys = CreateSolidBrush(s.run.state > 0 ? kInactiveRule : 0xf0dcdc);
    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            const bool lit = column == s.highlightColumn && row == s.highlightRow;
            // The cell under the pen is drawn one pixel further right and down, as if pressed in,
            // as long as the state is below 1. Above 0 the grid is drawn faded.
            const int o = lit && s.run.state < 1 ? 1 : 0;
            COLORREF colour = s.run.state > 0 ? kFadedGrey : lit ? kBrightBlue : kNavy;
            const int cell = column * kGridRows + row;
            if (IsKey(cell)) {
                const int top = cell == kBackspaceCell ? 4 : 46;
                RECT r { 193, top, 216, top + (cell == kBackspaceCell ? 16 : 18) };
                FillRect(dc, &r, keys);
                ScopedFont font(dc, 15, ChineseFace(set), 1, ChineseCharset(set));
                DrawTextAt(dc, 194 + o, top + o, cell == kBackspaceCell ? u"BS" : u"EN",
                    s.run.state < 1 ? 0xe60000 : kFadedGrey);
                // A character stored in a key cell is skipped here, so it is never seen; pen
                // handling treats these cells as keys too.
                continue;
            }
            if (!s.cells[cell])
                continue;
            ScopedFont font(dc, 18, ChineseFace(set), 0, ChineseCharset(set));
            // Column 2, row 1 is drawn at x = 21 * 2 + 3 = 45 and y = 21 * 1 + 4 = 25, plus the
            // pressed offset.
            DrawTextAt(dc, kCellPitch * column + 3 + o, kCellPitch * row + 4 + o, Text(&s.cells[cell], 1).c_str(), colour);
        }
    }
    DeleteObject(keys);
    MemoryPaneInvalidate(s.grid);
}

void RenderFeedback()
{
    State& s = g_grid;
    static constexpr FeedbackTexts kLines[] = {
        { { u"Type the word using characters above..", kGrey, 0, 0 } },
        { { u"Incorrect.. try again.", kDarkRed, 0, 0 }, { u"All scores reset.", kBlue, 125, 0 } },
        { kFeedbackCorrect, { u"Autoprogressing...", kBlue, 62, 0 } },
        { kFeedbackCorrect, { u"Exercise Complete.", kBlue, 62, 0 } },
        { { u"Click 'Next' to proceed.", kBrightBlue, 0, 0 } },
        { { u"All words have been completed.", kBlue, 0, 0 } },
    };
    ExerciseShowFeedback(s.run, 11, kLines, s.run.state == 1);
}

// Shows the hints while nothing is typed, the typed characters while the item is open, and the
// word itself from state 3 on. The caret is placed on each of these paths, because it does not
// follow drawn text.
void RenderTyping()
{
    State& s = g_grid;
    HDC dc = MemoryPaneBeginDrawing(s.typing, 222, 30);
    if (!dc)
        return;
    if (s.typedCount == 0 && s.run.state < 3) {
        const LinePart enter { u"Tap 'EN' to check your answer.", kGrey, 10, 3 };
        const LinePart back { u"Tap 'BS' to backspace.", kGrey, 11, 14 };
        DrawFittedLine(dc, u"Tahoma", 11, 0, &enter, 1, 218);
        DrawFittedLine(dc, u"Tahoma", 11, 0, &back, 1, 218);
        SetCaretPos(5, 3);
        MemoryPaneInvalidate(s.typing);
        return;
    }
    const std::u16string typed = Text(s.typed, s.typedCount);
    int px = 24;
    int y = 3;
    int width = 0;
    {
        // Measured at 24 pixels first; a text wider than 201 falls back to 12. The inner block
        // ends the large font before the small one is selected.
        ScopedFont font(dc, px, u"MS Song", 0, 134);
        width = TextWidth(dc, typed.c_str());
    }
    if (width > 201) {
        px = 12;
        y = 7;
        ScopedFont font(dc, px, u"MS Song", 0, 134);
        width = TextWidth(dc, typed.c_str());
    }
    ScopedFont font(dc, px, u"MS Song", 0, 134);
    if (s.run.state < 3) {
        SetCaretPos(width + 5, 3);
        DrawTextAt(dc, 5, y, typed.c_str(), kBlue);
    } else {
        // Once the answer is shown there is nothing more to type: the caret is hidden and also
        // moved left of the pane. GridSearchLoadWord shows it again for the next item.
        HideCaret(s.typing.window);
        SetCaretPos(-10, 3);
        DrawTextAt(dc, 5, y, Word(), kNavy);
    }
    MemoryPaneInvalidate(s.typing);
}

void RenderDetails()
{
    State& s = g_grid;
    HDC dc = MemoryPaneBeginDrawing(s.details, 222, 40);
    if (!dc)
        return;
    const WCHAR* meaning = s.copy.fields[2];
    bool drawn = false;
    // Tries one line at 16 pixels, then at 12, and takes the first size narrower than 207. A
    // meaning too long for both is wrapped at 10 pixels below.
    for (auto [px, y] : { std::pair { 16, 16 }, std::pair { 12, 19 } }) {
        ScopedFont font(dc, px, u"Arial", 0);
        if (TextWidth(dc, meaning) < 207) {
            DrawTextAt(dc, 8, y, meaning, kClueBlue);
            drawn = true;
            break;
        }
    }
    if (!drawn)
        DrawWrappedText(dc, 10, u"Arial", 0, kClueBlue, { 4, 13, 214, 36 }, meaning);
    ScopedFont font(dc, 11, u"Tahoma", 0);
    DrawTextAt(dc, 7, 3, u"Meaning:", kMidGrey);
    MemoryPaneInvalidate(s.details);
}

bool IsLast() { return !ExerciseItemsLeft(g_grid.run); }

// The item's word in the character set chosen now, and a grid for it.
void TakeWordAndFill()
{
    State& s = g_grid;
    // FillGrid writes into empty cells alone, so the old characters must go first.
    std::fill(std::begin(s.cells), std::end(s.cells), char32_t { 0 });
    WordRecord* r = LoadWordRecord(s.word, 0, nullptr);
    s.copy = r ? *r : WordRecord {};
    // Has to precede the next step: the characters to be typed are those of the form that is left
    // here.
    KeepChosenForm(s.copy.fields[0]);
    s.characters = GridCharacters(Word());
    FillGrid();
}

// Makes item i current and resets what belongs to the previous one. The resets come before
// RenderTyping and RenderFeedback, which read them. The grid and the meaning are left to ShowWord,
// which draws them once the new word is in place.
void GridSearchLoadWord(int i)
{
    State& s = g_grid;
    s.run.index = i;
    s.word = ExerciseItem(s.run);
    s.highlightColumn = s.highlightRow = -1;
    s.run.state = -1;
    s.run.firstTry = 1;
    s.typedCount = 0;
    RenderTyping();
    RenderFeedback();
    ExerciseShowItem(s.run, false);
    TakeWordAndFill();
    ShowCaret(s.typing.window);
}

void CheckAnswer()
{
    State& s = g_grid;
    // Compares whole characters in order, so the right characters in another order are wrong, and
    // so is a word typed in part.
    if (std::u32string(s.typed, s.typed + s.typedCount) != s.characters) {
        ExerciseWrongAnswer(s.run);
        // A right answer is scored only if ExerciseRightAnswer reports so; a wrong one is scored
        // each time.
        ScoreWrongAnswer(s.word);
    } else if (ExerciseRightAnswer(s.run)) {
        ScoreRightAnswer(s.word, kExerciseGridSearch);
    }
    RenderFeedback();
}

void GridSearchOnPenDown(int x, int y)
{
    State& s = g_grid;
    if (s.run.state == 2 || s.run.state == 3 || s.pressed)
        return;
    s.pressed = 1;
    // The pane is a little wider than its columns: x = 215 gives 215 / 21 = 10, and the limits
    // bring such a tap back to the last column. Without them the cell number could lie outside the
    // grid.
    const int column = std::min(std::max(x, 0) / kCellPitch, kGridColumns - 1);
    const int row = std::min(std::max(y, 0) / kCellPitch, kGridRows - 1);
    // The highlight is cleared when the pen is lifted, so tapping the same character twice still
    // types it twice.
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
        // With nothing typed the count stays at 0, while the sound and the redraw still follow.
        if (s.typedCount >= 1)
            --s.typedCount;
    } else if (s.cells[cell] && s.typedCount < kGridTypedMax) {
        // An empty cell types nothing, and typing stops at the longest word the grid holds.
        s.typed[s.typedCount++] = s.cells[cell];
    }
    PlayUiSound(2);
    RenderTyping();
}

// Moves the highlight and types nothing: a character is taken where the pen goes down, not where
// it slides to or is lifted.
void GridSearchOnPenMove(int x, int y)
{
    State& s = g_grid;
    if (s.run.state == 2) {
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
        // Marks the pen as down so that GridSearchOnPenUp clears the highlight, even if the stroke
        // did not begin with a tap handled here.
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
    // Set before the drawing calls, which read it: the grid fades, the typing pane shows the word,
    // and the feedback differs for the last item.
    s.run.state = IsLast() ? 4 : 3;
    RenderGrid();
    RenderFeedback();
    RenderTyping();
    ButtonEnable(s.run.answer, 0);
}

// The item the exercise stands at, loaded and drawn.
void ShowWord()
{
    GridSearchLoadWord(g_grid.run.index);
    RenderGrid();
    RenderDetails();
}

// Used by the "Next" button and handed to the feedback line as well; ShowWord is passed along to
// load and draw the item that is reached.
void GridSearchOnNext() { ExerciseNext(g_grid.run, ShowWord); }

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

// Declared ahead because the window procedure passes it on, while its body comes after the windows
// it releases.
void Free();

LRESULT GridSearchWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return ExerciseWndProc(g_grid.run, window, message, wparam, lparam, nullptr, Free);
}

void CreateWindows()
{
    State& s = g_grid;
    RegisterPaneClass(u"GridSearch_GridWindow", GridSearchGridWndProc, IDC_HAND);
    RegisterPaneClass(u"GridSearch_Typing", PaneWndProc, IDC_ARROW);
    RegisterPaneClass(u"GridSearch_Details", PaneWndProc, IDC_ARROW);
    s.run.window = CreatePopupOverMainWindow(u"GridSearchWindow", GridSearchWndProc);
    // Leaves run.window null, which GridSearchOpen takes as failure.
    if (!s.run.window)
        return;
    // The frame comes before the grid pane, which is created as a child of the frame's window. The
    // record allocated here is released by Free through DestroyRecord.
    s.frame = FrameWindowCreate(new FrameWindow, s.run.window, 7, 6, 226, 75, nullptr, nullptr, nullptr);
    MemoryPaneCreate(s.grid, u"GridSearch_GridWindow", s.frame->window, 5, 5, 216, 65);
    FeedbackLineCreate(s.run.feedback, u"GridSearch_Feedback", s.run.window, 10, 84, 226, 16, GridSearchOnNext);
    MemoryPaneCreate(s.typing, u"GridSearch_Typing", s.run.window, 10, 102, 222, 30);
    CreateCaret(s.typing.window, nullptr, 0, 24);
    SetCaretPos(5, 3);
    ShowCaret(s.typing.window);
    MemoryPaneCreate(s.details, u"GridSearch_Details", s.run.window, 10, 138, 222, 40);
    s.run.next = MakeWindowButton(s.run.window, 98, 241, u"Next", GridSearchOnNext, u"Click to proceed to next Word");
    s.run.answer = MakeWindowButton(s.run.window, 10, 241, u"Answer", GridSearchOnAnswer, u"Click to show the answer");
    ExerciseMakeCounter(s.run, 10, 188, 222, 45, 1);
    s.run.close = MakeWindowButton(s.run.window, 172, 241, u"Close", GridSearchOnClose, u"Click to close this exercise");
}

// What the window holds; also when it is destroyed from outside.
void Free()
{
    State& s = g_grid;
    // The caret belongs to the typing pane, so it is destroyed while that pane still exists.
    if (s.typing.window)
        DestroyCaret();
    MemoryPaneDestroy(s.grid);
    MemoryPaneDestroy(s.typing);
    MemoryPaneDestroy(s.details);
    DestroyRecord(s.frame, FrameWindowDestroy);
    ExerciseDestroy(s.run);
    // Also clears open and run.window, so a later GridSearchClose does nothing and GridSearchOpen
    // can start again.
    s = State {};
}

}

// Returns 1 when the window is up and 0 otherwise, which callers can use to decide whether to
// change the application mode.
int GridSearchOpen()
{
    State& s = g_grid;
    // One Grid Search at a time: a second open while it runs is refused.
    if (s.open)
        return 0;
    if (GetLearningListCount() <= 0)
        return 0;
    s = State {};
    // Set before the early exits below, because GridSearchClose returns at once while open is
    // false.
    s.open = true;
    const int* list = GetLearningList();
    for (int i = 0; i < GetLearningListCount(); ++i) {
        const WordScore* score = GetWordScore(list[i]);
        if (!score || score->counters[kExerciseGridSearch] != 0)
            continue;
        // A word the grid cannot hold is not asked; it counts as done here.
        if (!GridHolds(list[i]))
            ScoreRightAnswer(list[i], kExerciseGridSearch);
        else
            s.run.items.push_back(list[i]);
    }
    if (ExerciseNothingToAsk(s.run,
            u"All Word in the Learning List have been successfully answered in this multiple choice exercise.")) {
        GridSearchClose();
        return 0;
    }
    ShuffleItems(s.run.items, 3);
    // Must precede ExerciseBegin: the first grid already indexes the pool, which is an empty
    // vector until it is loaded.
    LoadPool();
    CreateWindows();
    if (!s.run.window) {
        GridSearchClose();
        return 0;
    }
    ExerciseBegin(s.run, ShowWord);
    return 1;
}

// Uses the same tests as GridSearchOpen but changes no scores, so a word too long for the grid is
// left out of the count without being marked as done.
int GridSearchToDo()
{
    const int* list = GetLearningList();
    int n = 0;
    for (int i = 0; i < GetLearningListCount(); ++i) {
        const WordScore* score = GetWordScore(list[i]);
        if (score && score->counters[kExerciseGridSearch] == 0 && GridHolds(list[i]))
            ++n;
    }
    return n;
}

// Rebuilds the current item's grid from the character set chosen now, without moving to another
// item or changing its score. The meaning is not redrawn, as KeepChosenForm is applied to the
// word's text alone.
void GridSearchNewGrid()
{
    if (!g_grid.run.window)
        return;
    State& s = g_grid;
    LoadPool();
    TakeWordAndFill();
    s.highlightColumn = s.highlightRow = -1;
    // What was typed came from the old grid; a shown answer is in the old set.
    if (s.typedCount > 0 || s.run.state >= 3) {
        s.typedCount = 0;
        RenderTyping();
    }
    RenderGrid();
}

// A call while nothing is open has no effect. Free comes after the steps that still need the run,
// and RestoreAppMode last, when the exercise no longer counts as open.
void GridSearchClose()
{
    State& s = g_grid;
    if (!s.open)
        return;
    ExerciseHide(s.run);
    AdvanceLearningList();
    Free();
    RestoreAppMode();
}

// Copies the current state into the caller's view, so later taps do not alter it. Without a window
// it returns false and leaves the view untouched.
bool GetGridSearchView(GridSearchView* view)
{
    const State& s = g_grid;
    if (!s.run.window)
        return false;
    *view = GridSearchView {};
    view->window = s.run.window;
    view->grid = s.grid.window;
    view->typing = s.typing.window;
    view->count = ExerciseCount(s.run);
    view->current = s.run.index;
    view->word = s.word;
    view->answerState = s.run.state;
    view->firstTry = s.run.firstTry;
    std::copy(std::begin(s.cells), std::end(s.cells), view->cells);
    std::copy(s.typed, s.typed + s.typedCount, view->typed);
    view->typedCount = s.typedCount;
    platform::wcopy(view->answer, 256, Word());
    return true;
}
