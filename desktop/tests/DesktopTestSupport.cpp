/*
 * Gives the desktop tests their host services and fixture. The suite setup prepares a simulated
 * desktop and registers the control classes once per process; SetUp then gives each test an empty
 * message list, a new device folder, a connection and a host window. Messages the installer would
 * show are collected by record through the message seam.
 */
#include "desktop/tests/DesktopTestSupport.h"

#include "desktop/Installer.h"
#include "desktop/Messages.h"
#include "desktop/DictionaryTransfer.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/CaptionBar.h"
#include "desktop/Label.h"
#include "desktop/ProgressWindow.h"

#include "platform/audio/AudioSink.h"
#include "platform/commctrl/common.h"
#include "platform/core/files.h"
#include "platform/desktop/Connection.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/ui.h"

#include <filesystem>

namespace {

HWND g_main;

}

HINSTANCE GetAppInstance() { return GetModuleHandleW(nullptr); }
// The installer's window while a test has one, else the test's host window.
HWND GetMainWindow() { return InstallerWindow() ? InstallerWindow() : g_main; }
// Slot -1 answers -1 and all others 0; SetOption drops its values, so tests cannot affect each
// other through options.
int GetOption(int slot) { return slot == -1 ? -1 : 0; }
void SetOption(int, int) { }

namespace dtest {

namespace fs = std::filesystem;

std::vector<std::u16string>& messages()
{
    // One list for the whole process, created on first use and emptied by SetUp.
    static std::vector<std::u16string> m;
    return m;
}

namespace {

int record(HWND, const WCHAR* text)
{
    // Copies the text, so it can be read after the caller's buffer is gone.
    messages().emplace_back(text);
    return 2;
}

LRESULT HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(window, message, wparam, lparam);
}

}

void DesktopTest::SetUpTestSuite()
{
    // The setup can run again for every suite built on this fixture; the flag limits the work to
    // the first.
    static bool done = false;
    if (done)
        return;
    done = true;
    // A desktop screen that holds the whole window, which always stands at y 224.
    host::choose_device(host::DeviceKind::Desktop, 1, 1024, 768);
    host::set_program_name(u"QorbaInstaller");
    platform::set_audio_sink(platform::AudioSinkKind::Virtual);
    fs::path folder = fs::path(platform::host_path(host::program_path())).parent_path();
    fs::create_directories(folder / "dlls");
    fs::path files = SV_CONTROLS_FILES_DIR;
    // With an error code passed in, a failed copy does not throw.
    std::error_code e;
    fs::copy_file(files / "desktop" / "dlls" / "ag.dll", folder / "dlls" / "ag.dll", fs::copy_options::overwrite_existing, e);
    InitProgramFolder();
    RegisterControlClass(GetAppInstance(), u"DesktopTestHost", HostProc);
    // Serves only as the window that registration asks for. It can be destroyed at the end, since
    // window classes do not depend on it.
    HWND borrowed = CreateWindowExW(0, u"DesktopTestHost", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
        GetAppInstance(), nullptr);
    HMODULE ag = LoadLibraryW(u"dlls\\ag.dll");
    RegisterLibraryControls(borrowed, ag);
    InitCommonControls();
    ProgressWindowRegister();
    LabelRegister();
    DestroyWindow(borrowed);
}

void DesktopTest::SetUp()
{
    testkit::UiTest::SetUp();
    messages().clear();
    SetMessageSeam(record);
    m_device = std::make_unique<testkit::HostTempFolder>();
    fs::create_directories(device_file(kDictionaryFolder));
    platform::desktop::set_connected_device_root(m_device->path());
    platform::desktop::set_connection({ });
    // Must come before LoadRapi, which looks the library up and resolves its functions.
    platform::desktop::set_remote_api_installed(true);
    LoadRapi();
    g_main = CreateWindowExW(0, u"DesktopTestHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 440, 551, nullptr, nullptr,
        GetAppInstance(), nullptr);
    testkit::pump();
}

void DesktopTest::TearDown()
{
    // GetMainWindow must not hand out this test's window any longer.
    g_main = nullptr;
    SetMessageSeam(nullptr);
    testkit::UiTest::TearDown();
    // The device folder goes last, after the base fixture has finished its own teardown.
    m_device.reset();
}

std::string DesktopTest::desktop_file(const std::u16string& device_path) { return platform::host_path(device_path); }

void DesktopTest::put_desktop_file(const std::u16string& device_path, const std::string& bytes)
{
    std::string host = desktop_file(device_path);
    // Creates missing parent folders first, so a test can name any path.
    fs::create_directories(fs::path(host).parent_path());
    testkit::write_host_file(host, bytes);
}

}
