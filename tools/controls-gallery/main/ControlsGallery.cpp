// The control library's gallery: every control of the build it is linked
// with, on one window, for people to try and for the windowed host's test.
// It is the host program of the library: the host services, the library's
// files in the program folder (installed from the build on the first start),
// the registrations in the programs' order.
#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/CaptionBar.h"
#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"
#include "controls/ExerciseCounter.h"
#include "controls/FrameWindow.h"
#include "controls/ListView.h"
#include "controls/ListView2.h"
#include "controls/MyEdit.h"
#include "controls/MyMessageBox.h"
#include "controls/RadioButton.h"
#include "controls/SpeakerButton.h"
#include "controls/UnicodeDisplay.h"

#include "platform/core/files.h"
#include "platform/core/modules.h"
#include "platform/entry/winmain.h"
#include "platform/host/DeviceProfile.h"

#include <filesystem>
#include <map>

namespace {

// Set first thing in WinMain, as the library asks for it through GetAppInstance.
HINSTANCE g_instance;
// Stays null until CreateWindowExW has returned, so GetMainWindow gives null to whatever runs
// while the window is being created.
HWND g_main;
std::map<int, int> g_options;

namespace fs = std::filesystem;

// The build's library files beside the program when the device has none.
void install_files()
{
    fs::path folder = fs::path(platform::host_path(host::program_path())).parent_path();
    fs::path files = SV_CONTROLS_FILES_DIR;
    std::error_code e;
    fs::create_directories(folder / "res", e);
    // Copies only where the target is absent, so a file already in the program folder is kept even
    // if the build has a newer one.
    auto copy = [&](const fs::path& from, const fs::path& to) {
        if (!fs::exists(to))
            fs::copy_file(from, to, e);
    };
#if CONTROLS_DESKTOP
    fs::create_directories(folder / "dlls", e);
    copy(files / "desktop" / "dlls" / "ag.dll", folder / "dlls" / "ag.dll");
#else
    copy(files / "ag.dll", folder / "ag.dll");
    copy(files / "picmain.dll", folder / "picmain.dll");
#endif
    // With an error code given, a folder that can't be opened yields an empty loop, not an
    // exception.
    for (auto& wav : fs::directory_iterator(files / "res", e))
        copy(wav.path(), folder / "res" / wav.path().filename());
}

// The handheld builds' message box takes one argument more than the desktop's, hence the condition
// inside the call.
void ask() { MyMessageBoxShow(g_main, u"Every control of the library is on this page.", kMessageBoxInfo
#if !CONTROLS_DESKTOP
    , -1
#endif
); }

void question()
{
#if CONTROLS_DESKTOP
    MyMessageBoxShow(g_main, u"Copy the dictionary to the device?", kMessageBoxQuestion);
#else
    MyMessageBoxShow(g_main, u"Do you want to drop this word?", kMessageBoxQuestion + kMessageBoxWithCheck, 3);
#endif
}

#if !CONTROLS_DESKTOP
// The handheld controls below are given these empty callbacks, so choosing something changes only
// the control itself.
void on_check(int, int) { }
void on_select(int, WCHAR*) { }
void on_choice(int, int) { }
void on_change(std::int32_t*) { }
#endif

#if CONTROLS_HANZI
RadioButton g_radios[2];
// The context is the button's own index, given at its creation, so 1 - context is the other one:
// choosing "Pinyin" (context 1) clears g_radios[0], "Meaning".
void on_radio(int, int context) { RadioButtonSetChecked(&g_radios[1 - context], 0); }
#endif

// The controls' records are global because the library works on them by address, long after
// make_controls has returned. The fourth button is made only in the handheld builds.
Button g_buttons[4];
CaptionBar g_bar;
#if CONTROLS_DESKTOP
Bfc g_box;
#else
CheckBox g_checks[2];
ExerciseCounter g_counter;
ListView2 g_list2;
FrameWindow g_frame;
DropDownBox g_dropdown;
MyEdit g_edit;
UnicodeDisplay g_display;
#endif
#if CONTROLS_VOCAB
SpeakerButton g_speaker;
#endif
#if CONTROLS_HANZI
ListView g_list;
#endif

// Needs the main window and the registered control classes, so WinMain calls it after
// RegisterLibraryControls. The places are fixed pixels, all below the 20-pixel caption bar.
void make_controls(HWND w)
{
#if CONTROLS_DESKTOP
    BfcCreate(&g_box, w, 10, 30, 300, 80, u"Buttons");
    ButtonCreate(&g_buttons[0], w, 30, 60, u" Message ", 12, nullptr, ask, u"Shows a message", 0);
    ButtonCreate(&g_buttons[1], w, 140, 60, u" Question ", 12, nullptr, question, nullptr, 0);
    ButtonCreate(&g_buttons[2], w, 30, 130, u" Disabled ", 12, nullptr, nullptr, nullptr, 0);
    ButtonEnable(&g_buttons[2], 0);
    ButtonSetBlink(&g_buttons[1], 1);
#else
    FrameWindowCreate(&g_frame, w, 4, 24, 232, 44, nullptr, nullptr, nullptr);
    ButtonCreate(&g_buttons[0], w, 12, 35, u" Message ", 11, nullptr, ask, nullptr, 0, 0);
    ButtonCreate(&g_buttons[1], w, 112, 35, u" Question ", 11, nullptr, question, nullptr, 0, 0);
    ButtonCreate(&g_buttons[2], w, 12, 74, u" Disabled ", 11, nullptr, nullptr, nullptr, 0, 0);
    ButtonEnable(&g_buttons[2], 0);
    ButtonCreate(&g_buttons[3], w, 112, 74, u" Alternate ", 11, nullptr, nullptr, nullptr, 0, 1);
    // The field is written directly after the button was made, so the button must be told to
    // repaint.
    g_buttons[3].alternateFace = 1;
    ButtonRepaint(&g_buttons[3]);
    // The three enabled buttons form a ring 0, 1, 3: each gets the window after it and the one
    // before it, so button 0 gets 1 and 3. The disabled button 2 is left out. All three must exist
    // first, since their windows are asked for here.
    ButtonSetNeighbours(&g_buttons[0], ButtonGetWindow(&g_buttons[1]), ButtonGetWindow(&g_buttons[3]));
    ButtonSetNeighbours(&g_buttons[1], ButtonGetWindow(&g_buttons[3]), ButtonGetWindow(&g_buttons[0]));
    ButtonSetNeighbours(&g_buttons[3], ButtonGetWindow(&g_buttons[0]), ButtonGetWindow(&g_buttons[1]));
    CheckBoxCreate(&g_checks[0], w, nullptr, u"Show the meaning", 12, 102, -1, 0, 1, on_check, 0);
    CheckBoxCreate(&g_checks[1], w, nullptr, u"Play the sound first", 12, 120, -1, 0, 0, on_check, 1);
    ExerciseCounterCreate(&g_counter, w, 4, 140, 232, 48, 25, 0);
    ExerciseCounterSetCurrent(&g_counter, 7);
    ListView2Create(&g_list2, w, 4, 192, 232, 60, on_select);
    IntListAppend(&g_list2.colours, kDarkRed);
    static const WCHAR* words[][2] = { { u"\u5b66\u751f", u"student" }, { u"\u8001\u5e08", u"teacher" },
        { u"\u670b\u53cb", u"friend" }, { u"\u4e66", u"book" }, { u"\u6c34", u"water" } };
    int i = 0;
    // The last argument alternates, so the five rows get 0, 1, 0, 1, 0.
    for (auto& row : words)
        ListView2AddRow(&g_list2, row[0], row[1], i++ % 2);
    DropDownBoxCreate(&g_dropdown, w, 4, 258, 110, 18, on_choice, 0, 0);
    for (const WCHAR* t : { u"Word multiple choice", u"Meaning multiple choice", u"Listening", u"Grid search" })
        DropDownBoxAddItem(&g_dropdown, t);
    DropDownBoxEnable(&g_dropdown, 1);
    MyEditCreate(&g_edit, w, 120, 257, 116, 0, 12, 0, 0, on_change);
    UnicodeDisplayCreate(&g_display, w, 4, 280, 60, 38, u"\u5b57", 1, 0, 8);
#endif
#if CONTROLS_VOCAB
    SpeakerButtonCreate(&g_speaker, w, 200, 104, nullptr, nullptr);
#endif
#if CONTROLS_HANZI
    // The last arguments, 0 and 1, must match the places in g_radios, because on_radio finds the
    // other button from them.
    RadioButtonCreate(&g_radios[0], w, nullptr, u"Meaning", 150, 102, -1, 1, 0, on_radio, 0);
    RadioButtonCreate(&g_radios[1], w, nullptr, u"Pinyin", 150, 120, -1, 0, 0, on_radio, 1);
    ButtonSetBlink(&g_buttons[1], 1);
    ListViewCreate(&g_list, w, 70, 280, 166, 38, on_select);
    for (const WCHAR* t : { u"\u5b66", u"\u751f", u"\u4e66" })
        ListViewAddItem(&g_list, t, 0);
#endif
}

// Paints the page and passes the mouse to the caption bar, which is no window of its own here. The
// program ends through it: a nonzero CaptionBarOnMouseUp destroys the window, WM_DESTROY posts the
// quit message, and the loop in WinMain stops.
LRESULT MainProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT r {};
        GetClientRect(w, &r);
        // The paper starts at 20, the height given to CaptionBarCreate; change both together.
        DrawRuledBackground(dc, 0, 20, r.right, r.bottom - 20, 1);
        CaptionBarPaint(&g_bar, dc);
        EndPaint(w, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        CaptionBarOnMouseMove(&g_bar, lparam);
        return 0;
    case WM_LBUTTONDOWN:
        CaptionBarOnMouseDown(&g_bar, lparam);
        return 0;
    case WM_LBUTTONUP:
        if (CaptionBarOnMouseUp(&g_bar, lparam))
            DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(w, message, wparam, lparam);
    }
}

}

HINSTANCE GetAppInstance() { return g_instance; }
HWND GetMainWindow() { return g_main; }
// Slot -1 answers -1 without touching the map. Any other slot that was never set is added with 0
// and reads as 0. The options live in memory only and are gone when the program ends.
int GetOption(int slot) { return slot == -1 ? -1 : g_options[slot]; }
void SetOption(int slot, int value) { g_options[slot] = value; }

// The order matters: the files are installed before the libraries are loaded from them, the
// classes registered before the controls are made, and the window shown last.
int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    g_instance = instance;
    install_files();
    InitProgramFolder();
    RegisterControlClass(instance, u"ControlsGallery", MainProc);
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    g_main = CreateWindowExW(0, u"ControlsGallery", u"Controls", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
        instance, nullptr);
#if CONTROLS_DESKTOP
    // The relative path matches the dlls folder that install_files fills.
    HMODULE ag = LoadLibraryW(u"dlls\\ag.dll");
#else
    HMODULE ag = LoadLibraryW(u"ag.dll");
    LoadLibraryW(u"picmain.dll");
#endif
    RegisterLibraryControls(g_main, ag);
    CaptionBarCreate(&g_bar, g_main, width, 20, kProductName, 0);
    make_controls(g_main);
    // The window was created without WS_VISIBLE, so the first WM_PAINT comes only now, when the
    // caption bar it draws exists.
    ShowWindow(g_main, SW_SHOW);
    UpdateWindow(g_main);
    MSG msg;
    // Stops at 0, the quit message, and also at -1, an error, which a plain truth test would take
    // for a message.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
