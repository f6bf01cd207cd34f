// The programs' own modal message box: caption bar, icon, word-wrapped text,
// OK or Yes and No, and optionally a "Do not show this warning again." tick
// remembered in an option slot. One box at a time: a second one asked for
// while a box is open is refused with -1.
#pragma once

#include "controls/Library.h"

inline constexpr int kMessageBoxInfo = 1;
inline constexpr int kMessageBoxQuestion = 2;
inline constexpr int kMessageBoxWithCheck = 10;

// What MyMessageBoxShow answers; kAnswerTicked is added when the box's tick
// was set, so AnswerOf tells the button whatever the tick.
inline constexpr int kAnswerRefused = -1; // no owner, or a box already open
inline constexpr int kAnswerClosed = 0; // the caption bar's close button
inline constexpr int kAnswerNo = 1;
inline constexpr int kAnswerYes = 2; // also OK
inline constexpr int kAnswerTicked = 10;
inline constexpr int AnswerOf(int answer) { return answer % kAnswerTicked; }

#if CONTROLS_DESKTOP
int MyMessageBoxShow(HWND owner, const WCHAR* text, int type);
#else
int MyMessageBoxShow(HWND owner, const WCHAR* text, int type, int option_slot);
void MyMessageBoxOnCheck(int context, int checked);
#endif
void MyMessageBoxClose();
void MyMessageBoxOnYes();
void MyMessageBoxOnNo();
LRESULT MyMessageBoxWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The open box's window and its text, or null; whether it has its answer
// already (it closes as its loop next looks).
HWND MyMessageBoxWindow();
const WCHAR* MyMessageBoxText();
bool MyMessageBoxAnswered();

#if CONTROLS_VOCAB
inline constexpr const WCHAR* kProductName = u"Lexiphon";
#elif CONTROLS_HANZI
inline constexpr const WCHAR* kProductName = u"Kalvisto Chinese";
#else
inline constexpr const WCHAR* kProductName = u"QORBA Installer";
#endif
