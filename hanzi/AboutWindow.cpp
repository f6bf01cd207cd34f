#include "hanzi/AboutWindow.h"

#include "hanzi/MainWindow.h"
#include "hanzi/Resources.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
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
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client {};
    GetClientRect(window, &client);
    int top = ps.rcPaint.top & ~1;
    DrawRuledBackground(dc, ps.rcPaint.left, top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - top, 1);
    SetBkMode(dc, TRANSPARENT);
    HFONT text_font = CreateLibraryFont(11, u"Arial", 0);
    HGDIOBJ old = SelectObject(dc, text_font);
    SetTextColor(dc, 0xA80000);
    RECT text { 22, 28, client.right - 24, 500 };
    DrawTextW(dc, AboutText(), -1, &text, DT_WORDBREAK);
    HFONT version_font = CreateLibraryFont(10, u"Arial", 0);
    SelectObject(dc, version_font);
    SetTextColor(dc, 0x808080);
    WCHAR version[64];
    swprintf(version, 64, u"Version: %d.%d Build: %d", kVersionMajor, kVersionMinor, kVersionBuild);
    TextOutW(dc, 22, client.bottom - 27, version, static_cast<int>(platform::wlen(version)));
    SelectObject(dc, old);
    DeleteObject(text_font);
    DeleteObject(version_font);
    EndPaint(window, &ps);
    return 0;
}

void OpenProgramPage(const WCHAR* page)
{
    std::u16string file = std::u16string(GetProgramFolder()) + page;
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = GetMainWindow();
    info.lpVerb = u"open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteEx(&info);
}

int FoundFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param)
{
    if (platform::equal_nocase(font->lfFaceName, u"MS Song")) {
        *reinterpret_cast<bool*>(param) = true;
        return 0;
    }
    return 1;
}

}

HWND GetAboutWindow() { return g_about; }

void OpenAboutWindow()
{
    if (g_about)
        return;
    EnableAboutMenu(0);
    g_about = CreatePopupOverMainWindow(u"About Window", AboutProc);
    RECT client {};
    GetClientRect(g_about, &client);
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

void ShowHelp() { OpenProgramPage(u"help/help.htm"); }

int CheckChineseFont()
{
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesW(dc, nullptr, FoundFace, reinterpret_cast<LPARAM>(&found));
    ReleaseDC(nullptr, dc);
    if (found)
        return 1;
    int answer = MyMessageBoxShow(GetMainWindow(),
        u"The Chinese fonts required to run Kalvisto Chinese are currently not installed on this device.\n\nClick 'Yes' "
        u"to start Kalvisto Chinese anyway. Click 'No' for instructions for installing the required fonts.",
        kMessageBoxQuestion, -1);
    if (AnswerOf(answer) == kAnswerYes)
        return 0;
    OpenProgramPage(u"help/mssong_ppc.htm");
    return -1;
}
