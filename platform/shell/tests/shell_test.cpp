/*
 * Checks special folder lookup and the launcher on the test device's own files. One launcher test
 * goes through ShellExecuteEx and compares the requests the launcher recorded; the other calls
 * platform::launch with launching switched on, so a real script receives the arguments. The opener
 * and the launching switch are set through free functions and outlive a call, so each launcher
 * test sets its own opener first and launching is switched off again after use.
 */
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/shell/folders.h"
#include "platform/shell/launch.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

platform::LaunchRequest open_request(const char16_t* file)
{
    platform::LaunchRequest request;
    request.verb = u"open";
    request.file = file;
    return request;
}

TEST(SpecialFolders, FixedPathsMadeOnRequest)
{
    struct Case {
        int folder;
        const char16_t* path;
    };
    const Case cases[] = {
        { CSIDL_PERSONAL, u"\\My Documents" },
        { CSIDL_WINDOWS, u"\\Windows" },
        { CSIDL_STARTUP, u"\\Windows\\StartUp" },
        { CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs" },
        { CSIDL_STARTMENU, u"\\Windows\\Start Menu" },
        { CSIDL_PROGRAM_FILES, u"\\Program Files" },
    };
    for (const auto& c : cases) {
        WCHAR path[MAX_PATH] = {};
        ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, c.folder, FALSE));
        EXPECT_EQ(std::u16string(path), c.path);
    }
    WCHAR path[MAX_PATH] = {};
    // The loop asked for this path with FALSE, which must not create anything, so the folder is
    // still absent here. The next call passes TRUE and has to make it.
    EXPECT_EQ(GetFileAttributesW(u"\\Windows\\Start Menu\\Programs"), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAMS, TRUE));
    EXPECT_EQ(GetFileAttributesW(u"\\Windows\\Start Menu\\Programs"), FILE_ATTRIBUTE_DIRECTORY);
    // An identifier outside the table fails even when creation is asked for.
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 12345, TRUE));
}

bool execute(const char16_t* verb, const char16_t* file, const char16_t* parameters)
{
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.lpVerb = verb;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteEx(&info) != FALSE;
}

TEST(Launcher, RequestsAreRecordedWithTheCommandTheyLeadTo)
{
    // Starting from an empty record lets request i be compared with case i below.
    platform::clear_launch_requests();
    platform::set_opener({ "opener" });
    CreateDirectoryW(u"\\Docs", nullptr);
    testkit::write_host_file(platform::host_path(u"\\Docs\\Help Page.htm"), "<html/>");
    testkit::write_host_file(platform::host_path(u"\\Docs\\setup.cab"), "");
    std::string help = platform::host_path(u"\\Docs\\Help Page.htm");

    struct Case {
        const char16_t* verb;
        const char16_t* file;
        const char16_t* parameters;
        bool ok;
        std::vector<std::string> command;
    };
    const Case cases[] = {
        { u"open", u"\\docs\\help page.htm", u"", true, { "opener", help } },
        { nullptr, u"https://example.org/a b?x=1;rm", nullptr, true, { "opener", "https://example.org/a b?x=1;rm" } },
        { u"open", u"iexplore.exe", u"http://example.org/", true, { "opener", "http://example.org/" } },
        { u"open", u"\\Windows\\iexplore.exe", u"\\Docs\\Help Page.htm", true, { "opener", help } },
        { u"open", u"iexplore.exe", u"file:///etc/passwd", false, {} },
        { u"open", u"\\Docs\\missing.htm", u"", false, {} },
        { u"open", u"\\Docs\\setup.cab", u"", false, {} },
        { u"print", u"\\Docs\\Help Page.htm", u"", false, {} },
        { u"open", u"\\..\\..\\etc\\passwd", u"", false, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(execute(c.verb, c.file, c.parameters), c.ok) << platform::to_host_utf8(c.file);
    auto requests = platform::launch_requests();
    // Refused requests are recorded too, so nine cases give nine requests. This has to be an
    // ASSERT because the loop uses the same index on both arrays.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].command, cases[i].command) << i;
    EXPECT_EQ(requests[0].verb, u"open");
    EXPECT_EQ(requests[0].show, SW_SHOWNORMAL);
}

TEST(Launcher, RunsTheOpenerByArgumentVector)
{
    std::string temp = testkit::make_temp_folder();
    std::string script = temp + "/opener.sh";
    std::string out = temp + "/args";
    // The script writes each argument in brackets to a temporary name and then renames it, so the
    // polling loop below can't find a half-written file.
    testkit::write_host_file(script, "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"\n");
    // The target is appended after these words, so the script sees out as $1 and the URL as $2.
    platform::set_opener({ "/bin/sh", script, out });
    platform::set_launching(true);
    // The space, semicolon and $(...) must arrive as one unexpanded argument; a shell in between
    // would split or run them.
    EXPECT_TRUE(platform::launch(open_request(u"http://example.org/$(touch x); a")));
    platform::set_launching(false);
    // The script runs on its own time, so this polls for up to 500 sleeps of 10 ms, about 5
    // seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(testkit::read_host_file(out), "[" + out + "]\n[http://example.org/$(touch x); a]\n");
    platform::set_opener({ "/nonexistent/opener" });
    platform::set_launching(true);
    EXPECT_FALSE(platform::launch(open_request(u"http://example.org/")));
    platform::set_launching(false);
    std::filesystem::remove_all(temp);
}

}
