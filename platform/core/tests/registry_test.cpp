/*
 * Drives the registry calls against a store kept in one text file on the host, and checks both
 * what the calls return and what the file holds. The tests go round a loop: they change keys
 * through the API or write the file by hand, call reload_registry so that the file is read again,
 * then query through fresh handles. When the file cannot be parsed, registry_problem gives the
 * reason and the calls fail until a good file is loaded. All tests share that one file and the
 * predefined root keys, so the fixture resets the registry around each of them.
 */
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/core/wtext.h"
#include "platform/testkit/DeviceState.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Tests write to and read from this host path directly, past the registry API, to plant file
// contents or to see what was stored.
std::string registry_file() { return platform::host_path(u"\\Windows\\registry.dat"); }

// Resets on both sides of a test, because some tests end with stored keys or with a file that was
// refused.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { testkit::reset_registry(); }
    void TearDown() override { testkit::reset_registry(); }
};

// Returns an open handle with full access, which the caller must close. A failure is recorded with
// EXPECT, so the test carries on and gets whatever the call left in key, which starts as null.
HKEY create(HKEY root, const char16_t* path, DWORD* disposition = nullptr)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition), ERROR_SUCCESS);
    return key;
}

// The API takes raw bytes and a byte count; 4 is the size of a DWORD, and v is a local copy whose
// address is good for the length of the call.
void set_dword(HKEY key, const char16_t* name, DWORD v)
{
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
}

TEST_F(Registry, ValuesSurviveAReloadOfTheFile)
{
    DWORD disposition = 0;
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\ZORV", &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    set_dword(key, u"Log", 1);
    // Quotes and percent signs have a meaning in the file's own syntax, so they come back intact
    // only if they are escaped on writing. The last two characters cover text outside ASCII, one
    // of them a surrogate pair in UTF-16.
    const char16_t text[] = u"\\My Documents\\Song \"1\" 100%.mp3\u00E9\U0001F600";
    // sizeof counts the terminating NUL, so the NUL is part of the stored value and of the size
    // expected after the reload.
    EXPECT_EQ(RegSetValueExW(key, u"Sound", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    const BYTE blob[] = { 0, 1, 0xFE, 0xFF };
    EXPECT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    // Three bytes are not a whole number of 16-bit characters. A string value must still keep its
    // type and its exact bytes, even though it cannot be written out as text.
    EXPECT_EQ(RegSetValueExW(key, u"Odd", 0, REG_SZ, blob, 3), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, u"Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(key);
    // Creates A, B and C in one call. None of them has a value, so this checks that bare keys
    // reach the file too.
    HKEY empty = create(HKEY_LOCAL_MACHINE, u"A\\B\\C");
    RegCloseKey(empty);

    platform::reload_registry();
    std::string file = testkit::read_host_file(registry_file());
    EXPECT_NE(file.find("value \"Log\" dword 1"), std::string::npos) << file;

    HKEY again = nullptr;
    // Opened in another case than it was created with, since key names match without regard to
    // case. ASSERT is used because the queries below need the handle.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\zorv", 0, KEY_READ, &again), ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(again, u"log", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 1u);
    WCHAR back[64] = {};
    // size goes in as the room in the buffer and comes out as the bytes stored, so it has to be
    // set again before each query.
    size = sizeof back;
    EXPECT_EQ(RegQueryValueExW(again, u"Sound", nullptr, &type, reinterpret_cast<BYTE*>(back), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof text);
    EXPECT_EQ(std::u16string(back), std::u16string(text));
    BYTE bytes[8] = {};
    size = sizeof bytes;
    EXPECT_EQ(RegQueryValueExW(again, u"Blob", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + size), std::vector<BYTE>(blob, blob + 4));
    size = sizeof bytes;
    EXPECT_EQ(RegQueryValueExW(again, u"Odd", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 3u);
    size = sizeof bytes;
    EXPECT_EQ(RegQueryValueExW(again, u"Empty", nullptr, &type, bytes, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    // A read-only handle does not write.
    EXPECT_EQ(RegSetValueExW(again, u"Log", 0, REG_DWORD, bytes, 4), ERROR_ACCESS_DENIED);
    RegCloseKey(again);
    HKEY deep = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"a\\b\\c", 0, KEY_READ, &deep), ERROR_SUCCESS);
    RegCloseKey(deep);
}

TEST_F(Registry, SmallBufferProbeTellsTypeAndSize)
{
    HKEY key = create(HKEY_CURRENT_USER, u"Probe");
    set_dword(key, u"D", 77);
    BYTE one[1] = { 0xAA };
    DWORD type = 0, size = 1;
    // A DWORD needs 4 bytes and the buffer has 1. The call fails but still reports the type and
    // the size needed, which lets a caller allocate and ask again.
    EXPECT_EQ(RegQueryValueExW(key, u"D", nullptr, &type, one, &size), ERROR_MORE_DATA);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(one[0], 0xAA) << "no data with a buffer too small";
    size = 0;
    // With a null data pointer the call is a pure size query: it succeeds even though size went in
    // as 0.
    EXPECT_EQ(RegQueryValueExW(key, u"D", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegQueryValueExW(key, u"none", nullptr, &type, one, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(Registry, DeleteAndEnumerate)
{
    HKEY key = create(HKEY_CURRENT_USER, u"List");
    set_dword(key, u"one", 1);
    set_dword(key, u"two", 2);
    // Closing the handle at once leaves the key in place; only the handle goes.
    RegCloseKey(create(key, u"Child1"));
    // child refers to Grand, not to Child2, which is created on the way.
    HKEY child = create(key, u"Child2\\Grand");
    WCHAR name[16];
    DWORD n = 16;
    // n is counted in characters: in, the room including the terminator; out, the length without
    // it, so 16 becomes 6 for "Child2".
    EXPECT_EQ(RegEnumKeyExW(key, 1, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Child2");
    EXPECT_EQ(n, 6u);
    n = 3;
    // "Child1" needs 7 characters with its terminator and only 3 are offered.
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    n = 16;
    // Index 2 is past the end, as just the direct children are listed: Grand belongs to Child2.
    EXPECT_EQ(RegEnumKeyExW(key, 2, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    n = 16;
    DWORD type = 0, v = 0, size = 4;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &n, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"two");
    EXPECT_EQ(v, 2u);

    EXPECT_EQ(RegDeleteValueW(key, u"ONE"), ERROR_SUCCESS);
    // The first delete matched "one" through another spelling, so nothing is left to find.
    EXPECT_EQ(RegDeleteValueW(key, u"one"), ERROR_FILE_NOT_FOUND);
    // Deleting Child2 takes Grand with it. The handle still open on Grand then reports a deleted
    // key, and it has to be closed like any other.
    EXPECT_EQ(RegDeleteKeyW(key, u"child2"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(child, u"x", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    RegCloseKey(child);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExW(key, u"Child2\\Grand", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, DamagedFileIsRefusedAndKept)
{
    // The bad number stands on the third line, which is the line the problem text must name.
    std::string damaged = "registry 1\nkey \"HKEY_CURRENT_USER\\Software\"\nvalue \"Log\" dword twelve\n";
    CreateDirectoryW(u"\\Windows", nullptr);
    testkit::write_host_file(registry_file(), damaged);
    platform::reload_registry();
    HKEY key = nullptr;
    // Creating, opening and setting all fail while the file is bad, even on a predefined root. A
    // write that went through would replace contents that somebody may still want to mend.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\ZORV", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_BADDB);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_BADDB);
    DWORD v = 1;
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_BADDB);
    EXPECT_NE(platform::to_host_utf8(platform::registry_problem()).find("line 3"), std::string::npos);
    EXPECT_EQ(testkit::read_host_file(registry_file()), damaged) << "never overwritten";

    // Once mended, it is read again.
    testkit::write_host_file(registry_file(), "registry 1\nkey \"HKEY_CURRENT_USER\\Software\"\nvalue \"Log\" dword 12\n");
    platform::reload_registry();
    EXPECT_TRUE(platform::registry_problem().empty());
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExW(key, u"Log", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 12u);
    RegCloseKey(key);
}

TEST_F(Registry, MalformedFilesAreAllRefused)
{
    // Each entry breaks one rule. Among them: no header line, an unknown version, a value before
    // any key, an unknown root, an unclosed quote, 4294967296 (one more than a DWORD holds), a
    // digit that is not hexadecimal, an odd number of digits, an escape cut short, invalid UTF-8,
    // one value name in two cases, and text after the end of a value.
    const char* bad[] = {
        "key \"HKEY_CURRENT_USER\"\n",
        "registry 2\n",
        "registry 1\nvalue \"a\" dword 1\n",
        "registry 1\nkey \"HKEY_NOWHERE\\x\"\n",
        "registry 1\nkey \"HKEY_USERS\\x\nvalue \"a\" dword 1\n",
        "registry 1\nkey \"HKEY_USERS\"\nvalue \"a\" dword 4294967296\n",
        "registry 1\nkey \"HKEY_USERS\"\nvalue \"a\" binary 0g\n",
        "registry 1\nkey \"HKEY_USERS\"\nvalue \"a\" binary 012\n",
        "registry 1\nkey \"HKEY_USERS\"\nvalue \"a\" sz \"x%00\"\n",
        "registry 1\nkey \"HKEY_USERS\"\nvalue \"a\" sz \"\xC0\x80\"\n",
        "registry 1\nkey \"HKEY_USERS\"\nvalue \"a\" dword 1\nvalue \"A\" dword 2\n",
        "registry 1\nkey \"HKEY_USERS\"\nvalue \"a\" dword 1 2\n",
        "registry 1\nkey \"HKEY_USERS\"\nvalue \"a\" wobble 1\n",
        // A name with a NUL could be listed but never opened, queried or deleted by name.
        "registry 1\nkey \"HKEY_CLASSES_ROOT\\.mX%0000e\"\n",
        "registry 1\nkey \"HKEY_USERS\"\nvalue \"a%0000b\" dword 1\n",
    };
    CreateDirectoryW(u"\\Windows", nullptr);
    for (const char* content : bad) {
        testkit::write_host_file(registry_file(), content);
        platform::reload_registry();
        EXPECT_FALSE(platform::registry_problem().empty()) << content;
    }
}

// A key may come back on a later line spelt in another case: it is the same
// key, and its values are one set wherever they stand.
TEST_F(Registry, AKeyMetAgainIsTheSameKey)
{
    CreateDirectoryW(u"\\Windows", nullptr);
    // Key A appears twice with its child B between. The result must be one key A, under its first
    // spelling, holding x, y and the child.
    testkit::write_host_file(registry_file(), "registry 1\nkey \"HKEY_USERS\\A\"\nvalue \"x\" dword 1\n"
                                              "key \"hkey_users\\a\\B\"\nkey \"HKEY_USERS\\a\"\nvalue \"y\" dword 2\n");
    platform::reload_registry();
    ASSERT_TRUE(platform::registry_problem().empty()) << platform::to_host_utf8(platform::registry_problem());
    HKEY users = HKEY_USERS;
    WCHAR name[16] = {};
    DWORD length = 16;
    EXPECT_EQ(RegEnumKeyExW(users, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"A");
    length = 16;
    // A second item here would mean that "a" had become a key of its own.
    EXPECT_EQ(RegEnumKeyExW(users, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    HKEY a = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, u"A", 0, KEY_READ, &a), ERROR_SUCCESS);
    for (DWORD i = 0; i < 2; ++i) {
        length = 16;
        EXPECT_EQ(RegEnumValueW(a, i, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        EXPECT_EQ(std::u16string(name), i == 0 ? u"x" : u"y");
    }
    length = 16;
    EXPECT_EQ(RegEnumKeyExW(a, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"B");
    RegCloseKey(a);

    // "x" and "X" both belong to key A, although key B stands between them, so the duplicate check
    // has to span the whole key and not just one block of lines.
    testkit::write_host_file(registry_file(), "registry 1\nkey \"HKEY_USERS\\A\"\nvalue \"x\" dword 1\n"
                                              "key \"HKEY_USERS\\B\"\nkey \"HKEY_USERS\\a\"\nvalue \"X\" dword 2\n");
    platform::reload_registry();
    EXPECT_FALSE(platform::registry_problem().empty()) << "the same value twice in one key, lines apart";
}

// Four threads open, read and close the same key 50 times each, through handles of their own,
// while one of them also writes.
TEST_F(Registry, ReadersAndWritersOnManyThreads)
{
    HKEY key = create(HKEY_CURRENT_USER, u"Busy");
    set_dword(key, u"n", 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                HKEY k = nullptr;
                if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Busy", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS)
                    continue;
                DWORD v = 0, size = 4;
                RegQueryValueExW(k, u"n", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size);
                // Just one thread writes, so its read, add and write need no lock around them.
                // Starting from 0, 50 rounds must give exactly 50; a failed open or a lost write
                // would leave the count lower.
                if (t == 0) {
                    ++v;
                    RegSetValueExW(k, u"n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
                }
                RegCloseKey(k);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    // Reloading first means the count is taken from the file, so the last write must have reached
    // it.
    platform::reload_registry();
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Busy", 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(k, u"n", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 50u);
    RegCloseKey(k);
    RegCloseKey(key);
}

}
