// The setup launcher against a registry of the test's own: what it asks the
// launcher to start, and the message when the application manager is missing.
#include "desktop/SetupLauncher.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/core/wtext.h"
#include "platform/desktop/ApplicationManager.h"
#include "platform/shell/launch.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/user/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::desktop::kApplicationManagerKey;
using platform::desktop::kApplicationManagerPath;

// Runs each test with the registry file removed and launching switched off, so that what the
// launcher would start can be read back through launch_requests() instead of running.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file goes before the reload: the other way round, values left by an earlier test
        // would be read in again.
        std::filesystem::remove(platform::host_path(u"\\Windows\\registry.dat"));
        platform::reload_registry();
        platform::set_launching(false);
        platform::clear_launch_requests();
    }
    void TearDown() override
    {
        // Launching is a setting of the whole process, so it is switched on again for whatever
        // runs next in it.
        platform::set_launching(true);
        platform::clear_launch_requests();
    }
    // Writes the key's default value, the one with a null name. The size counts bytes, so a text
    // has to include its two-byte terminator. A failed ASSERT leaves only this helper, not the
    // calling test.
    static void set_value(DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApplicationManagerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, nullptr, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static std::u16string own_folder()
    {
        WCHAR own[MAX_PATH];
        // The call fills the buffer before the constructor reads it, and its result gives the
        // length. For \Apps\test.exe the folder is \Apps, without a closing backslash.
        std::u16string exe(own, GetModuleFileNameW(nullptr, own, MAX_PATH));
        return exe.substr(0, exe.find_last_of(u'\\'));
    }
};

TEST_F(LauncherTest, WithoutArgumentsTheDescriptionBesideTheLauncherIsPassed)
{
    ASSERT_TRUE(platform::desktop::install_application_manager());
    // Empty arguments select the default: install.ini in the launcher's own folder, passed with
    // its full path.
    EXPECT_EQ(RunSetupLauncher(u""), 0);
    auto requests = platform::launch_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, kApplicationManagerPath);
    EXPECT_EQ(requests[0].arguments, std::vector<std::u16string> { own_folder() + u"\\install.ini" });
    // The size is asserted rather than expected, since the next line indexes the command.
    ASSERT_EQ(requests[0].command.size(), 2u) << "the manager and one whole argument, no shell";
    EXPECT_EQ(requests[0].command[0], SV_APPMGR_EXECUTABLE);
}

TEST_F(LauncherTest, ArgumentsArePassedUnchangedAsOneArgument)
{
    ASSERT_TRUE(platform::desktop::install_application_manager());
    // Quotes, blanks and a semicolon would each change the result if the text were split or went
    // through a shell. One argument and a command of two parts show that neither happens.
    const std::u16string given = u"\"\\My Documents\\My Setup\\install.ini\" ; rm -rf x";
    RunSetupLauncher(given);
    auto requests = platform::launch_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].arguments, std::vector<std::u16string> { given });
    ASSERT_EQ(requests[0].command.size(), 2u);
}

TEST_F(LauncherTest, AManagerPathWithBlanksStaysOneProgram)
{
    const std::u16string path = u"\\Program Files\\My Tools\\CEAPPMGR.EXE";
    // Ties the device path to a host program, so the command starts with /bin/true while the
    // request's file keeps the device path.
    platform::register_program(path, { "/bin/true" });
    // The path has 36 units; with the terminator that makes 37 * 2 = 74 bytes.
    set_value(REG_SZ, path.c_str(), static_cast<DWORD>((path.size() + 1) * 2));
    RunSetupLauncher(u"x");
    auto requests = platform::launch_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, path);
    EXPECT_EQ(requests[0].command, (std::vector<std::string> { "/bin/true", "x" }));
}

// A value that names a document, or a program of the device, is no manager:
// nothing is handed to the desktop's opener, and the user is told.
TEST_F(LauncherTest, AValueThatNamesNoProgramStartsNothing)
{
    const std::u16string document = u"\\My Documents\\readme.txt";
    std::filesystem::create_directories(std::filesystem::path(platform::host_path(document)).parent_path());
    testkit::write_host_file(platform::host_path(document), "text");
    for (const std::u16string& value : { document, std::u16string(u"\\Windows\\notes.exe"), std::u16string(u"http://example.com/x") }) {
        // The framework calls SetUp once per test, not per value. Repeating it here clears the
        // earlier request, so the count of 1 below belongs to this value alone.
        SetUp();
        set_value(REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
        testkit::MessageBoxScript boxes;
        // The answer is scripted before the launcher runs, because the box opens inside that call.
        boxes.answer(IDOK, kNoActiveSyncText);
        EXPECT_EQ(RunSetupLauncher(u""), 0);
        auto requests = platform::launch_requests();
        // The request is still recorded here, but with an empty command. With a missing or wrong
        // value there is no request at all.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(requests[0].command.empty()) << platform::to_host_utf8(value) << " leads to nothing";
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
}

TEST_F(LauncherTest, AMissingOrWrongValueShowsTheMessageAndStartsNothing)
{
    struct Case {
        const char* name;
        DWORD type; // REG_NONE: no key at all
        // A std::string with an explicit length keeps zero bytes: the number holds four bytes, and
        // the empty string two, which is one UTF-16 terminator.
        std::string bytes;
    } cases[] = {
        { "no key", REG_NONE, "" },
        { "a number", REG_DWORD, std::string("\x01\x00\x00\x00", 4) },
        { "bytes", REG_BINARY, "C:\\x" },
        { "an empty string", REG_SZ, std::string(2, '\0') },
    };
    for (const auto& c : cases) {
        SetUp();
        // Skipping the write leaves the key absent, since SetUp has just emptied the registry.
        if (c.type != REG_NONE)
            set_value(c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        testkit::MessageBoxScript boxes;
        boxes.answer(IDOK, kNoActiveSyncText);
        EXPECT_EQ(RunSetupLauncher(u""), 0) << c.name;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown()[0].caption, u"Installation") << c.name;
        EXPECT_EQ(boxes.shown()[0].type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR)) << c.name;
        EXPECT_TRUE(platform::launch_requests().empty()) << c.name;
    }
}

}
