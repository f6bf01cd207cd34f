/*
 * Runs the flash-card review from one global state, g_review, which holds the deck, the current
 * card and the controls. ReviewStart copies the word numbers of the chosen mode, loads the first
 * card and builds the window; buttons and keys then move the index or reveal the next part. A card
 * change goes through StartCard, which resets the steps, then ReadCard, which loads the texts,
 * then RenderDisplay, which redraws the memory pane. ReviewClose frees the controls and empties
 * the state, and an empty state is what marks the review as closed.
 */
#include "vocab/Review.h"

#include "vocab/Kana.h"
#include "vocab/Options.h"
#include "vocab/ReviewOptions.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Button.h"
#include "controls/ExerciseCounter.h"
#include "controls/MyMessageBox.h"
#include "controls/Panes.h"
#include "controls/SpeakerButton.h"

#include "platform/audio/PlaySound.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <vector>

namespace {

// Steps share the numbering of kSoundOrderChoices: 1, 3 and 5 go with the word, pronunciation and
// meaning, and 2, 4 and 6 come after them. A step past 6 means that the card is finished.
inline constexpr int kLastStep = 6;
inline constexpr int kDisplayHeight = 178;
// The meaning's box in the display.
inline constexpr int kMeaningTop = 124;
inline constexpr int kMeaningHeight = 52;

struct State {
    int mode { 0 };
    // Word numbers of the deck, a copy of its own, so changes to the learning list do not move the
    // cards. DropWord keeps it and count in step.
    std::vector<int> wordList;
    int count { 0 };
    int index { 0 };
    WordRecord texts {};
    int hasSound { 0 };
    uint32_t soundDuration { 0 };
    int progressive { 0 };
    // Stays 1 without progressive display, so that StartCard shows the word and plays the sound at
    // once.
    int soundOrder { 1 };
    int step { 0 };
    // 1 shows the word, 2 adds the pronunciation, 3 adds the meaning; a higher value shows no
    // more.
    int partsShown { 0 };
    int width { 0 }, height { 0 };

    HWND window { nullptr };
    MemoryPane display;
    SpeakerButton* speaker { nullptr };
    ExerciseCounter* counter { nullptr };
    Button* listButton { nullptr };
    Button* previous { nullptr };
    Button* next { nullptr };
    Button* close { nullptr };
};

State g_review;

// Reads the current card's texts, playing its sound when asked.
void ReadCard(int play)
{
    State& s = g_review;
    // Cleared first, so that a card without a sound cannot keep the duration of the card before
    // it.
    s.soundDuration = 0;
    WordRecord* r = LoadWordRecord(s.wordList[s.index], play, &s.soundDuration);
    // A record that cannot be loaded gives a blank card without sound; the deck keeps its place.
    s.texts = r ? *r : WordRecord {};
    s.hasSound = r ? CurrentWordHasSound() : 0;
    KeepChosenForm(s.texts.fields[0]);
    // ReviewStart reads the first card before the speaker button exists, and enables the button
    // itself later.
    if (s.speaker)
        SpeakerButtonEnable(s.speaker, s.hasSound);
}

// A card starts as the option says: the sound at load for "First" and
// "With Word" (and always without progressive display).
int StartCard()
{
    State& s = g_review;
    s.step = 0;
    const int play = s.progressive == 0 || s.soundOrder <= 1 ? 1 : 0;
    // Order 0 plays the sound over an empty card, so the word is held back until the first
    // advance. For any other order the word is already there and step 1 is done.
    if (s.soundOrder > 0) {
        s.partsShown = 1;
        s.step = 1;
    } else {
        s.partsShown = 0;
    }
    return play;
}

bool Shows(int part) { return g_review.progressive == 0 || g_review.partsShown >= part; }

// Tries font sizes from 34 down to 15 until the word fits on one line. If even 15 is too wide, it
// wraps the word at size 15 instead.
void DrawWord(HDC dc)
{
    State& s = g_review;
    const int set = GetCharacterSet();
    const WCHAR* word = s.texts.fields[0];
    const int room = s.width - 35;
    int height = -34;
    for (;;) {
        // The font lives for one pass only, so the size that fits is created again below for the
        // drawing.
        ScopedFont font(dc, -height, ChineseFace(set), 1, ChineseCharset(set));
        if (TextWidth(dc, word) <= room)
            break;
        if (++height > -15)
            break;
    }
    SetTextColor(dc, 0xc60000);
    // Reached only when size 15 failed too: the last increment takes height from -15 to -14.
    if (height > -15) {
        ScopedFont font(dc, 15, ChineseFace(set), 1, ChineseCharset(set));
        RECT r { 5, 22, s.width - 15, 62 };
        DrawTextW(dc, word, -1, &r, DT_WORDBREAK);
        return;
    }
    ScopedFont font(dc, -height, ChineseFace(set), 1, ChineseCharset(set));
    // Centres the line in the box, which starts at 18 and is 40 high: size 34 gives 18 + (40 - 34)
    // / 2 = 21.
    DrawTextAt(dc, 5, 18 + (40 + height) / 2, word, 0xc60000);
}

// Redraws the whole display in memory and then invalidates the pane. Labels and empty boxes are
// drawn even for parts still hidden, so the layout does not move as a card is revealed.
void RenderDisplay()
{
    State& s = g_review;
    HDC dc = s.display.memoryDC;
    if (!dc)
        return;
    const int w = s.width - 20;
    DrawRuledBackground(dc, 0, 0, w, kDisplayHeight, 1);
    SetBkMode(dc, TRANSPARENT);
    DrawLabel(dc, 2, 4, u"Chinese Word:", 11, 2, 1);
    ClearAndDrawBevelAt(dc, 0, 18, w, 40, 1);
    if (Shows(1))
        DrawWord(dc);
    DrawLabel(dc, 2, 64, u"Pronunciation:", 11, 2, 1);
    ClearAndDrawBevelAt(dc, 0, 78, w, 26, 1);
    if (Shows(2)) {
        WCHAR romaji[kTranscriptionUnits];
        TranscribeKana(s.texts.fields[1], romaji, kTranscriptionUnits);
        const int set = GetCharacterSet();
        ScopedFont font(dc, 16, u"Arial", 1, ChineseCharset(set));
        DrawTextAt(dc, 5, 82, romaji, kDarkGrey);
    }
    SetTextColor(dc, kNavy);
    DrawLabel(dc, 2, 110, u"Meaning:", 11, 2, 1);
    ClearAndDrawBevelAt(dc, 0, kMeaningTop, w, kMeaningHeight, 1);
    if (Shows(3)) {
        ScopedFont font(dc, 12, u"Arial", 1);
        SetTextColor(dc, kNavy);
        // Whole lines only: as many as fit inside the box's bevel.
        TEXTMETRICW metrics {};
        GetTextMetricsW(dc, &metrics);
        // At least 1, because the metrics stay zero if the call fails and the height is a divisor
        // below.
        const int line = std::max(1, static_cast<int>(metrics.tmHeight));
        const int top = kMeaningTop + 5;
        const int room = kMeaningTop + kMeaningHeight - 2 - top;
        RECT r { 5, top, s.width - 35, top + room / line * line };
        DrawTextW(dc, s.texts.fields[2], -1, &r, DT_WORDBREAK);
    }
    MemoryPaneInvalidate(s.display);
}

void UpdateCounter()
{
    State& s = g_review;
    if (!s.counter)
        return;
    ExerciseCounterSetTotal(s.counter, s.count);
    // The index counts from 0 and the counter from 1; an emptied deck shows 0.
    ExerciseCounterSetCurrent(s.counter, s.count ? s.index + 1 : 0);
}

// Needs a non-empty deck, since it indexes wordList; its callers check count first.
void PlayAgain()
{
    State& s = g_review;
    if (s.speaker)
        SpeakerButtonSetPlaying(s.speaker, static_cast<int>(s.soundDuration));
    PlayWord(s.wordList[s.index]);
}

// Reveals the next part of the card when progressive display is on and to_next_word is 0;
// otherwise moves to the next card, or beeps at the last one.
void ReviewAdvance(int to_next_word)
{
    State& s = g_review;
    if (s.count == 0)
        return;
    if (s.progressive == 1 && to_next_word == 0) {
        // The first increment lands on a possible sound step, the second on the next part. With
        // order 2 the steps run 1, 2 (sound), 4 (pronunciation), 6 (meaning), and then 8, which
        // leaves the card. With order 3 they run 1, 3 (pronunciation and sound), 5, 7.
        ++s.step;
        if (s.step != s.soundOrder) {
            ++s.partsShown;
            ++s.step;
            if (s.step == s.soundOrder && s.hasSound)
                PlayAgain();
        } else if (s.hasSound) {
            PlayAgain();
        } else {
            // The sound's own step has nothing to play: go straight on.
            SendMessageW(s.window, WM_KEYUP, VK_DOWN, 0);
            return;
        }
        // The right key's handler ignores the last card, so a finished last card simply stays on
        // display.
        if (s.step > kLastStep)
            SendMessageW(s.window, WM_KEYUP, VK_RIGHT, 0);
        else
            RenderDisplay();
        return;
    }
    if (s.index + 1 >= s.count) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    ButtonEnable(s.previous, 1);
    ++s.index;
    ReadCard(StartCard());
    RenderDisplay();
    if (s.index + 1 >= s.count)
        ButtonEnable(s.next, 0);
    UpdateCounter();
}

void ReviewOnPrevious()
{
    State& s = g_review;
    if (s.index <= 0)
        return;
    ButtonEnable(s.next, 1);
    // Goes back a whole card even in progressive display, and StartCard hides its later parts
    // again.
    --s.index;
    ReadCard(StartCard());
    RenderDisplay();
    if (s.index == 0)
        ButtonEnable(s.previous, 0);
    UpdateCounter();
}

void ReviewOnNext() { ReviewAdvance(0); }

void ReviewOnClose() { ReviewClose(); }

void ReviewOnSpeaker()
{
    State& s = g_review;
    if (s.count == 0)
        return;
    if (s.speaker)
        SpeakerButtonEnable(s.speaker, s.hasSound);
    if (s.hasSound)
        PlayAgain();
}

void DropWord()
{
    State& s = g_review;
    MyMessageBoxShow(GetMainWindow(),
        u"The selected word has been marked as completed and dropped from the Learning List.\n\nTo add it back to the "
        u"Learning List use the 'Review Completed Words' task.",
        kMessageBoxInfo, -1);
    // Takes the word number from the deck, so it must come before the erase.
    RemoveFromLearningList(s.wordList[s.index]);
    s.wordList.erase(s.wordList.begin() + s.index);
    // Shows the card before the dropped one, or the one after it when the first card was dropped:
    // dropping index 2 of 5 leaves index 1 of 4.
    if (s.index > 0)
        --s.index;
    --s.count;
    if (s.count == 0) {
        ButtonEnable(s.next, 0);
        ButtonEnable(s.previous, 0);
        ButtonEnable(s.listButton, 0);
        if (s.speaker)
            SpeakerButtonEnable(s.speaker, 0);
        // With no card left, the sound flag and texts are cleared by hand, as ReadCard would index
        // an empty deck.
        s.hasSound = 0;
        s.texts = WordRecord {};
        UpdateCounter();
        RenderDisplay();
        return;
    }
    ReadCard(1);
    UpdateCounter();
    ButtonEnable(s.next, s.index + 1 < s.count ? 1 : 0);
    ButtonEnable(s.previous, s.index > 0 ? 1 : 0);
    RenderDisplay();
}

void AddToList()
{
    State& s = g_review;
    const int word = s.wordList[s.index];
    // Nonzero means that the word was not added, and only then is the learner asked about the
    // scores. A newly added word goes straight on to the reset.
    if (AddToLearningList(word) != 0) {
        int answer = MyMessageBoxShow(s.window,
            u"This Word is already in the Learning List.\n\nWould you like to reset all exercise scores?",
            kMessageBoxQuestion, -1);
        if (AnswerOf(answer) != kAnswerYes)
            return;
    }
    // Serves as the reset here: it clears the completed mark and all exercise counters, and saves.
    ScoreWrongAnswer(word);
}

void ReviewOnListButton()
{
    State& s = g_review;
    if (!s.window || s.count == 0)
        return;
    if (s.mode == kReviewLearningList)
        DropWord();
    else
        AddToList();
    // Both branches can change the scores and the learning list, so the figures shown elsewhere
    // are brought up to date.
    RefreshStatsFromScores();
    ExercisesToDoRefresh();
}

// Besides real keys, this takes the key messages that ReviewAdvance sends itself. Right skips the
// hidden parts of a card, while down reveals them one at a time.
LRESULT ReviewWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    State& s = g_review;
    switch (message) {
    case WM_PAINT:
        return PaintRuledWindow(window);
    case WM_KEYUP:
        if (window != s.window || s.count == 0)
            return 0;
        switch (wparam) {
        case VK_LEFT:
            if (s.index > 0)
                ReviewOnPrevious();
            break;
        case VK_UP:
            if (s.hasSound && s.speaker && !SpeakerButtonIsPlaying(s.speaker))
                PlayAgain();
            break;
        case VK_RIGHT:
            if (s.index + 1 < s.count)
                ReviewAdvance(1);
            break;
        case VK_DOWN:
            ReviewAdvance(0);
            break;
        default:
            break;
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// Fills the list for a mode and returns false when it is empty, which is also the result for an
// unknown mode. The learning list's count is -1 without loaded scores, hence the tests for more
// than 0.
bool CopyModeList(int mode, std::vector<int>& list)
{
    list.clear();
    if (mode == kReviewLearningList) {
        const int n = GetLearningListCount();
        if (n > 0)
            list.assign(GetLearningList(), GetLearningList() + n);
    } else if (mode == kReviewCompletedWords) {
        const int n = GetCompletedCount();
        if (n > 0) {
            list.resize(n);
            // The count kept in the file may disagree with the scores: only the words found are shown.
            list.resize(ListCompletedWords(list.data(), n));
        }
    } else if (mode == kReviewAllWords) {
        for (int w = 0; w < GetWordCount(); ++w)
            list.push_back(w);
    }
    return !list.empty();
}

}

int ReviewStart(HWND parent, int mode)
{
    State& s = g_review;
    if (GetAppMode() == 3 || GetAppMode() == 4 || s.window)
        return 0;
    std::vector<int> list;
    // The list is checked before the state is reset or a window made, so an empty mode leaves
    // nothing to undo.
    if (!CopyModeList(mode, list))
        return 0;
    s = State {};
    s.mode = mode;
    s.wordList = std::move(list);
    s.count = static_cast<int>(s.wordList.size());
    RegisterPaneClass(u"ReviewDisplayWindow", PaneWndProc, IDC_ARROW);
    s.window = CreatePopupOverMainWindow(u"ReviewWindow", ReviewWndProc, WS_POPUP | WS_SYSMENU, parent, &s.width, &s.height);
    if (!s.window) {
        s = State {};
        return 0;
    }
    s.progressive = GetReviewProgressive();
    s.soundOrder = s.progressive == 1 ? GetReviewSoundOrder() : 1;
    // The two options must be in place by now, since StartCard chooses the first step and the
    // sound from them.
    ReadCard(StartCard());

    RECT r {};
    GetWindowRect(s.window, &r);
    MemoryPaneCreate(s.display, u"ReviewDisplayWindow", s.window, 10, 4, s.width - 20, kDisplayHeight, WS_CHILD);
    s.speaker = new SpeakerButton;
    SpeakerButtonCreate(s.speaker, s.display.window, s.width - 41, 1, nullptr, ReviewOnSpeaker);
    s.counter = new ExerciseCounter;
    ExerciseCounterCreate(s.counter, s.window, 10, 188, s.width - 120, 45, s.count, 0);
    s.listButton = MakeWindowButton(s.window, s.width - 102, 211,
        mode == kReviewLearningList ? u"Drop Word" : u"Add to List", ReviewOnListButton, nullptr);
    // The row of buttons stands by the main window's screen bottom, as on the device.
    const int yb = r.bottom - 53 + ((r.right - 50) % 2 != 0 ? 1 : 0);
    s.previous = MakeWindowButton(s.window, 8, yb, u"Previous", ReviewOnPrevious,
        u"Click to display previous Word in Learning List");
    s.next = MakeWindowButton(s.window, 93, yb, u"Next", ReviewOnNext, u"Click to display next Word in Learning List");
    s.close = MakeWindowButton(s.window, r.right - 70, yb, u"Close", ReviewOnClose, nullptr);
    RenderDisplay();
    ShowWindow(s.display.window, SW_SHOW);
    UpdateCounter();
    ButtonEnable(s.previous, 0);
    ButtonEnable(s.next, s.count > 1 ? 1 : 0);
    SpeakerButtonEnable(s.speaker, s.hasSound);
    UpdateWindow(s.window);
    ShowWindow(s.window, SW_SHOW);
    SetFocus(s.window);
    return 1;
}

void ReviewClose()
{
    State& s = g_review;
    if (!s.window)
        return;
    // Hidden first, so the controls are not seen vanishing one by one.
    ShowWindow(s.window, SW_HIDE);
    DestroyRecord(s.counter, ExerciseCounterDestroy);
    DestroyWindowButton(s.listButton);
    DestroyWindowButton(s.close);
    // The speaker button sits in the display pane's window, so it goes before the pane.
    DestroyRecord(s.speaker, SpeakerButtonDestroy);
    DestroyWindowButton(s.previous);
    DestroyWindowButton(s.next);
    MemoryPaneDestroy(s.display);
    HWND window = s.window;
    // Emptied before DestroyWindow, so messages sent during the destruction find no open review.
    s = State {};
    DestroyWindow(window);
    RestoreAppMode();
}

bool GetReviewView(ReviewView* view)
{
    const State& s = g_review;
    if (!s.window)
        return false;
    *view = ReviewView { s.window, s.display.window, s.mode, s.count, s.index,
        s.count ? s.wordList[s.index] : -1, s.step, s.partsShown, s.hasSound };
    return true;
}
