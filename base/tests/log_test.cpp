/*
 * Checks the log stream that a registry value switches on and off, the text inserters, the
 * fatal-error report and the opening of web addresses. A changed switch takes effect at the next
 * os::get_log() call, so the log tests make that call after changing it, and the fixture does the
 * same around every test. Results are read back as raw bytes of the log file. The address tests
 * turn launching off and inspect the recorded requests instead.
 */
#include "base/FatalError.h"
#include "base/Log.h"
#include "base/OpenUrl.h"
#include "base/Paths.h"
#include "base/TextInserters.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/core/wtext.h"
#include "platform/shell/launch.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/LogSwitch.h"
#include "platform/user/MessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using liba::operator<<;

using testkit::delete_log_switch;

void set_log_switch(DWORD value) { ASSERT_TRUE(testkit::set_log_switch(value)); }

std::string log_host_path() { return platform::host_path(os::expand_path(u"%app_full_name%.txt")); }

std::string log_bytes() { return testkit::read_host_file(log_host_path()); }

class LogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's own folder, where the log lies; a real program is installed there.
        CreateDirectoryW(u"\\Program Files", nullptr);
        CreateDirectoryW(os::expand_path(u"%app_path%").c_str(), nullptr);
        // Removing the value isn't enough: get_log has to run for the stream to follow the changed
        // switch.
        delete_log_switch();
        os::get_log();
    }
    void TearDown() override
    {
        delete_log_switch();
        os::get_log();
    }
};

TEST_F(LogFile, OffDiscardsAndMakesNoFile)
{
    // A file left by an earlier test would defeat the check. A missing value and the value 0 both
    // count as off.
    std::filesystem::remove(log_host_path());
    os::get_log() << u"nothing " << 1 << "\n";
    os::get_log().flush();
    EXPECT_FALSE(std::filesystem::exists(log_host_path()));
    set_log_switch(0);
    os::get_log() << u"still nothing";
    EXPECT_FALSE(std::filesystem::exists(log_host_path()));
}

TEST_F(LogFile, OnWritesUtf16AfterTheMark)
{
    set_log_switch(1);
    os::get_log() << "abc";
    // FF FE is the little-endian UTF-16 byte order mark. The text is already in the file without a
    // flush.
    EXPECT_EQ(log_bytes(), std::string("\xFF\xFE", 2) + testkit::utf16le(u"abc"));

    // Covers the text forms: booleans as words, 0.5 with six decimals, a surrogate pair for
    // U+1F600, and the bytes E9 80, which Windows-1252 reads as an e with acute accent and the
    // euro sign.
    os::get_log() << true << false << 0.5 << -7L << u" " << 42 << u" " << std::u16string(u"\u00E9\u4E2D\U0001F600") << " "
                  << "\xE9\x80" << u"\n";
    os::get_log() << 4000000000u << " " << static_cast<unsigned long>(18000000000ul) << "\n";
    int code = -1;
    // Naming the byte order makes iconv keep the mark as a character, hence EF BB BF at the front
    // of the expected text.
    std::string text = testkit::run_program("iconv -f UTF-16LE -t UTF-8 '" + log_host_path() + "'", "", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text,
        "\xEF\xBB\xBF"
        "abctruefalse0.500000-7 42 \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80 \xC3\xA9\xE2\x82\xAC\n"
        "4000000000 18000000000\n")
        << "8-bit text comes through Windows-1252";
}

TEST_F(LogFile, SwitchingOffAndOnStartsAnEmptyFile)
{
    set_log_switch(1);
    os::get_log() << u"first life";
    set_log_switch(0);
    os::get_log() << u"lost";
    // 7 switches the log on just as 1 does. Opening it again empties the file, so "first life" is
    // gone, and "lost" was discarded while the log was off.
    set_log_switch(7);
    os::get_log();
    EXPECT_EQ(log_bytes(), "\xFF\xFE") << "only the mark";
    os::get_log() << u"second";
    EXPECT_EQ(log_bytes(), std::string("\xFF\xFE", 2) + testkit::utf16le(u"second"));
}

TEST_F(LogFile, AStreamReplacedWhileOthersWriteStaysSafe)
{
    set_log_switch(1);
    std::atomic<bool> stop { false };
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // Each writer keeps its reference while the main thread switches the log, so a replaced
        // stream has to stay usable for those who still hold it.
        writers.emplace_back([&, t] {
            while (!stop) {
                // Holding the stream across the registry switch below.
                liba::TextOStream<char16_t>& log = os::get_log();
                for (int i = 0; i < 20; ++i)
                    log << u"writer " << t << u" line " << i << u"\n";
                log.flush();
            }
        });
    }
    for (int i = 0; i < 40; ++i) {
        set_log_switch(i % 2);
        os::get_log();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    for (auto& w : writers)
        w.join();
    // Each write is whole: the file holds only complete UTF-16 units.
    set_log_switch(0);
    os::get_log();
    EXPECT_EQ(log_bytes().size() % 2, 0u);
}

TEST(TextInserters, AppendToWideStrings)
{
    std::u16string s = u"size ";
    s << 10 << u" " << std::u16string(u"x") << -3;
    EXPECT_EQ(s, u"size 10 x-3");
    std::u16string t;
    (t << u"a") << "\xE9";
    EXPECT_EQ(t, u"a\u00E9");
    const char16_t* none = nullptr;
    t << none;
    EXPECT_EQ(t, u"a\u00E9") << "a null string adds nothing";
    std::u16string n;
    // 4294967296 is 2^32, so it shows that an unsigned long isn't cut to 32 bits.
    n << -5L << u" " << 7u << u" " << 4294967296ul << u" " << 0.25;
    EXPECT_EQ(n, u"-5 7 4294967296 0.250000") << "the same text forms as the stream's";
}

class FatalReport : public LogFile { };

TEST_F(FatalReport, LogsShowsAndEndsWithAFailureCode)
{
    set_log_switch(1);
    std::string box_file = platform::host_path(u"\\box.txt");
    // The handler runs in the forked child, whose memory the parent doesn't see, so it passes the
    // box's contents back through a file.
    auto old = platform::set_message_box_handler([box_file](HWND, const std::u16string& text, const std::u16string& caption, UINT type) {
        testkit::write_host_file(box_file, platform::to_host_utf8(caption) + "|" + platform::to_host_utf8(text) + "|" + std::to_string(type));
        return IDOK;
    });
    // Forked without exec, so the child shares this device folder and handler.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(os::fatal_error(u"Application::Application", u"instance != 0"), ::testing::ExitedWithCode(3), "");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::set_message_box_handler(old);

    EXPECT_EQ(testkit::read_host_file(box_file), "Application::Application|instance != 0|0");
    int code = -1;
    EXPECT_EQ(testkit::run_program("iconv -f UTF-16LE -t UTF-8 '" + log_host_path() + "'", "", &code),
        "\xEF\xBB\xBFGluck: instance != 0 @ Application::Application\n");
    EXPECT_EQ(code, 0);
}

TEST(OpenUrl, HandsTheAddressToTheBrowserAsOneArgument)
{
    // Requests are only recorded, and the list outlasts a single test, so it's cleared before the
    // call.
    platform::set_launching(false);
    platform::clear_launch_requests();
    os::open_url(u"http://example.com/a b?x=1&y='2'");
    auto requests = platform::launch_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verb, u"open");
    EXPECT_EQ(requests[0].file, u"iexplore.exe");
    EXPECT_EQ(requests[0].parameters, u"http://example.com/a b?x=1&y='2'");
    EXPECT_EQ(requests[0].show, SW_SHOWNORMAL);
    ASSERT_FALSE(requests[0].command.empty());
    // The blank and the quotes arrive inside the one last argument, so no splitting or quoting has
    // changed the address.
    EXPECT_EQ(requests[0].command.back(), "http://example.com/a b?x=1&y='2'");
}

// Only web addresses reach the browser: a device document (which the browser
// would open), another scheme, a bare key or a line break opens nothing.
TEST(OpenUrl, HandsOnlyWebAddressesToTheBrowser)
{
    platform::set_launching(false);
    // The document exists, so its refusal below can't come from a missing file.
    testkit::write_host_file(platform::host_path(u"\\My Documents\\note.txt"), "private");
    struct Case {
        std::u16string url;
        std::u16string opened; // "" when nothing may open
    };
    const Case cases[] = {
        { u"https://example.com/", u"https://example.com/" },
        { u"  HTTP://Example.com/x \t", u"HTTP://Example.com/x" },
        { u"", u"" },
        { u"   ", u"" },
        { u"http://", u"" },
        { u"\\My Documents\\note.txt", u"" },
        { u"file:///My Documents/note.txt", u"" },
        { u"javascript:alert(1)", u"" },
        { u"ftp://example.com/", u"" },
        { u"ZORV_URL", u"" },
        { u"http://example.com/\r\nsecond", u"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::to_host_utf8(c.url));
        EXPECT_EQ(os::web_address(c.url), c.opened);
        platform::clear_launch_requests();
        os::open_url(c.url);
        auto requests = platform::launch_requests();
        if (c.opened.empty()) {
            EXPECT_TRUE(requests.empty());
        } else {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].parameters, c.opened);
            EXPECT_EQ(requests[0].command.back(), platform::to_host_utf8(c.opened));
        }
    }
}

}
