#include "vocab/MultipleChoice.h"

#include "vocab/Distractors.h"
#include "vocab/Options.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Button.h"
#include "controls/Exercise.h"
#include "controls/FrameWindow.h"
#include "controls/MyMessageBox.h"
#include "controls/SpeakerButton.h"
#include "controls/UnicodeDisplay.h"

#include "platform/core/crt.h"
#include "platform/core/wtext.h"

#include <algorithm>
#include <vector>

namespace {

inline constexpr int kBulletsBitmap = 16000; // IDB_CHOICE_BULLETS, picmain.dll
inline constexpr int kMoreMarkerBitmap = 7101; // IDB_CHOICE_MORE_MARKER, ag.dll
inline constexpr int kRowHeight = 18;
inline constexpr int kMarkerIdle = 255;
inline constexpr int kMarkerIgnoreUp = -255;

struct Params {
    const WCHAR* windowClass;
    const WCHAR* selectClass;
    const WCHAR* feedbackClass;
    const WCHAR* popupClass;
    const WCHAR* emptyMessage;
    const WCHAR* doneText;
};

const WCHAR* const kSameEmptyMessage
    = u"All Word in the Learning List have been successfully answered in this multiple choice exercise.";

// Indexed by the exercise's score counter.
const Params kParams[3] = {
    { u"WordWordMCWindow", u"WORDMC_Select", u"WordMC_Feedback", u"WordWordMC_PopupWindow", kSameEmptyMessage,
        u"All words have been completed." },
    { u"MeaningMCWindow", u"MEANINGMC_Select", u"MeaningMC_Feedback", u"MeaningMC_PopupWindow", kSameEmptyMessage,
        u"All words have been completed." },
    { u"ListeningMCWindow", u"LISTENINGMC_Select", u"ListeningMC_Feedback", u"ListeningMC_PopupWindow",
        u"All Words with sound in the Learning List have been successfully answered in the listening choice exercise.",
        u"All hanzi have been completed." },
};

struct State {
    Exercise run;
    int answerWord { -1 };
    int answerRow { 0 };
    WCHAR answerText[kWordFieldUnits] {};
    WCHAR prompt[kWordFieldUnits] {};
    int rowWords[kChoiceRows] {};
    WCHAR rowTexts[kChoiceRows][kWordFieldUnits] {};
    int cut[kChoiceRows] {};
    RECT markers[kChoiceRows] {};
    int highlighted { -1 };
    int penDown { 0 };
    int markerState { kMarkerIdle };
    HWND popup { nullptr };
    int popupRow { -1 };
    uint32_t soundDuration { 0 };

    int width { 0 }, height { 0 };
    MemoryPane choice;
    HDC bulletsDC { nullptr }, markerDC { nullptr };
    HBITMAP bullets { nullptr }, marker { nullptr };
    Button* playSound { nullptr };
    FrameWindow* frame { nullptr };
    UnicodeDisplay* display { nullptr };
    SpeakerButton* speaker { nullptr };
};

State g_state[3];

bool IsListening(int e) { return e == kExerciseListeningMC; }
// Meaning MC asks with the meaning and offers words; the others offer meanings.
bool RowsAreWords(int e) { return e == kExerciseMeaningMC; }

void CopyField(WCHAR* to, const WCHAR* from) { platform::wcopy(to, kWordFieldUnits, from); }

// The row's text, cut to the row's width when longer than five units.
int FitChoice(HDC dc, WCHAR* buffer, const WCHAR* text)
{
    CopyField(buffer, text);
    if (platform::wlen(buffer) <= 5)
        return 0;
    ScopedFont font(dc, 14, u"Tahoma", 0);
    return FitTextToWidth(dc, 168, buffer);
}

void RenderChoices(int e)
{
    State& s = g_state[e];
    HDC dc = s.choice.memoryDC;
    if (!dc)
        return;
    PatBlt(dc, 0, 0, 208, 90, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
    const bool words = RowsAreWords(e);
    const int set = GetCharacterSet();
    for (int r = 0; r < kChoiceRows; ++r) {
        WCHAR fitted[kWordFieldUnits];
        s.cut[r] = FitChoice(dc, fitted, s.rowTexts[r]);
        COLORREF colour;
        if (s.run.state <= 0)
            colour = r == s.highlighted ? kBrightBlue : kNavy;
        else
            colour = r == s.answerRow ? kBrightBlue : kLightGrey;
        int o = r == s.highlighted && s.penDown ? 1 : 0;
        if (words) {
            ScopedFont font(dc, 14, ChineseFace(set), 0, ChineseCharset(set));
            DrawTextAt(dc, 22 + o, kRowHeight * r + 3 + o, fitted, colour);
        } else {
            ScopedFont font(dc, 14, u"Tahoma", 0);
            DrawTextAt(dc, 22 + o, kRowHeight * r + o, fitted, colour);
        }
        s.markers[r] = RECT {};
        if (s.cut[r]) {
            s.markers[r] = RECT { 192, kRowHeight * r + 7, 200, kRowHeight * r + 15 };
            int cell = s.markerState == r + 1 ? 3 : 2;
            if (s.markerDC)
                BitBlt(dc, 192, kRowHeight * r + 7, 9, 8, s.markerDC, 9 * cell, 0, SRCCOPY);
        }
        int bullet;
        if (s.run.state > 0)
            bullet = 3;
        else if (s.highlighted < 0)
            bullet = 0;
        else
            bullet = r == s.highlighted ? 2 : 1;
        if (s.bulletsDC)
            BitBlt(dc, 0, 2 + kRowHeight * r, 17, 16, s.bulletsDC, 17 * bullet, 0, SRCCOPY);
    }
    MemoryPaneInvalidate(s.choice);
}

void RenderFeedback(int e);

void ClosePopup(int e)
{
    State& s = g_state[e];
    if (s.popup) {
        HWND popup = s.popup;
        s.popup = nullptr;
        DestroyWindow(popup);
    }
}

// Loads the word's texts; the word field comes back cut to the character set.
bool ReadWord(int word, int play, uint32_t* duration, WordRecord& out)
{
    WordRecord* r = LoadWordRecord(word, play, duration);
    if (!r) {
        out = WordRecord {};
        return false;
    }
    out = *r;
    KeepChosenForm(out.fields[0]);
    return true;
}

void ShowQuestion(int e, int position)
{
    State& s = g_state[e];
    s.run.firstTry = 1;
    s.highlighted = -1;
    s.penDown = 0;
    for (RECT& m : s.markers)
        m = RECT {};
    s.markerState = kMarkerIdle;
    ClosePopup(e);

    s.run.index = position;
    s.answerWord = ExerciseItem(s.run);
    WordRecord answer;
    s.soundDuration = 0;
    if (IsListening(e))
        ReadWord(s.answerWord, 1, nullptr, answer);
    else
        ReadWord(s.answerWord, 0, &s.soundDuration, answer);
    const int has_sound = CurrentWordHasSound();
    CopyField(s.answerText, RowsAreWords(e) ? answer.fields[0] : answer.fields[2]);
    CopyField(s.prompt, RowsAreWords(e) ? answer.fields[2] : answer.fields[0]);
    if (s.display)
        UnicodeDisplaySetText(s.display, s.prompt);
    // A word without a sound has nothing to play: its speaker is off.
    if (s.speaker)
        SpeakerButtonEnable(s.speaker, has_sound);

    int distractors[kDistractorCount] = { -1, -1, -1, -1 };
    int found = ChooseDistractors(e, s.answerWord, s.run.items.data(), ExerciseCount(s.run), GetLearningListCount(),
        GetWordCount(), distractors);
    s.answerRow = OrderChoiceRows(s.answerWord, distractors, found, s.rowWords);
    for (int r = 0; r < kChoiceRows; ++r) {
        if (r == s.answerRow) {
            CopyField(s.rowTexts[r], s.answerText);
            continue;
        }
        s.rowTexts[r][0] = 0;
        WordRecord d;
        if (s.rowWords[r] >= 0 && ReadWord(s.rowWords[r], 0, nullptr, d))
            CopyField(s.rowTexts[r], RowsAreWords(e) ? d.fields[0] : d.fields[2]);
    }
    RenderChoices(e);
    RenderFeedback(e);
    ExerciseShowItem(s.run);
}

void RenderFeedback(int e)
{
    State& s = g_state[e];
    const FeedbackTexts lines[] = {
        { { u"Select the matching meaning...", kGrey, 0, 0 } },
        { { u"Incorrect... try again.", kDarkRed, 0, 0 } },
        { kFeedbackCorrect, { u"Autoprogressing...", kBlue, 58, 0 } },
        { kFeedbackCorrect, { u"Exercise Complete.", kBlue, 62, 0 } },
        { { u"Click 'Next' to proceed.", kBlue, 0, 0 } },
        { { kParams[e].doneText, kBlue, 0, 0 } },
    };
    // The exercise always moves on by itself after a right answer.
    ExerciseShowFeedback(s.run, 12, lines, s.run.state == 1);
}

void Evaluate(int e)
{
    State& s = g_state[e];
    if (s.run.state > 0)
        return;
    if (s.highlighted >= 0 && s.highlighted == s.answerRow) {
        const bool first = ExerciseRightAnswer(s.run);
        ButtonEnable(s.run.next, 0);
        ButtonEnable(s.run.answer, 0);
        if (first)
            ScoreRightAnswer(s.answerWord, e);
    } else {
        ExerciseWrongAnswer(s.run);
        ScoreWrongAnswer(s.answerWord);
    }
    RenderFeedback(e);
}

void OnNext(int e)
{
    State& s = g_state[e];
    if (!ExerciseNextItem(s.run))
        return;
    s.run.state = -1;
    ShowQuestion(e, s.run.index);
}

void OnAnswer(int e)
{
    State& s = g_state[e];
    if (s.run.state > 0)
        return;
    ButtonEnable(s.run.answer, 0);
    s.run.state = ExerciseItemsLeft(s.run) ? 3 : 4;
    s.run.firstTry = 0;
    RenderChoices(e);
    RenderFeedback(e);
}

void PlayCurrent(int e)
{
    State& s = g_state[e];
    if (s.speaker)
        SpeakerButtonSetPlaying(s.speaker, static_cast<int>(s.soundDuration));
    PlayWord(ExerciseItem(s.run));
}

void Close(int e);

void ShowPopup(int e, int row);

bool InMarker(const State& s, int x, int y, int* row)
{
    POINT p { x, y };
    for (int r = 0; r < kChoiceRows; ++r)
        if (s.cut[r] && PtInRect(&s.markers[r], p)) {
            *row = r;
            return true;
        }
    return false;
}

// The pen on a row's marker lights it: true when it was on one.
bool LightMarker(int e, int x, int y)
{
    State& s = g_state[e];
    int marker = -1;
    if (!InMarker(s, x, y, &marker))
        return false;
    s.markerState = marker + 1;
    RenderChoices(e);
    return true;
}

void SelectPen(int e, UINT message, int x, int y)
{
    State& s = g_state[e];
    const int row = y >= 0 ? y / kRowHeight : -1;
    switch (message) {
    case WM_LBUTTONDOWN:
        if (s.run.state > 0 || LightMarker(e, x, y) || x > 192)
            return;
        SetCapture(s.choice.window);
        if (s.popup && s.popupRow != row)
            ClosePopup(e);
        s.penDown = 1;
        if (row != s.highlighted)
            s.highlighted = row >= 0 && row < kChoiceRows ? row : -1;
        RenderChoices(e);
        return;
    case WM_MOUSEMOVE:
        if (s.run.state > 0 || !s.penDown || LightMarker(e, x, y) || x > 192)
            return;
        if (row < 0 || row >= kChoiceRows) {
            ReleaseCapture();
            s.penDown = 0;
            s.highlighted = -1;
            RenderChoices(e);
            return;
        }
        if (s.popup && s.popupRow != row)
            ClosePopup(e);
        if (row != s.highlighted) {
            s.highlighted = row;
            RenderChoices(e);
        }
        return;
    case WM_LBUTTONUP:
        if (s.markerState == kMarkerIgnoreUp) {
            s.markerState = kMarkerIdle;
            return;
        }
        if (s.markerState > 0 && s.markerState != kMarkerIdle) {
            ShowPopup(e, s.markerState - 1);
            return;
        }
        if (x > 192)
            return;
        Evaluate(e);
        s.penDown = 0;
        RenderChoices(e);
        s.highlighted = -1;
        ReleaseCapture();
        return;
    default:
        return;
    }
}

void RenderPopup(int e, HDC dc)
{
    State& s = g_state[e];
    PatBlt(dc, 0, 0, 208, 90, WHITENESS);
    DrawFullTextNote(dc, s.popupRow >= 0 && s.popupRow < kChoiceRows ? s.rowTexts[s.popupRow] : u"", 18);
}

int KindOfWindow(HWND window)
{
    for (int e = 0; e < 3; ++e) {
        const State& s = g_state[e];
        if (window && (window == s.run.window || window == s.choice.window || window == s.run.feedback.pane.window
            || window == s.popup))
            return e;
    }
    return -1;
}

LRESULT PopupProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const int e = KindOfWindow(window);
    if (e < 0)
        return DefWindowProcW(window, message, wparam, lparam);
    State& s = g_state[e];
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RenderPopup(e, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (s.frame)
            FrameWindowSetActive(s.frame, 1);
        s.markerState = kMarkerIgnoreUp;
        ClosePopup(e);
        RenderChoices(e);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void ShowPopup(int e, int row)
{
    State& s = g_state[e];
    ClosePopup(e);
    s.markerState = 0;
    s.popupRow = row;
    s.popup = CreateChildWindow(kParams[e].popupClass, PopupProc, s.choice.window, 19, 1, 189, 90, IDC_HAND);
    RenderChoices(e);
    if (s.popup) {
        UpdateWindow(s.popup);
        ShowWindow(s.popup, SW_SHOW);
    }
}

LRESULT SelectProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const int e = KindOfWindow(window);
    if (e >= 0 && (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP)) {
        SelectPen(e, message, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    }
    return PaneWndProc(window, message, wparam, lparam);
}

void Free(int e);
template<int E> void FreeKind() { Free(E); }

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const int e = KindOfWindow(window);
    if (e < 0)
        return DefWindowProcW(window, message, wparam, lparam);
    static constexpr void (*frees[3])() = { FreeKind<0>, FreeKind<1>, FreeKind<2> };
    return ExerciseWndProc(g_state[e].run, window, message, wparam, lparam,
        IsListening(e) ? nullptr : u"Multiple Choice Word:", frees[e]);
}

template<int E> void OnNextButton() { OnNext(E); }
template<int E> void OnAnswerButton() { OnAnswer(E); }
template<int E> void OnCloseButton() { Close(E); }
template<int E> void OnPlaySoundButton() { PlayWord(g_state[E].answerWord); }
template<int E> void OnSpeakerReleased() { PlayCurrent(E); }

struct Callbacks {
    ButtonCallback next, answer, close, playSound;
    SpeakerCallback speaker;
};
const Callbacks kCallbacks[3] = {
    { OnNextButton<0>, OnAnswerButton<0>, OnCloseButton<0>, OnPlaySoundButton<0>, OnSpeakerReleased<0> },
    { OnNextButton<1>, OnAnswerButton<1>, OnCloseButton<1>, OnPlaySoundButton<1>, OnSpeakerReleased<1> },
    { OnNextButton<2>, OnAnswerButton<2>, OnCloseButton<2>, OnPlaySoundButton<2>, OnSpeakerReleased<2> },
};

void DestroyPicture(HDC& dc, HBITMAP& bitmap)
{
    if (dc)
        DeleteDC(dc);
    if (bitmap)
        DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
}

// What the window holds; also when it is destroyed from outside.
void Free(int e)
{
    State& s = g_state[e];
    ClosePopup(e);
    DestroyWindowButton(s.playSound);
    DestroyRecord(s.speaker, SpeakerButtonDestroy);
    DestroyRecord(s.display, UnicodeDisplayDestroy);
    MemoryPaneDestroy(s.choice);
    DestroyRecord(s.frame, FrameWindowDestroy);
    DestroyPicture(s.bulletsDC, s.bullets);
    DestroyPicture(s.markerDC, s.marker);
    ExerciseDestroy(s.run);
    s = State {};
}

void Close(int e)
{
    State& s = g_state[e];
    if (!s.run.window)
        return;
    ExerciseHide(s.run);
    AdvanceLearningList();
    Free(e);
    RestoreAppMode();
}

void CreateControls(int e)
{
    State& s = g_state[e];
    const Callbacks& c = kCallbacks[e];
    if (IsListening(e)) {
        s.playSound = MakeWindowButton(s.run.window, 71, 25, u"Play Sound", c.playSound, u"Click to play sound");
    } else {
        s.display = new UnicodeDisplay;
        UnicodeDisplayCreate(s.display, s.run.window, 10, 22, 220, 40, u"", e == kExerciseWordMC ? 1 : 0,
            e == kExerciseWordMC ? 3 : -2, e == kExerciseWordMC ? 2 : 6);
        if (e == kExerciseWordMC) {
            const int set = GetCharacterSet();
            UnicodeDisplaySetFaceName(s.display, ChineseFace(set));
            UnicodeDisplaySetCharSet(s.display, ChineseCharset(set));
            UnicodeDisplaySetFontHeight(s.display, -32);
        } else {
            UnicodeDisplaySetFaceName(s.display, u"Arial");
            UnicodeDisplaySetFontHeight(s.display, -31);
        }
        s.speaker = new SpeakerButton;
        SpeakerButtonCreate(s.speaker, s.run.window, s.width - 31, 7, nullptr, c.speaker);
    }
    s.frame = new FrameWindow;
    FrameWindowCreate(s.frame, s.run.window, 10, 84, 220, 97, nullptr, nullptr, nullptr);
    MemoryPaneCreate(s.choice, kParams[e].selectClass, s.frame->window, 8, 3, 208, 90);
    FeedbackLineCreate(s.run.feedback, kParams[e].feedbackClass, s.run.window, 13, 66, 205, 14, c.next);
    s.run.answer = MakeWindowButton(s.run.window, 10, 239, u"Answer", c.answer, u"Click to show meaning for this kanji");
    s.run.next = MakeWindowButton(s.run.window, 90, 239, u"Next", c.next, u"Click to proceed to next Word");
    s.run.close = MakeWindowButton(s.run.window, 170, 239, u"Close", c.close, u"Click to close this exercise");
}

// The learning-list words this exercise still asks, in list order.
bool BuildWordList(int e)
{
    State& s = g_state[e];
    const int* list = GetLearningList();
    const int n = GetLearningListCount();
    std::vector<int> with_sound;
    if (IsListening(e)) {
        for (int i = 0; i < n; ++i) {
            const int w = list[i];
            if (LoadWordRecord(w, 0, nullptr) && CurrentWordHasSound()) {
                with_sound.push_back(w);
            } else {
                // A word without a sound must not hold its progression back.
                ScoreRightAnswer(w, kExerciseListeningMC);
            }
        }
        if (with_sound.empty()) {
            MyMessageBoxShow(GetMainWindow(), u"No Words in the Learning List have sound.", kMessageBoxInfo, -1);
            return false;
        }
    } else {
        with_sound.assign(list, list + n);
    }
    for (int w : with_sound)
        if (const WordScore* score = GetWordScore(w); score && score->counters[e] == 0)
            s.run.items.push_back(w);
    return !ExerciseNothingToAsk(s.run, kParams[e].emptyMessage);
}

int Start(int e)
{
    State& s = g_state[e];
    // One window of each kind: a second start while it is open is refused.
    if (s.run.window)
        return 0;
    if (GetLearningListCount() <= 0)
        return 0;
    if (GetWordCount() < 5) {
        MyMessageBoxShow(GetMainWindow(), u"This exercise can not be attempted with fewer than five words in the WordfFile.",
            kMessageBoxInfo, -1);
        return 0;
    }
    s = State {};
    RegisterPaneClass(kParams[e].selectClass, SelectProc, IDC_HAND);
    s.run.window = CreatePopupOverMainWindow(kParams[e].windowClass, WindowProc, WS_POPUP | WS_SYSMENU, nullptr,
        &s.width, &s.height);
    if (!s.run.window)
        return 0;
    s.marker = LoadLibraryBitmap(GetModuleHandleW(u"ag.dll"), kMoreMarkerBitmap);
    s.markerDC = MakeSharedDC(s.run.window, s.marker);
    s.bullets = LoadLibraryBitmap(GetModuleHandleW(u"picmain.dll"), kBulletsBitmap);
    s.bulletsDC = MakeSharedDC(s.run.window, s.bullets);
    CreateControls(e);
    if (!BuildWordList(e)) {
        Close(e);
        return 0;
    }
    ShuffleItems(s.run.items, 3);
    ExerciseMakeCounter(s.run, 10, 188, 214, 45, 1);
    s.run.state = -1;
    ShowQuestion(e, 0);
    ExerciseShow(s.run);
    return 1;
}

}

int ListeningMCStart() { return Start(kExerciseListeningMC); }
int MeaningMCStart() { return Start(kExerciseMeaningMC); }
int WordMCStart() { return Start(kExerciseWordMC); }
void ListeningMCClose() { Close(kExerciseListeningMC); }
void MeaningMCClose() { Close(kExerciseMeaningMC); }
void WordMCClose() { Close(kExerciseWordMC); }

bool GetMultipleChoiceView(int exercise, MultipleChoiceView* view)
{
    if (exercise < 0 || exercise > 2 || !g_state[exercise].run.window)
        return false;
    const State& s = g_state[exercise];
    *view = MultipleChoiceView { s.run.window, s.choice.window, s.popup, ExerciseCount(s.run), s.run.index,
        s.answerWord, s.answerRow, s.run.state, {}, {} };
    std::copy(std::begin(s.rowWords), std::end(s.rowWords), view->rowWords);
    std::copy(std::begin(s.cut), std::end(s.cut), view->cut);
    return true;
}
