/*
 * Runs the whole program inside the test process, on a device whose folders are mapped to host
 * folders. SetUp empties those folders and resets the program's global state. A test then lays
 * down its files and calls Start, drives the window with commands and taps, and leaves Stop to
 * itself or to TearDown. Word, score, index and option files go through a Python script, while
 * menu checks read the popups that the menu bar hands out. SpeakerCapture sends the audio to a
 * file and measures sound by that file's size.
 */
#include "vocab/tests/program/LexiphonTestSupport.h"

#include "vocab/MainWindow.h"
#include "vocab/Options.h"
#include "vocab/Resources.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Button.h"
#include "controls/Host.h"
#include "controls/Library.h"
#include "controls/MyMessageBox.h"
#include "controls/ProgramFiles.h"

#include "platform/audio/AudioSink.h"
#include "platform/core/files.h"
#include "platform/core/modules.h"
#include "platform/core/registry.h"
#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/host/DeviceProfile.h"
#include "platform/shell/launch.h"
#include "platform/shell/menubar.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/ui.h"
#include "platform/user/menus.h"
#include "platform/testkit/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace lexiphon {

namespace fs = std::filesystem;

void ProgramTest::SetUp()
{
    testkit::UiTest::SetUp();
    host::set_program_path(u"\\Program Files\\Lexiphon\\Lexiphon.exe");
    std::error_code ec;
    fs::remove_all(HostPath(u"\\Program Files"), ec);
    fs::remove_all(HostPath(u"\\My Documents"), ec);
    RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Lexiphon\\Cabinets");
    // Must follow the wipe above, which would otherwise take the installed files with it.
    testkit::install_library_files(HostPath(u"\\Program Files\\Lexiphon"));
    fs::create_directories(HostPath(u"\\My Documents\\LXPN"));
    ClearFailedSaves();
    ClearWordFiles();
    ClearScores();
    ResetOptionSlots();
    platform::clear_launch_requests();
}

void ProgramTest::TearDown()
{
    Stop();
    ClearWordFiles();
    ClearScores();
    testkit::UiTest::TearDown();
}

bool ProgramTest::Start()
{
    BOOL started = InitInstance(GetModuleHandleW(nullptr), SW_SHOW);
    testkit::pump();
    return started && GetMainWindow() && IsWindow(GetMainWindow());
}

void ProgramTest::Stop()
{
    HWND main = GetMainWindow();
    // Nothing to close if Start failed or the test has already stopped the program, so TearDown
    // can call this unconditionally.
    if (!main || !IsWindow(main))
        return;
    Command(kCommandExit);
    DestroyWindow(main);
    testkit::pump();
    // The quit message that "Exit" posts is the loop's; no loop runs here.
    MSG msg;
    // A quit message left in the queue would be met by the next test's pump in the same process.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) { }
}

std::string ProgramTest::WordSoundHex()
{
    // 8-bit mono PCM at 8000 Hz: a 100 Hz square wave of kWordSoundFrames frames.
    std::string wav;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff); };
    wav += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 + 2000 = 2036, for a file of 2044 bytes.
    u32(36 + kWordSoundFrames);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    wav += "data";
    u32(kWordSoundFrames);
    // 40 samples low and 40 high make a period of 80, and 8000 / 80 = 100 Hz. Unsigned 8-bit
    // silence is 0x80, so 0x20 and 0xe0 swing 96 to either side.
    for (int i = 0; i < kWordSoundFrames; ++i)
        wav += static_cast<char>((i / 40) % 2 ? 0xe0 : 0x20);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // Unsigned, so that 0xe0 shifts down to index 14 and not to a negative one.
    for (unsigned char c : wav) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

void ProgramTest::PutWordFile(const std::string& name, int count, const std::vector<int>& with_sound, bool chinese)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        bool sound = std::find(with_sound.begin(), with_sound.end(), i) != with_sound.end();
        std::string n = std::to_string(i);
        std::string word = "w" + n + "_W" + n;
        if (chinese) {
            char units[32];
            // Writes JSON escapes, not the characters themselves. Stepping by two keeps words from
            // sharing a character: word 3 is U+4E06 U+4E07.
            std::snprintf(units, sizeof units, "\\u%04x\\u%04x", 0x4e00 + 2 * i, 0x4e01 + 2 * i);
            word = std::string(units) + "_" + units;
        }
        json += (i ? ", " : "") + std::string("[\"") + word + "\", \"p" + n + "\", \"meaning " + n + "\", \"\", \""
            + (sound ? WordSoundHex() : "") + "\"]";
    }
    json += "]";
    Python("words write '" + HostPath(u"\\My Documents\\LXPN\\" + platform::from_host_utf8(name) + u".xwf") + "'", json);
}

void ProgramTest::PutFile(const std::u16string& device_path, const std::string& bytes)
{
    fs::create_directories(fs::path(HostPath(device_path)).parent_path());
    ASSERT_TRUE(platform::write_file_atomically(device_path, bytes));
}

std::string ProgramTest::GetFile(const std::u16string& device_path)
{
    std::error_code ec;
    if (!fs::exists(HostPath(device_path), ec))
        return {};
    return testkit::read_host_file(HostPath(device_path));
}

std::string ProgramTest::HostPath(const std::u16string& device_path) { return platform::host_path(device_path); }

std::string ProgramTest::Python(const std::string& arguments, const std::string& input)
{
    int code = 0;
    // Errors are merged into the output so that a failed run shows its traceback in the test's
    // message.
    std::string out = testkit::run_program("python3 '" + std::string(SV_SOURCE_DIR) + "/vocab/tests/vocab_files.py' "
            + arguments + " 2>&1",
        input, &code);
    EXPECT_EQ(code, 0) << out;
    return out;
}

void ProgramTest::Command(unsigned id)
{
    // SendMessageW returns after the handler has run; the pump then delivers whatever the handler
    // posted.
    SendMessageW(GetMainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    testkit::pump();
}

namespace {

HMENU PopupHolding(unsigned id)
{
    HWND bar = platform::menu_bar_of(GetMainWindow());
    for (UINT button : { kCommandTasks, kCommandOptions, kCommandAboutMenu }) {
        auto popup = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, button));
        // GetMenuState answers -1 when the popup has no such command, which tells a missing item
        // from one without flags.
        if (popup && GetMenuState(popup, id, MF_BYCOMMAND) != static_cast<UINT>(-1))
            return popup;
    }
    return nullptr;
}

}

bool ProgramTest::CommandEnabled(unsigned id)
{
    HMENU popup = PopupHolding(id);
    // An id found in no popup fails the test here, so a check that a command is off cannot pass
    // merely because it is absent.
    EXPECT_NE(popup, nullptr) << id;
    return popup && !(GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED);
}

std::u16string ProgramTest::CommandText(unsigned id)
{
    WCHAR text[64] {};
    if (HMENU popup = PopupHolding(id))
        GetMenuStringW(popup, id, text, 64, MF_BYCOMMAND);
    return text;
}

SpeakerCapture::SpeakerCapture()
    : m_file(m_folder.file("speaker.wav"))
{
    platform::set_audio_sink(platform::AudioSinkKind::Capture, m_file);
}

// The body runs before the members are destroyed, so the sink lets go of the file before its
// folder goes.
SpeakerCapture::~SpeakerCapture() { platform::reset_audio_sink(); }

size_t SpeakerCapture::Heard() const
{
    std::error_code ec;
    if (!fs::exists(m_file, ec))
        return 0;
    const size_t bytes = fs::file_size(m_file, ec);
    // A frame is two 16-bit samples, 4 bytes: a file of 444 bytes holds 100 frames. A file with
    // only its header counts as silence.
    return bytes > 44 ? (bytes - 44) / 4 : 0;
}

bool SpeakerCapture::HeardAtLeast(size_t frames) const
{
    // Each step (10 ms at most) once the mixer and the device wait.
    return testkit::step_until([&] { return Heard() >= frames; }, host::kEveryWaiter, 10);
}

HWND ChildOfClass(HWND parent, const std::u16string& window_class)
{
    // Looks at direct children only, not at their descendants, and returns null when none matches.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR name[64] {};
        GetClassNameW(c, name, 64);
        if (name == window_class)
            return c;
    }
    return nullptr;
}

}
