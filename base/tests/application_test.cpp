// The application object and single instance: two real processes of one device.
#include "base/Application.h"
#include "base/CActiveScheduler.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/mutex.h"
#include "platform/core/registry.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/ChildProcess.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"
#include "platform/user/cursors.h"
#include "platform/user/messages.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

using testkit::ChildProcess;

namespace {

using namespace std::string_literals;

std::string marker(const std::string& name) { return host::device_root() + "/" + name; }

// Polls up to 4000 times at 5 ms, about 20 seconds of real time, then gives up. The marker is a
// file, so one process can signal another.
bool wait_for_marker(const std::string& name)
{
    for (int i = 0; i < 4000; ++i) {
        if (std::filesystem::exists(marker(name)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The main form's side of the hand-over: what WM_COPYDATA brought.
std::vector<std::u16string> g_received;

LRESULT main_form_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COPYDATA) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        // cbData counts bytes, so 42 of them make 21 UTF-16 units. The length comes from there and
        // not from a terminator, and the text is copied because the sender's block is only valid
        // during the message.
        if (cds->dwData == 0)
            g_received.emplace_back(static_cast<const char16_t*>(cds->lpData), cds->cbData / 2);
        return 1;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND make_main_form(const os::Application& app)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = main_form_proc;
    wc.lpszClassName = app.class_name().c_str();
    RegisterClassW(&wc);
    return CreateWindowExW(0, app.class_name().c_str(), u"Loading...", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}


ChildProcess::Options with_line(const std::u16string& line)
{
    ChildProcess::Options options;
    options.environment = { "SV_LINE=" + platform::to_host_utf8(line) };
    return options;
}

const std::u16string kLongLine = u"\"\\My Documents\\Ringtones\\a song (live).mp3\" /play \u00e9\u4e2d\u6587 end"s;

// Runs in two processes: the parent plays the first copy, and each child enters the same body with
// the role "second". One child starts while the start mutex is held, the other after its release.
TEST(Application, ASecondStartHandsItsWholeCommandLineToTheFirst)
{
    const std::u16string name = u"SvSingle";
    if (ChildProcess::role() == "second") {
        os::Application app(nullptr, name);
        std::u16string line = platform::from_host_utf8(std::getenv("SV_LINE"));
        std::ofstream(marker("second-started")) << "1";
        EXPECT_TRUE(app.find_previous_instance(line));
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
        // The child must leave here, or it would go on to start children of its own.
        return;
    }
    // A marker left over from before would end the wait below before the child has started.
    std::filesystem::remove(marker("second-started"));
    g_received.clear();
    os::Application app(nullptr, name);
    EXPECT_FALSE(app.find_previous_instance(u"first start")) << "no copy runs yet";
    // A second copy started now waits, because this one holds the start mutex until its form exists.
    ChildProcess early("second", with_line(kLongLine));
    ASSERT_TRUE(wait_for_marker("second-started"));
    // The marker is written before the blocking call, so the child gets time to enter it; one that
    // does not wait would be finished by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(early.finished()) << "blocked in find_previous_instance";
    HWND form = make_main_form(app);
    ASSERT_TRUE(form);
    // Only after the form exists: the waiting child goes on as soon as the mutex is free and needs
    // a window to send its line to.
    app.release_start_mutex();
    // The child's WM_COPYDATA is answered by main_form_proc on this thread, so messages have to be
    // handled during the wait; a plain wait would leave both sides stuck.
    EXPECT_EQ(early.wait_pumping(), 0);

    std::filesystem::remove(marker("second-started"));
    const std::u16string twenty_one = u"123456789012345678901";
    ChildProcess later("second", with_line(twenty_one));
    EXPECT_EQ(later.wait_pumping(), 0);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0], kLongLine);
    EXPECT_EQ(g_received[1], twenty_one);
    EXPECT_EQ(g_received[1].size() * 2, 42u);
    DestroyWindow(form);
}

TEST(Application, AHungFirstCopyDelaysASecondStartOnlyForTheBound)
{
    testkit::TestClock clock;
    const std::u16string class_name = u"SkinnerClass_SvHung";
    std::atomic<bool> done { false };
    HWND hung_form = nullptr;
    std::atomic<int> stage { 0 };
    // The "first copy": holds the start mutex and has a form whose thread never looks at its queue.
    std::thread first([&] {
        // TRUE makes this thread the owner at once. Mutex and window class bear the same name, the
        // one the Application below works out from SvHung.
        HANDLE m = CreateMutexW(nullptr, TRUE, class_name.c_str());
        WNDCLASSW wc {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = class_name.c_str();
        RegisterClassW(&wc);
        hung_form = CreateWindowExW(0, class_name.c_str(), u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        stage.store(1);
        while (!done.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Only the thread that made the window can destroy it, and only the mutex's owner can
        // release it, so the cleanup is done here.
        DestroyWindow(hung_form);
        ReleaseMutex(m);
        CloseHandle(m);
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    os::Application app(nullptr, u"SvHung");
    const std::uint64_t before = host::clock_ms();
    std::uint64_t waited = 0;
    {
        // The clock moves only while this thread waits, straight to its deadline.
        testkit::ClockStepper stepper;
        // EXPECT and not ASSERT: an early return would skip the join, and destroying a joinable
        // std::thread ends the process.
        EXPECT_FALSE(app.find_previous_instance(u"x")) << "the hand-over was not taken, so this copy runs";
        waited = host::clock_ms() - before;
    }
    done.store(true);
    first.join();
    // Both bounds run out in full, first the wait for the mutex and then the one for the form's
    // answer. The sum is exact because the clock steps straight to each deadline.
    EXPECT_EQ(waited, os::Application::kStartWaitMs + os::Application::kHandOverWaitMs);
}

TEST(Application, TheDestructionLogEndsWithItsFourSteps)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\ZORV", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    DWORD on = 1;
    RegSetValueExW(key, u"Log", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    CreateDirectoryW(u"\\Program Files", nullptr);
    CreateDirectoryW(os::expand_path(u"%app_path%").c_str(), nullptr);
    os::get_log();
    {
        // The scope is there for the destructor, which writes the four lines looked for below and
        // after which instance() is null.
        os::Application app(nullptr, u"SvLogged");
        EXPECT_EQ(os::Application::instance(), &app);
        EXPECT_EQ(app.class_name(), u"SkinnerClass_SvLogged");
    }
    EXPECT_FALSE(os::Application::instance());
    os::get_log().flush();
    RegDeleteValueW(key, u"Log");
    RegCloseKey(key);
    std::string bytes = testkit::read_host_file(platform::host_path(os::expand_path(u"%app_full_name%.txt")));
    ASSERT_GE(bytes.size(), 2u);
    // The first two bytes are left out and the rest is taken as 16-bit units, so a file of 10
    // bytes gives 4.
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find(u'\n', start)) != std::u16string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    os::get_log();
    ASSERT_GE(lines.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // With 10 lines this takes those at 6 to 9, whose endings must run from 1 to 4.
        const std::u16string& line = lines[lines.size() - 4 + i];
        std::u16string tail = u" Application::~Application " + std::u16string(1, u'1' + i);
        // Has to stop the test here: on a shorter line the subtraction below would wrap round.
        ASSERT_GT(line.size(), tail.size());
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
        EXPECT_NE(line.find_first_of(u"0123456789"), std::u16string::npos) << "starts with the tick count";
    }
}

TEST(ApplicationDeath, NamesTooLongAndASecondObjectAreFatal)
{
    {
        // 25 characters are still accepted. The object must be gone before the next one is made,
        // as two at a time are fatal.
        os::Application ok(nullptr, std::u16string(25, u'n'));
    }
    // EXPECT_EXIT runs the statement in a process of its own, so the exit with code 3 does not end
    // the test run.
    EXPECT_EXIT(os::Application(nullptr, std::u16string(26, u'n')), ::testing::ExitedWithCode(3),
        "\\[Application::Application\\] Application name is too long. Sorry.");
    EXPECT_EXIT(
        {
            os::Application first(nullptr, u"One");
            os::Application second(nullptr, u"Two");
        },
        ::testing::ExitedWithCode(3), "\\[Application::Application\\] instance != 0");
}

TEST(Application, CaseConversions)
{
    EXPECT_EQ(os::to_lower(u"ABC.Mp3"), u"abc.mp3");
    EXPECT_EQ(os::to_lower(u""), u"");
    EXPECT_EQ(os::to_upper(u"abc.Mp3 \u00e9"), u"ABC.MP3 \u00c9");
}

}
