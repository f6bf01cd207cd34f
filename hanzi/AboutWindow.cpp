/*
 * Shows a single About popup over the main window, opens the help page and checks for the Chinese
 * face. The popup and its controls live in file-wide variables; closing it leads to WM_DESTROY,
 * where AboutProc destroys the controls, clears g_about and enables the menu entry that opening
 * had disabled.
 */
#include "hanzi/AboutWindow.h"

#include "hanzi/MainWindow.h"
#include "hanzi/Resources.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/FontCheck.h"
#include "controls/MyMessageBox.h"
#include "controls/Panes.h"

#include "platform/core/wformat.h"
#include "platform/core/wtext.h"
#include "platform/shell/launch.h"

#include <string>

namespace {

HWND g_about;
Bfc g_box;
Button g_close;

void OnClose() { CloseAboutWindow(); }

LRESULT AboutProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_DESTROY) {
        // Only controls that were really created are destroyed.
        if (g_box.window)
            BfcDestroy(&g_box);
        if (g_close.window)
            ButtonDestroy(&g_close);
        g_about = nullptr;
        EnableAboutMenu(1);
        return 0;
    }
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wparam, lparam);
    WCHAR version[64];
    swprintf(version, 64, u"Version: %d.%d Build: %d", kVersionMajor, kVersionMinor, kVersionBuild);
    return PaintAboutWindow(window, AboutText(), -1, version);
}

}

HWND GetAboutWindow() { return g_about; }

void OpenAboutWindow()
{
    // A second call must not overwrite the handles of the open window.
    if (g_about)
        return;
    EnableAboutMenu(0);
    g_about = CreatePopupOverMainWindow(u"About Window", AboutProc);
    RECT client {};
    GetClientRect(g_about, &client);
    // Both controls hang from the bottom edge: with a client height of 268 the box ends at 6 + 231
    // = 237 and the button starts at 243.
    BfcCreate(&g_box, g_about, 10, 6, 220, client.bottom - 37, u"About Kalvisto Chinese");
    ButtonCreate(&g_close, g_about, 170, client.bottom - 25, u"Close", 11, nullptr, OnClose, u"Close this window", -1, 0);
    UpdateWindow(g_about);
    ShowWindow(g_about, SW_SHOW);
}

void CloseAboutWindow()
{
    if (g_about)
        DestroyWindow(g_about);
}

void ShowHelp() { OpenProgramPage(GetMainWindow(), u"help/help.htm"); }

FontCheck CheckChineseFont()
{
    return CheckChineseFace(GetMainWindow(), u"MS Song",
        u"The Chinese fonts required to run Kalvisto Chinese are currently not installed on this device.\n\nClick 'Yes' "
        u"to start Kalvisto Chinese anyway. Click 'No' for instructions for installing the required fonts.",
        u"help/mssong_ppc.htm");
}
