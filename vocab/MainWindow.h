// The program's entry and its main window (the rest of its interface is in
// vocab/Shell.h, what the other windows call).
#pragma once

#include "platform/core/windef.h"

BOOL InitInstance(HINSTANCE instance, int show);
ATOM RegisterMainWindowClass(HINSTANCE instance, const WCHAR* class_name);
LRESULT MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

void StatsPanelCreate(HWND parent, int x, int y, int w, int h);
void StatsPanelSetValues(int learning, int total, int completed);
// The four statistics rows into a panel's memory DC: "%d words" values, or
// only the labels when total is -1. The manager's panel draws the same.
void PaintStatsValues(HDC dc, int width, int height, int learning, int total, int completed);
void ExercisesToDoCreate(HWND parent);

// 1 when the character set's font is installed; 0 after the user chose to go on without it.
int CheckChineseFont(HWND owner, int set);
void ShowHelp(HWND owner);
void InstallCabFiles();
void InstallCabFile(const WCHAR* path);
HWND CreateMainMenuBar(HWND window);
void DrawMainBackground(HDC dc, int width, int height);
// A button whose caption, in this system's fonts, makes it run past its
// window's right edge moves left until it fits.
struct Button;
void KeepButtonInside(Button* button);
