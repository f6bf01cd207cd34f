#include "hanzi/tests/HanziUiSupport.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/ExerciseHost.h"
#include "hanzi/LearningList.h"
#include "hanzi/OptionSlots.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/CaptionBar.h"
#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"
#include "controls/ExerciseCounter.h"
#include "controls/ListView.h"
#include "controls/ListView2.h"
#include "controls/MyMessageBox.h"
#include "controls/MyEdit.h"
#include "controls/RadioButton.h"
#include "controls/UnicodeDisplay.h"

#include "platform/audio/AudioSink.h"
#include "platform/core/files.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/ui.h"

#include <filesystem>

namespace htest {

namespace fs = std::filesystem;

namespace {

constexpr UINT kCloseBox = WM_USER + 1;
int g_closedBoxes = 0;

LRESULT MainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kCloseBox) {
        if (MyMessageBoxWindow()) {
            ++g_closedBoxes;
            MyMessageBoxClose();
        } else if (wparam < 1000) {
            // Handled before the box opened (a pump on the way): look again.
            PostMessageW(window, kCloseBox, wparam + 1, 0);
        }
        return 0;
    }
    if (message == WM_PAINT) {
        // BeginPaint and EndPaint validate the window; without them WM_PAINT would keep coming.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PatBlt(dc, 0, 0, 1000, 1000, WHITENESS);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// ag.dll, picmain.dll and res\<n>.wav beside the program, as installed.
void InstallControlFiles()
{
    fs::path folder = fs::path(platform::host_path(host::program_path())).parent_path();
    fs::create_directories(folder / "res");
    fs::path files = SV_CONTROLS_FILES_DIR;
    std::error_code e;
    fs::copy_file(files / "ag.dll", folder / "ag.dll", fs::copy_options::overwrite_existing, e);
    fs::copy_file(files / "picmain.dll", folder / "picmain.dll", fs::copy_options::overwrite_existing, e);
    for (auto& wav : fs::directory_iterator(files / "res"))
        fs::copy_file(wav.path(), folder / "res" / wav.path().filename(), fs::copy_options::overwrite_existing, e);
}

// Only gathers the handles, so that TearDown destroys nothing while the enumeration is still
// running.
BOOL Collect(HWND hwnd, LPARAM l)
{
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(hwnd);
    return TRUE;
}

void Drain()
{
    MSG msg;
    // Messages are thrown away, not dispatched. PeekMessageW doesn't take a WM_PAINT off while its
    // window has an invalid area, so without ValidateRect this loop would not end.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_PAINT)
            ValidateRect(msg.hwnd, nullptr);
}

}

void close_next_message_box()
{
    // Posted, not sent, so the test can go on to open the box; a sent message would be handled
    // before the box exists.
    PostMessageW(main_window_for_tests(), kCloseBox, 0, 0);
}

int closed_message_boxes() { return g_closedBoxes; }

HostCalls& calls()
{
    static HostCalls c;
    return c;
}

void HanziUiTest::SetUpTestSuite()
{
    HanziTest::SetUpTestSuite();
    // Suites of this fixture share the process, and the flag keeps the sink, the window class and
    // the controls from being set up again.
    static bool done = false;
    if (done)
        return;
    done = true;
    platform::set_audio_sink(platform::AudioSinkKind::Virtual);
    InstallControlFiles();
    RegisterControlClass(GetAppInstance(), u"HanziTestMain", MainProc);
    // A short-lived window, made only because RegisterLibraryControls wants one.
    HWND borrowed = CreateWindowExW(0, u"HanziTestMain", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
        GetAppInstance(), nullptr);
    HMODULE ag = LoadLibraryW(u"ag.dll");
    LoadLibraryW(u"picmain.dll");
    RegisterLibraryControls(borrowed, ag);
    DestroyWindow(borrowed);
}

void HanziUiTest::SetUp()
{
    HanziTest::SetUp();
    // Messages left from an earlier test are dropped before this one's window exists.
    Drain();
    // Needed again for each test, after HanziTest::SetUp has emptied the program folder.
    InstallControlFiles();
    calls() = HostCalls {};
    g_closedBoxes = 0;
    SetExerciseHost(ExerciseHost {
        [](int type) { calls().menuStates.push_back(type); },
        [] { ++calls().refreshed; },
        [] { ++calls().doAll; },
    });
    const auto& screen = host::Screen::instance();
    main_window_for_tests() = CreateWindowExW(0, u"HanziTestMain", u"", WS_POPUP | WS_VISIBLE, 0, 0, screen.width(), screen.height(),
        nullptr, nullptr, GetAppInstance(), nullptr);
    testkit::pump();
}

void HanziUiTest::TearDown()
{
    std::vector<HWND> left;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&left));
    for (HWND h : left)
        if (IsWindow(h))
            DestroyWindow(h);
    Drain();
    main_window_for_tests() = nullptr;
    SetExerciseHost(ExerciseHost {});
    HanziTest::TearDown();
}

HWND HanziUiTest::main() const { return main_window_for_tests(); }

void HanziUiTest::LoadData(const std::vector<int>& list)
{
    InstallData();
    if (!list.empty()) {
        // The file is the count and then the characters: { 5, 9 } is written as 2, 5, 9, which
        // makes 12 bytes. With an empty list no file is written.
        std::string bytes = le32({ static_cast<int>(list.size()) });
        for (int c : list)
            bytes += le32({ c });
        Put("llist.dat", bytes);
    }
    LoadCharacterList();
    LoadOptions();
    LoadScores();
    LoadLearningList();
}

COLORREF screen_pixel(int x, int y)
{
    const auto& screen = host::Screen::instance();
    std::uint32_t p = screen.pixels()[y * screen.width() + x];
    // The screen holds red in the high byte and COLORREF holds it in the low one: 0xFF8000 comes
    // back as 0x0080FF.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

Button* find_button(HWND window, const std::u16string& caption)
{
    // Looks at direct children only, hidden ones included. The record is read only after the class
    // name has matched, as other classes keep other records.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        auto* b = RecordFromId<Button>(child);
        WCHAR name[64];
        if (GetClassNameW(child, name, 64) && std::u16string(name) == u"ButtonClassWndClass" && b && b->caption
            && caption == b->caption)
            return b;
    }
    return nullptr;
}

void tap_button(HWND window, int x, int y)
{
    testkit::tap_window(window, x + 12, y + 10);
}

void expect_golden(const std::string& name, RECT area)
{
    testkit::pump();
    EXPECT_TRUE(testkit::screen_matches_golden(std::string(SV_TESTS_DIR) + "/golden/" + name + ".png", &area));
}

std::string read_scores_with_python(const std::string& scores_path)
{
    int code = 0;
    std::string out = testkit::run_program("python3 " + std::string(SV_TESTS_DIR) + "/read_scores.py '" + scores_path + "'", "", &code);
    // The added text makes a failed reader differ from the expected lines, even if it printed
    // them.
    return code == 0 ? out : out + "(reader failed)";
}

}
