/*
 * Runs the installer's single window, where finishing one step enables the button of the next.
 * OnLocate fills g_path and g_title; OnProcess hands g_path to ConvertDictionary, and OnTransfer
 * uploads the resulting data file under a name built from g_title. The steps panel is drawn once
 * into a memory bitmap, which Paint then copies. All state is in file globals, so the code serves
 * one window at a time.
 */
#include "desktop/Installer.h"

#include "desktop/Label.h"
#include "desktop/Messages.h"
#include "desktop/ProgressWindow.h"
#include "desktop/DictionaryTransfer.h"

#include "controls/Bfc.h"
#include "controls/CaptionBar.h"
#include "controls/MyEdit.h"
#include "controls/ProgramFiles.h"

#include "platform/audio/PlaySound.h"
#include "platform/commctrl/common.h"
#include "platform/core/wformat.h"
#include "platform/core/wtext.h"
#include "platform/user/controls/commdlg.h"
#include "platform/imaging/resources.h"
#include "platform/user/MessageBox.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The numbers of the steps, beside their texts in kBlue.
constexpr COLORREF kStepNumberRed = 0x00009c;

HINSTANCE g_instance;
HWND g_window;
CaptionBar g_captionBar;
HDC g_panelDC;
HBITMAP g_panelBitmap;
Button g_buttons[4];
WCHAR g_path[MAX_PATH + 4];
WCHAR g_title[MAX_PATH];
void (*g_exit)(int) = [](int code) { std::exit(code); };
// In panel coordinates: add 30 and 138, where Paint puts the panel, to get client positions.
RECT g_stepRects[4];

constexpr int kWidth = 440;
constexpr int kHeight = 551;

const WCHAR* const kStepTexts[4] = {
    u"Download a dictionary file from the links on the Morvane Software Chinese Language Pocket PC web site, unzip it, and save the file on your hard drive.",
    u"Locate the downloaded file on your hard drive - click the Locate button:",
    u"Process the dictionary file - click the 'Process' button:",
    u"Install the processed dictionary file on your Pocket PC device - click the 'Install' button:",
};

// Runs on WM_CREATE, inside CreateWindowExW, so g_window is set here before InstallerCreate has
// the handle. The control classes must be registered by the time this returns, because the caption
// bar and buttons are made next.
void SetUpWindow(HWND window)
{
    g_window = window;
    std::u16string ag = ProgramFile(u"dlls\\ag.dll");
    HMODULE library = LoadLibraryW(ag.c_str());
    RegisterLibraryControls(window, library);
    InitCommonControls();
    ProgressWindowRegister();
    LabelRegister();
    LoadRapi();
    if (library)
        FreeLibrary(library);
}

void Paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    DrawRuledBackground(dc, 0, 0, kWidth, kHeight, 1);
    // Read from disk at each paint and stretched to 340 by 102 whatever its own size; if it cannot
    // be loaded, the ruled background stays visible there.
    std::u16string banner = ProgramFile(u"graphic.bmp");
    if (auto* picture = static_cast<HBITMAP>(LoadImageW(nullptr, banner.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, picture);
        BITMAP info {};
        GetObjectW(picture, sizeof(info), &info);
        StretchBlt(dc, 38, 25, 340, 102, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(picture);
    }
    if (g_panelDC)
        BitBlt(dc, 30, 138, 380, 419, g_panelDC, 0, 0, SRCCOPY);
    CaptionBarPaint(&g_captionBar, dc);
    DrawWindowFrame3D(window, dc, 0);
    EndPaint(window, &ps);
}

bool EndsWith(const std::u16string& text, std::u16string_view end)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the ending.
    return text.size() >= end.size() && std::u16string_view(text).substr(text.size() - end.size()) == end;
}

}

// Measures each wrapped text before drawing it, since the font decides how many lines it takes.
// The buttons in InstallerCreate stand at fixed positions, so a change of font, texts or gaps here
// means checking them too.
void RenderStepsPanel(HDC dc)
{
    DrawRuledBackground(dc, 0, 0, 380, 419, 1);
    HFONT font = CreateLibraryFont(15, u"Arial", 1);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kBlue);
    TextOutW(dc, 0, 0, u"Steps 1 to 4:", 13);
    HPEN pen = CreatePen(PS_SOLID, 1, kGrey);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    MoveToEx(dc, 0, 17, nullptr);
    LineTo(dc, 380, 17);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    int top = 30;
    for (int i = 0; i < 4; ++i) {
        RECT r { 20, top, 380, top };
        // DT_CALCRECT draws nothing: it moves r.bottom to the end of the text and may narrow
        // r.right, so the drawing below gets a rectangle of full width.
        DrawTextW(dc, kStepTexts[i], -1, &r, DT_WORDBREAK | DT_CALCRECT);
        RECT drawn { 20, top, 380, r.bottom };
        g_stepRects[i] = r;
        SetTextColor(dc, kBlue);
        DrawTextW(dc, kStepTexts[i], -1, &drawn, DT_WORDBREAK);
        WCHAR number[8];
        swprintf(number, 8, u"%d.", i + 1);
        SetTextColor(dc, kStepNumberRed);
        TextOutW(dc, 0, top, number, static_cast<int>(platform::wlen(number)));
        // Steps 2 to 4 leave 50 pixels for their button, step 1 has none and leaves 20. A first
        // text from 30 to 75 puts the second at 95.
        top = r.bottom + (i == 0 ? 20 : 50);
    }
    SelectObject(dc, old);
    DeleteObject(font);
}

HWND InstallerCreate(HINSTANCE instance)
{
    g_instance = instance;
    g_path[0] = g_title[0] = 0;
    WNDCLASSW wc {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = InstallerWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kInstallerClass;
    // Registration fails when the class already exists, as on a second call in one process;
    // finding it then counts as success.
    if (!RegisterClassW(&wc) && !GetClassInfoW(instance, kInstallerClass, &wc)) {
        MessageBoxW(nullptr, u"This program requires Windows NT/2000/XP!", kInstallerClass, MB_ICONERROR);
        return nullptr;
    }
    // Starts hidden and with no size; it is sized, placed and shown once all its controls exist.
    HWND window = CreateWindowExW(WS_EX_APPWINDOW, kInstallerClass, kInstallerClass,
        WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!window)
        return nullptr;
    CaptionBarCreate(&g_captionBar, window, kWidth, 20, kInstallerClass, 0);
    HDC screen = GetDC(window);
    g_panelDC = CreateCompatibleDC(screen);
    // Made from the screen DC: a fresh memory DC holds a monochrome bitmap, and one compatible
    // with it would lose the colours.
    g_panelBitmap = CreateCompatibleBitmap(screen, 380, 419);
    ReleaseDC(window, screen);
    SelectObject(g_panelDC, g_panelBitmap);
    RenderStepsPanel(g_panelDC);

    ButtonCreate(&g_buttons[0], window, 75, 304, u"Locate", 12, nullptr, OnLocate, u"Click to locate the dictionary file.", -1);
    ButtonSetBlink(&g_buttons[0], 1);
    ButtonCreate(&g_buttons[1], window, 75, 390, u"Process", 12, nullptr, OnProcess, u"Click to process the dictionary file.", -1);
    ButtonEnable(&g_buttons[1], 0);
    ButtonCreate(&g_buttons[2], window, 75, 476, u"Transfer", 12, nullptr, OnTransfer, u"Click to install the dictionary file.", -1);
    ButtonEnable(&g_buttons[2], 0);
    ButtonCreate(&g_buttons[3], window, 372, 518, u"Exit", 12, nullptr, OnExit, u"Click to close this application.", -1);

    // At y 224, or higher where that would take its bottom off a low screen.
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A work area from 0 to 600 gives 49; one from 0 to 480 would give -71, so the top edge wins
    // and the caption bar stays on screen.
    int y = std::max<int>(work.top, std::min<int>(224, work.bottom - kHeight));
    MoveWindow(window, work.left + (work.right - work.left - kWidth) / 2, y, kWidth, kHeight, TRUE);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

void InstallerDestroy()
{
    for (auto& b : g_buttons)
        ButtonDestroy(&b);
    CaptionBarDestroy(&g_captionBar);
    if (g_window)
        DestroyWindow(g_window);
    g_window = nullptr;
    // The DC goes first, as a bitmap still selected into a DC cannot be deleted. The nulls below
    // make a later Paint skip the panel.
    if (g_panelDC)
        DeleteDC(g_panelDC);
    if (g_panelBitmap)
        DeleteObject(g_panelBitmap);
    g_panelDC = nullptr;
    g_panelBitmap = nullptr;
}

int InstallerMain(HINSTANCE instance)
{
    if (!InstallerCreate(instance))
        return 0;
    MSG msg;
    // Ends at WM_QUIT, which returns 0, and at an error, which returns -1 and would pass as true
    // without the comparison.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

LRESULT InstallerWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        SetUpWindow(window);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_MOUSEMOVE:
        CaptionBarOnMouseMove(&g_captionBar, lparam);
        return 0;
    case WM_LBUTTONDOWN:
        CaptionBarOnMouseDown(&g_captionBar, lparam);
        return 0;
    case WM_LBUTTONUP:
        if (CaptionBarOnMouseUp(&g_captionBar, lparam))
            g_exit(0);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void OnLocate()
{
    // An empty path makes the dialog suggest no name, and a cancelled dialog leaves no earlier
    // choice behind.
    g_path[0] = 0;
    g_title[0] = 0;
    OPENFILENAMEW ofn {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = g_window;
    ofn.lpstrFilter = u"Simplified (GB) database (*.gb)\0*.gb\0Traditional (Big5) database (*.b5)\0*.b5\0All Files (*.*)\0*.*\0";
    ofn.lpstrDefExt = u"gb";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    ofn.lpstrFile = g_path;
    // Four units less than g_path holds, which leaves room for the ".dat" that ConvertDictionary
    // appends in place.
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFileTitle = g_title;
    ofn.nMaxFileTitle = MAX_PATH;
    BOOL chosen = GetOpenFileNameW(&ofn);
    std::u16string path(g_path, platform::wlen(g_path));
    // Only A to Z change, so a path ending in "WORDS.ZIP" ends in "words.zip" and meets the ending
    // test below.
    for (auto& c : path)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<WCHAR>(c - u'A' + u'a');
    platform::wcopy(g_path, MAX_PATH, path);
    std::u16string title(g_title, platform::wlen(g_title));
    // Only these two titles open the next step. Locate is then switched off, so the choice cannot
    // be replaced under the later steps.
    if (chosen && (title == u"cedict.gb" || title == u"cedict.b5")) {
        ButtonEnable(&g_buttons[0], 0);
        ButtonEnable(&g_buttons[1], 1);
        ButtonSetBlink(&g_buttons[1], 1);
    } else if (chosen && path.size() > 3 && EndsWith(path, u"zip")) {
        // An archive can be picked through the All Files filter. Any other file is passed over
        // without a message.
        MessageBeep(MB_OK);
        ShowInstallerMessage(g_window, kUnzipText);
    }
}

void OnProcess()
{
    // ConvertDictionary has already told the user what failed; Process stays enabled for another
    // try.
    if (!ConvertDictionary(g_path))
        return;
    ButtonEnable(&g_buttons[1], 0);
    ButtonEnable(&g_buttons[2], 1);
    ButtonSetBlink(&g_buttons[2], 1);
}

void OnTransfer()
{
    // The ending follows the whole title, so cedict.gb and cedict.b5 become cedict.gb.dat and
    // cedict.b5.dat and do not overwrite each other.
    std::u16string device = std::u16string(kDeviceFolder) + g_title + u".dat";
    if (UploadFile(g_window, DataFilePath(), device.c_str()) != 1)
        return;
    ButtonEnable(&g_buttons[2], 0);
    ButtonSetBlink(&g_buttons[3], 1);
    ShowInstallerMessage(g_window, kDoneText);
}

void OnExit() { g_exit(0); }

// The index must lie from 0 to 3.
Button* InstallerButton(int index) { return &g_buttons[index]; }
const WCHAR* InstallerChosenPath() { return g_path; }
const WCHAR* InstallerChosenTitle() { return g_title; }
void SetInstallerExit(void (*exit_now)(int)) { g_exit = exit_now; }
HWND InstallerWindow() { return g_window; }
const RECT* InstallerStepRects() { return g_stepRects; }
