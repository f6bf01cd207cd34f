// The dictionary installer's one window: the banner, the four steps and
// their buttons, which lead the user from locating the dictionary file to
// installing its data file on the device.
#pragma once

#include "controls/Button.h"

inline constexpr const WCHAR* kInstallerClass = u"QORBA Installer";
inline constexpr const WCHAR* kDoneText = u"Installation of the dictionary file is complete.";
inline constexpr const WCHAR* kUnzipText = u"The dictionary file first needs to be unzipped\nbefore it can be processed and transfered\nto your Pocket PC device.";

int InstallerMain(HINSTANCE instance);
// Registers the class and makes the window and its controls (steps 1 to 6 of the start).
HWND InstallerCreate(HINSTANCE instance);
void InstallerDestroy();
LRESULT InstallerWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void RenderStepsPanel(HDC dc);
void OnLocate();
void OnProcess();
void OnTransfer();
void OnExit();

// The four buttons: 0 Locate, 1 Process, 2 Transfer, 3 Exit.
Button* InstallerButton(int index);
HWND InstallerWindow();
// Where the four step texts were measured in the steps panel.
const RECT* InstallerStepRects();
const WCHAR* InstallerChosenPath();
const WCHAR* InstallerChosenTitle();
// How the program ends at once (Exit, the caption's close button); tests put
// their own in place of ending the process.
void SetInstallerExit(void (*exit_now)(int code));
