#include "vocab/MultipleChoice.h"

#include "vocab/Distractors.h"
#include "vocab/Options.h"
#include "vocab/Panes.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Button.h"
#include "controls/ExerciseCounter.h"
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
inline constexpr UINT kAutoprogressMs = 1500;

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
    std::vector<int> wordList;
    int count { 0 };
    int position { 0 };
    int answerWord { -1 };
    int answerRow { 0 };
    WCHAR answerText[kWordFieldUnits] {};
    WCHAR prompt[kWordFieldUnits] {};
    int rowWords[kChoiceRows] {};
    WCHAR rowTexts[kChoiceRows][kWordFieldUnits] {};
    int cut[kChoiceRows] {};
    RECT markers[kChoiceRows] {};
    int feedback { -1 };
    int firstAttempt { 1 };
    int highlighted { -1 };
    int penDown { 0 };
    int markerState { kMarkerIdle };
    HWND popup { nullptr };
    int popupRow { -1 };
    uint32_t soundDuration { 0 };

    HWND window { nullptr };
    int width { 0 }, height { 0 };
    MemoryPane choice;
    MemoryPane feedbackLine;
    HDC bulletsDC { nullptr }, markerDC { nullptr };
    HBITMAP bullets { nullptr }, marker { nullptr };
    Button* next { nullptr };
    Button* answer { nullptr };
    Button* close { nullptr };
    Button* playSound { nullptr };
    FrameWindow* frame { nullptr };
    ExerciseCounter* counter { nullptr };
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
        if (s.feedback <= 0)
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
        if (s.feedback > 0)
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

void RepaintFeedback(int e)
{
    RenderFeedback(e);
    MemoryPaneInvalidate(g_state[e].feedbackLine);
}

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
    s.firstAttempt = 1;
    s.highlighted = -1;
    s.penDown = 0;
    ButtonEnable(s.next, 1);
    ButtonEnable(s.answer, 1);
    for (RECT& m : s.markers)
        m = RECT {};
    s.markerState = kMarkerIdle;
    ClosePopup(e);

    s.position = position;
    s.answerWord = s.wordList[position];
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
    int found = ChooseDistractors(e, s.answerWord, s.wordList.data(), s.count, GetLearningListCount(), GetWordCount(),
        distractors);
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
    RepaintFeedback(e);
    if (s.counter)
        ExerciseCounterSetCurrent(s.counter, position + 1);
    if (position + 1 >= s.count)
        ButtonEnable(s.next, 0);
}

template<int E>
void TimerProc(HWND window, UINT, UINT_PTR id, DWORD);

void RenderFeedback(int e)
{
    State& s = g_state[e];
    HDC dc = s.feedbackLine.memoryDC;
    if (!dc)
        return;
    DrawRuledBackground(dc, 0, 0, 205, 14, 1);
    LinePart parts[kMaxLineParts] {};
    int count = 1;
    switch (s.feedback) {
    case -1:
        parts[0] = { 0, u"Select the matching meaning...", kGrey };
        break;
    case 0:
        parts[0] = { 0, u"Incorrect... try again.", 0x0000c0 };
        break;
    case 1:
        parts[0] = { 0, u"Correct!", kBrightBlue };
        parts[1] = { 58, u"Autoprogressing...", kBlue };
        count = 2;
        break;
    case 2:
        parts[0] = { 0, u"Correct!", kBrightBlue };
        parts[1] = { 62, u"Exercise Complete.", kBlue };
        count = 2;
        break;
    case 3:
        parts[0] = { 0, u"Click 'Next' to proceed.", kBlue };
        break;
    default:
        parts[0] = { 0, kParams[e].doneText, kBlue };
        break;
    }
    DrawFittedLine(dc, 0, u"Tahoma", 12, 1, parts, count, 205);
    if (s.feedback == 1) {
        static constexpr TIMERPROC procs[3] = { TimerProc<0>, TimerProc<1>, TimerProc<2> };
        if (HWND line = s.feedbackLine.window)
            SetTimer(line, reinterpret_cast<UINT_PTR>(line), kAutoprogressMs, procs[e]);
    }
}

void KillAutoprogress(int e)
{
    if (HWND line = g_state[e].feedbackLine.window)
        KillTimer(line, reinterpret_cast<UINT_PTR>(line));
}

void Evaluate(int e)
{
    State& s = g_state[e];
    if (s.feedback > 0)
        return;
    if (s.highlighted >= 0 && s.highlighted == s.answerRow) {
        if (s.position + 1 < s.count) {
            PlayUiSound(7);
            s.feedback = 1;
        } else {
            PlayUiSound(1);
            s.feedback = 2;
        }
        // The exercise always moves on by itself.
        ButtonEnable(s.next, 0);
        if (s.firstAttempt == 1)
            ScoreRightAnswer(s.answerWord, e);
        ButtonEnable(s.answer, 0);
        s.firstAttempt = 0;
        RepaintFeedback(e);
        return;
    }
    PlayUiSound(0);
    s.feedback = 0;
    ScoreWrongAnswer(s.answerWord);
    s.firstAttempt = 0;
    RepaintFeedback(e);
}

void OnNext(int e)
{
    State& s = g_state[e];
    KillAutoprogress(e);
    if (!s.window || s.position + 1 >= s.count)
        return;
    s.feedback = -1;
    ShowQuestion(e, s.position + 1);
}

void OnAnswer(int e)
{
    State& s = g_state[e];
    if (s.feedback > 0)
        return;
    ButtonEnable(s.answer, 0);
    s.feedback = s.position + 1 < s.count ? 3 : 4;
    s.firstAttempt = 0;
    RenderChoices(e);
    RepaintFeedback(e);
}

void PlayCurrent(int e)
{
    State& s = g_state[e];
    if (s.speaker)
        SpeakerButtonSetPlaying(s.speaker, static_cast<int>(s.soundDuration));
    PlayWord(s.wordList[s.position]);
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

void SelectPen(int e, UINT message, int x, int y)
{
    State& s = g_state[e];
    const int row = y >= 0 ? y / kRowHeight : -1;
    int marker = -1;
    switch (message) {
    case WM_LBUTTONDOWN:
        if (s.feedback > 0)
            return;
        if (InMarker(s, x, y, &marker)) {
            s.markerState = marker + 1;
            RenderChoices(e);
            return;
        }
        if (x > 192)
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
        if (s.feedback > 0 || !s.penDown)
            return;
        if (InMarker(s, x, y, &marker)) {
            s.markerState = marker + 1;
            RenderChoices(e);
            return;
        }
        if (x > 192)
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
    HBRUSH brush = CreateSolidBrush(0xd7ffff);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x808080);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    RoundRect(dc, 1, 1, 184, 88, 14, 14);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
    SetBkMode(dc, TRANSPARENT);
    const LinePart title { 7, u"Full meaning of selected choice:", 0xa4a4a4 };
    DrawFittedLine(dc, 5, u"Tahoma", 10, 0, &title, 1, 180);
    {
        ScopedFont font(dc, 12, u"Tahoma", 1);
        SetTextColor(dc, kBrightBlue);
        RECT r { 7, 18, 172, 70 };
        const WCHAR* text = s.popupRow >= 0 && s.popupRow < kChoiceRows ? s.rowTexts[s.popupRow] : u"";
        DrawTextW(dc, text, -1, &r, DT_WORDBREAK);
    }
    const LinePart back { 7, u"Click here to return to multichoice", kGrey };
    DrawFittedLine(dc, 75, u"Tahoma", 9, 0, &back, 1, 180);
}

int KindOfWindow(HWND window)
{
    for (int e = 0; e < 3; ++e) {
        const State& s = g_state[e];
        if (window && (window == s.window || window == s.choice.window || window == s.feedbackLine.window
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
    RegisterPaneClass(kParams[e].popupClass, PopupProc, IDC_HAND, CS_HREDRAW | CS_VREDRAW);
    s.popupRow = row;
    s.popup = CreateWindowExW(0, kParams[e].popupClass, u"", WS_CHILD | WS_VISIBLE, 19, 1, 189, 90, s.choice.window,
        nullptr, GetAppInstance(), nullptr);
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

LRESULT FeedbackProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_LBUTTONUP)
        return 0;
    return PaneWndProc(window, message, wparam, lparam);
}

LRESULT ExerciseWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        const int e = KindOfWindow(window);
        PaintRuledWindow(window, e >= 0 && !IsListening(e) ? u"Multiple Choice Word:" : nullptr, 13, 6);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

template<int E>
void TimerProc(HWND window, UINT, UINT_PTR id, DWORD)
{
    OnNext(E);
    KillTimer(window, id);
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

void Close(int e)
{
    State& s = g_state[e];
    if (!s.window)
        return;
    KillAutoprogress(e);
    ShowWindow(s.window, SW_HIDE);
    PumpMessages();
    AdvanceLearningList();
    ClosePopup(e);
    DestroyWindowButton(s.answer);
    DestroyWindowButton(s.next);
    DestroyWindowButton(s.close);
    DestroyWindowButton(s.playSound);
    DestroyRecord(s.speaker, SpeakerButtonDestroy);
    DestroyRecord(s.display, UnicodeDisplayDestroy);
    DestroyRecord(s.counter, ExerciseCounterDestroy);
    MemoryPaneDestroy(s.choice);
    MemoryPaneDestroy(s.feedbackLine);
    DestroyRecord(s.frame, FrameWindowDestroy);
    DestroyPicture(s.bulletsDC, s.bullets);
    DestroyPicture(s.markerDC, s.marker);
    HWND window = s.window;
    s = State {};
    DestroyWindow(window);
    RestoreAppMode();
}

void CreateControls(int e)
{
    State& s = g_state[e];
    const Callbacks& c = kCallbacks[e];
    if (IsListening(e)) {
        s.playSound = MakeWindowButton(s.window, 71, 25, u"Play Sound", c.playSound, u"Click to play sound");
    } else {
        s.display = new UnicodeDisplay;
        UnicodeDisplayCreate(s.display, s.window, 10, 22, 220, 40, u"", e == kExerciseWordMC ? 1 : 0,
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
        SpeakerButtonCreate(s.speaker, s.window, s.width - 31, 7, nullptr, c.speaker);
    }
    s.frame = new FrameWindow;
    FrameWindowCreate(s.frame, s.window, 10, 84, 220, 97, nullptr, nullptr, nullptr);
    MemoryPaneCreate(s.choice, kParams[e].selectClass, s.frame->window, 8, 3, 208, 90);
    MemoryPaneCreate(s.feedbackLine, kParams[e].feedbackClass, s.window, 13, 66, 205, 14);
    s.answer = MakeWindowButton(s.window, 10, 239, u"Answer", c.answer, u"Click to show meaning for this kanji");
    s.next = MakeWindowButton(s.window, 90, 239, u"Next", c.next, u"Click to proceed to next Word");
    s.close = MakeWindowButton(s.window, 170, 239, u"Close", c.close, u"Click to close this exercise");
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
            s.wordList.push_back(w);
    s.count = static_cast<int>(s.wordList.size());
    if (s.count == 0) {
        MyMessageBoxShow(GetMainWindow(), kParams[e].emptyMessage, kMessageBoxInfo, -1);
        return false;
    }
    return true;
}

int Start(int e)
{
    State& s = g_state[e];
    // One window of each kind: a second start while it is open is refused.
    if (s.window)
        return 0;
    if (GetLearningListCount() <= 0)
        return 0;
    if (GetWordCount() < 5) {
        MyMessageBoxShow(GetMainWindow(), u"This exercise can not be attempted with fewer than five words in the WordfFile.",
            kMessageBoxInfo, -1);
        return 0;
    }
    s = State {};
    RegisterPaneClass(kParams[e].windowClass, ExerciseWndProc, IDC_ARROW, CS_HREDRAW | CS_VREDRAW);
    RegisterPaneClass(kParams[e].selectClass, SelectProc, IDC_HAND);
    RegisterPaneClass(kParams[e].feedbackClass, FeedbackProc, IDC_ARROW);
    s.window = CreatePopupOverMainWindow(kParams[e].windowClass, GetMainWindow(), WS_POPUP | WS_SYSMENU, &s.width,
        &s.height);
    if (!s.window)
        return 0;
    s.marker = LoadLibraryBitmap(GetModuleHandleW(u"ag.dll"), kMoreMarkerBitmap);
    s.markerDC = MakeSharedDC(s.window, s.marker);
    s.bullets = LoadLibraryBitmap(GetModuleHandleW(u"picmain.dll"), kBulletsBitmap);
    s.bulletsDC = MakeSharedDC(s.window, s.bullets);
    CreateControls(e);
    if (!BuildWordList(e)) {
        Close(e);
        return 0;
    }
    for (int k = 0; k < 3 * s.count; ++k) {
        int i = rand() % s.count;
        int j = rand() % s.count;
        std::swap(s.wordList[i], s.wordList[j]);
    }
    s.counter = new ExerciseCounter;
    ExerciseCounterCreate(s.counter, s.window, 10, 188, 214, 45, s.count, 1);
    s.feedback = -1;
    ShowQuestion(e, 0);
    UpdateWindow(s.window);
    ShowWindow(s.window, SW_SHOW);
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
    if (exercise < 0 || exercise > 2 || !g_state[exercise].window)
        return false;
    const State& s = g_state[exercise];
    *view = MultipleChoiceView { s.window, s.choice.window, s.popup, s.count, s.position, s.answerWord, s.answerRow,
        s.feedback, {}, {} };
    std::copy(std::begin(s.rowWords), std::end(s.rowWords), view->rowWords);
    std::copy(std::begin(s.cut), std::end(s.cut), view->cut);
    return true;
}
