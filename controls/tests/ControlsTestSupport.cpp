/*
 * Supplies what the controls expect of the program around them and lets a test read back what they
 * drew. The option functions and GetMainWindow work on one shared HostState, which SetUp resets so
 * that a test sees its own calls alone. SetUpTestSuite prepares the process once, in a fixed
 * order: library files, program folder, window class, library modules, control registration. SetUp
 * then opens a white window over the whole screen, and the pixel and picture helpers read the
 * screen's memory directly. Pending paints must be pumped before pixel or count_colour is used;
 * expect_picture pumps by itself.
 */
#include "controls/tests/ControlsTestSupport.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/CaptionBar.h"
#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"
#include "controls/ExerciseCounter.h"
#include "controls/MyEdit.h"
#include "controls/UnicodeDisplay.h"
#include "controls/ListView2.h"
#include "controls/RadioButton.h"
#include "controls/SpeakerButton.h"

#include "platform/audio/AudioSink.h"
#include "platform/core/files.h"
#include "platform/core/modules.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ctest {

// The state is built on first use, so it exists however early a host service asks for it. All
// callers share the one object until the process ends.
HostState& host()
{
    static HostState s;
    return s;
}

}

HINSTANCE GetAppInstance() { return GetModuleHandleW(nullptr); }
HWND GetMainWindow() { return ctest::host().main_window; }

int GetOption(int slot)
{
    // Slot -1 answers -1 whatever is stored. Another slot that was not set reads 0, and find is
    // used so that reading does not add an entry to the map.
    if (slot == -1)
        return -1;
    auto it = ctest::host().options.find(slot);
    return it == ctest::host().options.end() ? 0 : it->second;
}

void SetOption(int slot, int value)
{
    // The map keeps the last value of a slot while set_calls keeps each write in order: setting
    // slot 3 to 1 and then to 0 leaves options[3] at 0 and two entries in the list.
    ctest::host().options[slot] = value;
    ctest::host().set_calls.emplace_back(slot, value);
}

namespace ctest {

namespace {

namespace fs = std::filesystem;

// A window all of one colour: the raster operation fills it at each paint.
LRESULT FilledProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD fill)
{
    if (message == WM_PAINT) {
        // BeginPaint also validates the update region; without it the window would be sent
        // WM_PAINT again and again. Drawing is clipped to that region, so the fill can use a fixed
        // size and need not ask for the client area.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PatBlt(dc, 0, 0, 1000, 1000, fill);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return FilledProc(window, message, wparam, lparam, WHITENESS);
}

// The build's files as a program installation: ag.dll (the desktop's from
// dlls\), picmain.dll and res\<n>.wav beside the program.
void install_files()
{
    const std::u16string& exe = host::program_path();
    fs::path folder = fs::path(platform::host_path(exe)).parent_path();
    fs::create_directories(folder / "res");
    fs::path files = SV_CONTROLS_FILES_DIR;
    // The error code overload keeps a failed copy from throwing. Existing files are overwritten,
    // so a rebuilt library replaces the copy of an earlier run.
    auto copy = [](const fs::path& from, const fs::path& to) {
        std::error_code e;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, e);
    };
#if CONTROLS_DESKTOP
    fs::create_directories(folder / "dlls");
    copy(files / "desktop" / "dlls" / "ag.dll", folder / "dlls" / "ag.dll");
#else
    copy(files / "ag.dll", folder / "ag.dll");
    copy(files / "picmain.dll", folder / "picmain.dll");
#endif
    for (auto& wav : fs::directory_iterator(files / "res"))
        copy(wav.path(), folder / "res" / wav.path().filename());
}

std::string golden_folder() { return std::string(SV_TESTS_DIR) + "/golden"; }

}

void ControlsTest::SetUpTestSuite()
{
    // The test framework calls this once for each fixture class derived from ControlsTest, but the
    // class and the controls are registered for the whole process, so later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
#if CONTROLS_DESKTOP
    // The installer runs on a desktop screen.
    host::choose_device(host::DeviceKind::Desktop, 1);
#endif
    // Interface sounds play to no speaker unless a test listens.
    platform::set_audio_sink(platform::AudioSinkKind::Virtual);
    // The files must be in place before the libraries are loaded from the program folder further
    // down.
    install_files();
    InitProgramFolder();
    RegisterControlClass(GetAppInstance(), u"ControlsTestHost", HostProc);
    // Registration is handed a window, and no test window exists yet. This hidden one serves for
    // that call and is destroyed right after it.
    HWND borrowed = CreateWindowExW(0, u"ControlsTestHost", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
        GetAppInstance(), nullptr);
#if CONTROLS_DESKTOP
    HMODULE ag = LoadLibraryW(u"dlls\\ag.dll");
#else
    HMODULE ag = LoadLibraryW(u"ag.dll");
    LoadLibraryW(u"picmain.dll");
#endif
    RegisterLibraryControls(borrowed, ag);
    DestroyWindow(borrowed);
}

void ControlsTest::SetUp()
{
    testkit::UiTest::SetUp();
    const auto& screen = host::Screen::instance();
    // A popup without a border at 0,0 makes client and screen coordinates equal, which lets tests
    // place a control and read its pixels with the same numbers.
    m_window = CreateWindowExW(0, u"ControlsTestHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, screen.width(),
        screen.height(), nullptr, nullptr, GetAppInstance(), nullptr);
    host().main_window = m_window;
    host().options.clear();
    host().set_calls.clear();
    testkit::pump();
}

void ControlsTest::TearDown()
{
    host().main_window = nullptr;
    testkit::UiTest::TearDown();
}

COLORREF pixel(int x, int y)
{
    const auto& screen = host::Screen::instance();
    // A point outside would index beyond the pixel array. It fails the test and returns
    // CLR_INVALID, which equals no colour made by RGB.
    if (x < 0 || y < 0 || x >= screen.width() || y >= screen.height()) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is off the screen";
        return CLR_INVALID;
    }
    // The screen holds rows from the top with red in the high byte, a COLORREF has red in the low
    // one. So 0xFFE6C8 is split into 255, 230, 200 and comes back as 0xC8E6FF.
    std::uint32_t p = screen.pixels()[y * screen.width() + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

LRESULT black_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return FilledProc(window, message, wparam, lparam, BLACKNESS);
}

int count_colour(RECT area, COLORREF colour)
{
    int n = 0;
    // Right and bottom are exclusive, as in any RECT: { 0, 0, 2, 3 } looks at 6 pixels, and an
    // empty rectangle gives 0.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += pixel(x, y) == colour;
    return n;
}

void expect_picture(const std::string& name, RECT area)
{
    testkit::pump();
    std::string own = golden_folder() + "/" + CONTROLS_BUILD_NAME + "/" + name + ".png";
    std::string shared = golden_folder() + "/" + name + ".png";
    if (testkit::updating_golden())
        fs::create_directories(fs::path(own).parent_path());
    // The build's own picture wins when it exists. When updating, the own path is chosen even if
    // it does not exist yet, so a shared picture is not overwritten by one build.
    std::string path = testkit::updating_golden() || fs::exists(own) ? own : shared;
    EXPECT_TRUE(testkit::screen_matches_golden(path, &area));
}

}
