// Resource module files: found in the program's folder or by device path,
// checked whole before use, resources by type and identifier.
#include "platform/core/ResourceModule.h"
#include "platform/core/crt.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/modules.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One resource to be packed into a module file by module_bytes.
struct Item {
    WORD type;
    WORD id;
    std::string bytes;
};

// Writes the low byte first and drops bits above the sixteenth; put32 builds on it, low half
// first.
void put16(std::string& s, unsigned v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); }
void put32(std::string& s, std::uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }

// Packs a header of 8 bytes (signature, version, count), then a table of 12 bytes per item (type,
// id, offset, size), then the data in the same order. Offsets count from the start of the file:
// two items of 5 bytes each have their data at 8 + 24 = 32 and at 37.
std::string module_bytes(const std::vector<Item>& items)
{
    std::string s = "SVRM";
    put16(s, 1);
    put16(s, static_cast<unsigned>(items.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(8 + 12 * items.size());
    for (const auto& i : items) {
        put16(s, i.type), put16(s, i.id), put32(s, offset), put32(s, static_cast<std::uint32_t>(i.bytes.size()));
        offset += static_cast<std::uint32_t>(i.bytes.size());
    }
    for (const auto& i : items)
        s += i.bytes;
    return s;
}

void write_device_file(const std::u16string& path, const std::string& bytes)
{
    std::string host = platform::host_path(path);
    // Writing goes straight to the host, so the folders above the file must exist first.
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    testkit::write_host_file(host, bytes);
}

std::u16string program_folder()
{
    const std::u16string& exe = host::program_path();
    // Keeps the final backslash, so callers can append a file name directly.
    return exe.substr(0, exe.find_last_of(u'\\') + 1);
}

TEST(ResourceModule, ABareNameLoadsFromTheProgramFolderAndGivesItsResources)
{
    // Both resources have identifier 7 and differ in type alone, so a lookup that ignored the type
    // would give the wrong bytes.
    write_device_file(program_folder() + u"first.dll", module_bytes({ { 2, 7, "seven" }, { 6, 7, "table" } }));
    HMODULE m = LoadLibraryW(u"first.dll");
    ASSERT_NE(m, nullptr);
    // Loading again returns the same module and adds a reference, which is why two FreeLibrary
    // calls follow before it is gone.
    EXPECT_EQ(LoadLibraryW((program_folder() + u"FIRST.DLL").c_str()), m) << "the same file, by its full path";
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(7), RT_BITMAP);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(m, r), 5u);
    // The data has no terminating NUL, so the length is passed explicitly.
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(m, r))), 5), "seven");
    HRSRC t = FindResourceW(m, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(6));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(m, t))), 5), "table");
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(8), RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(7), RT_BITMAP), nullptr) << "unloaded with its last reference";
}

TEST(ResourceModule, ABareNameIsNeverLookedForOutsideTheProgramFolder)
{
    // Decoys in the root and in the Windows folder: both are valid modules, so a failed load can
    // only mean they were not considered.
    write_device_file(u"\\elsewhere.dll", module_bytes({ { 2, 1, "x" } }));
    write_device_file(u"\\Windows\\elsewhere.dll", module_bytes({ { 2, 1, "x" } }));
    EXPECT_EQ(LoadLibraryW(u"elsewhere.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    HMODULE m = LoadLibraryW(u"\\Windows\\elsewhere.dll");
    EXPECT_NE(m, nullptr) << "a full device path loads";
    FreeLibrary(m);
}

TEST(ResourceModule, BrokenFilesAreRefused)
{
    // The good file is 24 bytes: header at 0, one table entry at 8, data at 20. The edits below
    // change single bytes of it: 4 is the version, 6 the count, 12 the entry's offset and 16 its
    // size. A count of 9 needs a table up to byte 116, a size of 40 ends at byte 60, and an offset
    // of 4 points before the data.
    std::string good = module_bytes({ { 2, 1, "abcd" } });
    std::string wrong_version = good;
    wrong_version[4] = 2;
    std::string long_count = good;
    long_count[6] = 9;
    std::string past_end = good;
    past_end[16] = 40;
    std::string into_table = good;
    into_table[12] = 4;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "empty", "" },
        { "signature", "SVRX" + good.substr(4) },
        { "short header", good.substr(0, 6) },
        { "version", wrong_version },
        { "entry count past the end", long_count },
        { "size past the end", past_end },
        { "offset inside the table", into_table },
        { "cut data", good.substr(0, good.size() - 1) },
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        std::string error;
        // Each case goes through the parser directly and then through LoadLibraryW, which must
        // turn the refusal into ERROR_BAD_FORMAT.
        EXPECT_FALSE(platform::ResourceModule::parse(bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        write_device_file(program_folder() + u"broken.dll", c.bytes);
        EXPECT_EQ(LoadLibraryW(u"broken.dll"), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT)) << c.name;
    }
    // The unedited bytes parse, so the refusals above come from the edits and not from the
    // builder.
    std::vector<std::uint8_t> bytes(good.begin(), good.end());
    EXPECT_TRUE(platform::ResourceModule::parse(bytes));
}

TEST(DeviceRuntime, RandGivesTheDeviceSequenceFromSeedOneAndAgainAfterSrand)
{
    // The device runtime's generator: seed * 214013 + 2531011, bits 16 to 30.
    srand(1);
    // From seed 1 the first state is 214013 + 2531011 = 2745024, and shifting that right by 16
    // bits gives 41.
    const int first[] = { 41, 18467, 6334, 26500, 19169 };
    for (int v : first)
        EXPECT_EQ(rand(), v);
    srand(1);
    EXPECT_EQ(rand(), 41);
    for (int i = 0; i < 1000; ++i) {
        int v = rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, device_rand_max);
    }
}

}

namespace {

TEST(ResourceModule, ARelativePathWithFoldersLiesInTheProgramFolder)
{
    // The two files share a relative path but hold different identifiers, so finding identifier 1
    // tells which of them was loaded.
    write_device_file(program_folder() + u"dlls\\inner.dll", module_bytes({ { 2, 1, "x" } }));
    write_device_file(u"\\dlls\\inner.dll", module_bytes({ { 2, 2, "y" } }));
    HMODULE m = LoadLibraryW(u"dlls\\inner.dll");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(FindResourceW(m, MAKEINTRESOURCEW(1), RT_BITMAP), nullptr) << "the program folder's, not the root's";
    FreeLibrary(m);
}

}
