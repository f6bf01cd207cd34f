/*
 * Checks the registry helpers of os, and at the end its launch and drive search, against the
 * platform's registry and file system. The fixture resets the registry before and after each test,
 * so a key seen by a test was made by that test. Some values are planted with plain Win32 calls
 * and read through os, others written through os and inspected with Win32 calls, so neither
 * direction is judged by its own counterpart alone. The launch and drive test uses state outside
 * the registry, which it clears or restores itself.
 */
#include "base/FileSystem.h"
#include "base/Registry.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/host/DeviceProfile.h"
#include "platform/shell/launch.h"
#include "platform/testkit/DeviceState.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/LogSwitch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class RegistryAccess : public ::testing::Test {
protected:
    void SetUp() override { testkit::reset_registry(); }
    void TearDown() override { testkit::reset_registry(); }

    // Takes the type and the byte count as given, so a test can plant values whose type and size
    // disagree. A string's size must include its terminator if one is wanted. A failed ASSERT
    // leaves only this helper, not the calling test.
    static void set(const char16_t* key_path, const char16_t* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Opens without creating, unlike set, so the probe can't bring about the key it looks for.
    static bool key_exists(HKEY root, const char16_t* path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
};

TEST_F(RegistryAccess, SplittingPaths)
{
    struct Case {
        const char16_t* path;
        HKEY root;
        const char16_t* sub;
    };
    // The root name must match exactly, in case as well, and the one character after it is dropped
    // whatever it is: "HKEY_LOCAL_MACHINEXSoftware" loses the X and leaves "Software". A bare root
    // and a root with a trailing backslash both leave an empty subkey.
    const Case cases[] = {
        { u"HKEY_CURRENT_USER\\Software\\ZORV", HKEY_CURRENT_USER, u"Software\\ZORV" },
        { u"HKEY_LOCAL_MACHINEXSoftware", HKEY_LOCAL_MACHINE, u"Software" },
        { u"HKEY_USERS", HKEY_USERS, u"" },
        { u"HKEY_CLASSES_ROOT\\", HKEY_CLASSES_ROOT, u"" },
        { u"HKCU\\Software", nullptr, u"" },
        { u"hkey_current_user\\x", nullptr, u"" },
        { u"HKEY_CURRENT_CONFIG\\x", nullptr, u"" },
    };
    for (const auto& c : cases) {
        // A junk handle that is not null, so the nullptr cases prove that an unknown root clears
        // the output.
        HKEY root = reinterpret_cast<HKEY>(1);
        EXPECT_EQ(os::split_registry_path(c.path, root), c.sub);
        EXPECT_EQ(root, c.root);
    }
    EXPECT_TRUE(os::starts_with(u"abc", u"ab"));
    EXPECT_FALSE(os::starts_with(u"ab", u"abc"));
    EXPECT_FALSE(os::starts_with(u"Abc", u"ab"));
}

TEST_F(RegistryAccess, DwordReadsLeaveTheDefaultUnlessExactlyADword)
{
    DWORD value = 0;
    // True here means that the path had a known root, not that a value was found; a missing value
    // just leaves the caller's default of 0.
    EXPECT_TRUE(os::read_registry_dword(u"HKEY_CURRENT_USER\\Software\\ZORV", u"Log", value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, u"Software\\ZORV")) << "a read makes the missing key";

    DWORD one = 1;
    set(u"Software\\ZORV", u"Log", REG_DWORD, &one, 4);
    EXPECT_TRUE(os::read_registry_dword(u"HKEY_CURRENT_USER\\Software\\ZORV", u"Log", value));
    EXPECT_EQ(value, 1u);

    struct Case {
        DWORD type;
        std::string data;
    };
    // Each entry fails the type or the size test. The REG_SZ and REG_BINARY ones are four bytes
    // long, so only their type rules them out; the REG_DWORD ones have the right type but eight,
    // two or one bytes. The explicit lengths keep the embedded NULs.
    const Case others[] = {
        { REG_SZ, std::string("1\0\0\0", 4) },
        { REG_DWORD, std::string("\x05\0\0\0\x07\0\0\0", 8) },
        { REG_DWORD, std::string("\x05\0", 2) },
        { REG_DWORD, std::string("\x05", 1) },
        { REG_BINARY, std::string("\x05\0\0\0", 4) },
    };
    for (const auto& c : others) {
        set(u"Software\\ZORV", u"Odd", c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        // The second element is a guard: an eight-byte value copied whole would put 7 over the 88.
        // A short value copied in part would change the 77.
        DWORD out[2] = { 77, 88 };
        EXPECT_TRUE(os::read_registry_dword(u"HKEY_CURRENT_USER\\Software\\ZORV", u"Odd", out[0]));
        EXPECT_EQ(out[0], 77u) << c.type << "/" << c.data.size();
        EXPECT_EQ(out[1], 88u);
    }
}

TEST_F(RegistryAccess, PathsWithoutARootTouchNothing)
{
    DWORD value = 5;
    std::u16string text = u"keep";
    EXPECT_FALSE(os::read_registry_dword(u"HKCU\\Software", u"Log", value));
    EXPECT_FALSE(os::read_registry_string(u"HKCU\\Software", u"Sound", text));
    EXPECT_FALSE(os::write_registry_string(u"HKCU\\Software", u"Sound", u"x"));
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(text, u"keep");
    // (The log's own switch is read, and its key made, by the write's trace lines.)
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &software), ERROR_SUCCESS);
    // Null buffers ask only whether the value exists, which shows that the refused write didn't
    // land in a neighbouring key.
    EXPECT_EQ(RegQueryValueExW(software, u"Sound", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    RegCloseKey(software);
    // Nor may the unknown root be taken for an ordinary subkey name.
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, u"HKCU"));
    // The same odd separator as in SplittingPaths: the read goes to "Software" under the machine
    // root and makes the key there.
    EXPECT_TRUE(os::read_registry_dword(u"HKEY_LOCAL_MACHINEXSoftware", u"Log", value));
    EXPECT_TRUE(key_exists(HKEY_LOCAL_MACHINE, u"Software"));
}

TEST_F(RegistryAccess, Strings)
{
    const char16_t* key = u"HKEY_CURRENT_USER\\ControlPanel\\Sounds\\RingTone0";
    EXPECT_TRUE(os::write_registry_string(key, u"Sound", u"\\My Documents\\Song_001.mp3"));
    std::u16string text;
    EXPECT_TRUE(os::read_registry_string(key, u"Sound", text));
    EXPECT_EQ(text, u"\\My Documents\\Song_001.mp3");

    EXPECT_TRUE(os::write_registry_string(key, u"Empty", u""));
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingTone0", 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(k, u"Empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    // The size is in bytes, so 2 is a single char16_t. An empty text is therefore a stored value,
    // and the read below succeeds and replaces "x" with it.
    EXPECT_EQ(size, 2u) << "just the NUL";
    RegCloseKey(k);
    text = u"x";
    EXPECT_TRUE(os::read_registry_string(key, u"Empty", text));
    EXPECT_EQ(text, u"");

    // sizeof counts the inner and the final NUL, six units or twelve bytes, so the whole array is
    // stored and it is the read that ends at the first NUL.
    const char16_t inner[] = u"ab\0cd";
    set(u"ControlPanel\\Sounds\\RingTone0", u"Inner", REG_SZ, inner, sizeof inner);
    EXPECT_TRUE(os::read_registry_string(key, u"Inner", text));
    EXPECT_EQ(text, u"ab");
    DWORD number = 3;
    set(u"ControlPanel\\Sounds\\RingTone0", u"Number", REG_DWORD, &number, 4);
    text = u"keep";
    // Unlike the DWORD read, the string read returns false for a wrong type or a missing value;
    // both leave the text alone.
    EXPECT_FALSE(os::read_registry_string(key, u"Number", text));
    EXPECT_FALSE(os::read_registry_string(key, u"None", text));
    EXPECT_EQ(text, u"keep");
}

TEST_F(RegistryAccess, WriteLeavesItsTraceInTheLog)
{
    testkit::set_log_switch(1);
    EXPECT_TRUE(os::write_registry_string(u"HKEY_CURRENT_USER\\Software\\ZORV", u"Name", u"n"));
    // The search is for one unbroken run, so another line between these three would fail it.
    EXPECT_NE(testkit::log_text().find(u"xxxxx 0\nxxxxx 1\nxxxxx 3\n"), std::u16string::npos);
    testkit::set_log_switch(0);
}

TEST_F(RegistryAccess, ExecuteFileAndDrivesGoThroughTheShell)
{
    // Requests gather in a shared list, so older ones must go before the size check below means
    // anything.
    platform::clear_launch_requests();
    CreateDirectoryW(u"\\Program Files", nullptr);
    // Placeholders are expanded in the file and in the parameters, and the forward slashes become
    // backslashes in both.
    os::execute_file(u"%program_files%/help.htm", u"%windows%/x");
    auto requests = platform::launch_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verb, u"open");
    EXPECT_EQ(requests[0].file, u"\\Program Files\\help.htm");
    EXPECT_EQ(requests[0].parameters, u"\\Windows\\x");

    // The profile is shared by the whole process, so the volumes are put back at the end. Only
    // EXPECTs follow, so a failed check still reaches that line.
    auto volumes = host::profile().volumes;
    host::profile().volumes = { u"Storage Card", u"SD" };
    CreateDirectoryW(u"\\Storage Card", nullptr);
    CreateDirectoryW(u"\\sd", nullptr);
    CreateDirectoryW(u"\\Plain", nullptr);
    struct Drives : os::Finder {
        bool on_folder(const std::u16string& path) override
        {
            seen.push_back(path);
            // True doesn't stop the search, as the two recorded folders show.
            return true;
        }
        std::vector<std::u16string> seen;
    } drives;
    EXPECT_TRUE(os::find_drives(drives));
    // The volume "SD" matches the folder "\sd" regardless of case and is reported with the
    // folder's spelling. "\Plain" is no volume and is left out. The order follows neither the
    // profile's list nor the order of creation.
    EXPECT_EQ(drives.seen, (std::vector<std::u16string> { u"\\sd", u"\\Storage Card" }));
    host::profile().volumes = volumes;
}

}
