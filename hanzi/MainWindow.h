// The trainer's shell: start-up with one copy at a time, the main window with
// its learning list, statistics and details panels and six buttons, the menu
// bar with the exercise menu's state, and the Do-All sequence. The main window
// owns every other window of the trainer.
#pragma once

#include "platform/core/windef.h"
#include "platform/user/windows.h"

#include <cstdint>

inline constexpr WCHAR kMainWindowClass[] = u"KalvistoMainWindow";
inline constexpr WCHAR kMainWindowTitle[] = u"Kalvisto Chinese (Simplified)";

// Menu commands.
inline constexpr UINT kCommandAbout = 41001;
inline constexpr UINT kCommandHelp = 41003;
inline constexpr UINT kCommandExit = 42001;
inline constexpr UINT kCommandDoAll = 50000;
inline constexpr UINT kCommandStrokePractice = 50006;
inline constexpr UINT kCommandAutoprogress = 50008;
inline constexpr UINT kCommandResetDatabase = 50009;

// Exercise colours of the cells, by exercise type.
inline constexpr COLORREF kExerciseColours[5] = { 0x7878D2, 0x78D278, 0xD27878, 0x4C92FF, 0xEAEAB2 };

int InitInstance(HINSTANCE instance, int show);
void RegisterMainWindowClass(HINSTANCE instance, const WCHAR* class_name);
LRESULT MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// 1 to go on, 0 when the user chose to end.
int CheckScreenSize(HWND owner);
void CreateLearningListView(HWND parent, int x, int y, int width, int height);
void RefillLearningListView();
// Adds the row of the character (its number) and pumps pending messages.
void MainListAddCharacter(int character);
void MainListDeleteRow(int row);
void RemoveSelectedWords();
void ZeroSelectedScores();
void ShowCharacterDetails(int position);
void RefreshMainPanels(int active);
void SetExerciseMenuState(int type);
void DoAllExercises();
void EnableAboutMenu(int flag);
// The accelerators of the message loop: Ctrl+A asks for the About window;
// Ctrl+Q is left to the default handling. True when the message was used.
bool TranslateMainAccelerator(const MSG& msg);

// A record's text of that length cut to the width with "..".
void DrawFittedText(HDC dc, int x, int y, const WCHAR* text, int length, int width);
// The five exercise cells of a score record in a width x 16 strip at (x, y):
// a grey cell for each exercise done, its colour for each to do.
void DrawExerciseCells(HDC dc, int x, int y, int width, const std::int32_t* scores, bool shown);

// The main window's handle itself, for tests that stand in a window of their own.
HWND& MainWindowHandle();
// For tests and the windows that report back.
int GetDoAllState();
int GetOpenExerciseType();
HWND GetMainMenuBar();
int GetShownPosition();
