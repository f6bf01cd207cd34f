// The program's entry and its main window (the rest of its interface is in
// vocab/Shell.h, what the other windows call): the entry and the commands in
// vocab/Entry.cpp, the panels in vocab/MainPanels.cpp, the checks of the
// start in vocab/StartupChecks.cpp.
#pragma once

#include "controls/FontCheck.h"

#include "platform/core/windef.h"

#include <cstdint>

BOOL InitInstance(HINSTANCE instance, int show);
ATOM RegisterMainWindowClass(HINSTANCE instance, const WCHAR* class_name);
LRESULT MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void StartReview(int mode);
// "Add a WordFile" and "Find".
void AddWordFileCommand();

// The word-file box (filled from the index and the word-file folder), the
// statistics and to-do panels and the six buttons, and their end with the window.
void CreateMainPanels(HWND window);
void ReleaseMainPanels();
void PaintMainWindow(HWND window);
bool WordFileBoxHasItems();
int SelectedWordFile();
const WCHAR* SelectedWordFileName();
void CloseWordFileBox();
void StatsPanelCreate(HWND parent, int x, int y, int w, int h);
void StatsPanelSetValues(int learning, int total, int completed);
void ExercisesToDoCreate(HWND parent);
// A button whose caption, in this system's fonts, makes it run past its
// window's right edge, or into what stands right of it, moves left until it
// ends before (but not past the window's left edge).
struct Button;
void KeepButtonInside(Button* button);
void KeepButtonLeftOf(Button* button, int right);

// The index as it is before it is read: a damaged one is kept as
// "wfi.lxp.old" and the user told; answers the count of entries it names.
uint32_t CheckIndexBeforeReading();
void InstallCabFiles();
void InstallCabFile(const WCHAR* path);
// The check for the character set's face (controls/FontCheck.h): End when the
// user asked for the page on what to install, and the program ends.
FontCheck CheckChineseFont(HWND owner, int set);
void ShowHelp(HWND owner);
