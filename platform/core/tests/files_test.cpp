/*
 * Tests the device file layer against the real host file system. The fixture makes a folder
 * through the layer and keeps two spellings of it, so a test can change files from one side and
 * look from the other: dev() gives the path the layer sees, host() the same place on the host.
 * Small helpers wrap the open and search calls. Some tests rest on the host telling names apart by
 * case, which the layer does not. The last two tests use no folder of their own.
 */
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/DeviceState.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string& root() { return host::device_root(); }

// Each test works in a folder of its own below the device root.
class DeviceFiles : public ::testing::Test {
protected:
    // The test's own name becomes the folder's name, so the tests do not meet. The names are plain
    // ASCII, so copying them char by char is enough. CreateDirectoryW refuses a folder that
    // exists, so one left from an earlier run stops the test here.
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_device = u"\\" + std::u16string(name.begin(), name.end());
        ASSERT_TRUE(CreateDirectoryW(m_device.c_str(), nullptr));
        m_host = root() + "/" + name;
    }
    void TearDown() override
    {
        // remove_all deletes a symbolic link and not what it points at, so the targets of links to
        // outside stay whole. The error code keeps a failure from throwing.
        std::error_code ec;
        fs::remove_all(m_host, ec);
    }

    std::u16string dev(const std::u16string& rest) const { return m_device + u"\\" + rest; }
    std::string host(const std::string& rest) const { return m_host + "/" + rest; }

    std::u16string m_device;
    std::string m_host;
};

HANDLE open(const std::u16string& path, DWORD access, DWORD disposition)
{
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::vector<std::u16string> list(const std::u16string& pattern)
{
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data {};
    // An empty result can mean no match as well as a failed search; tests that care about the
    // reason call FindFirstFileW themselves.
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileW(h, &data));
    // The loop ends on any failure, so this makes sure it ended because the names ran out.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    FindClose(h);
    return names;
}

TEST_F(DeviceFiles, BothSeparatorsAndAnyCaseReachTheSameFile)
{
    ASSERT_TRUE(CreateDirectoryW(dev(u"Sub").c_str(), nullptr));
    // Slash and backslash are mixed and the folder is in another case; the last part is the
    // spelling to be kept.
    HANDLE h = open(m_device + u"/sub\\Song.MP3", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "abc", 3, &written, nullptr));
    CloseHandle(h);
    EXPECT_TRUE(fs::exists(host("Sub/Song.MP3"))) << "a new name keeps the caller's spelling";

    for (std::u16string spelling : { dev(u"SUB\\song.mp3"), dev(u"sub/SONG.mp3"), m_device + u"//Sub\\\\Song.MP3" }) {
        HANDLE r = open(spelling, GENERIC_READ, OPEN_EXISTING);
        ASSERT_NE(r, INVALID_HANDLE_VALUE);
        char buf[8] = {};
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(r, buf, sizeof buf, &got, nullptr));
        EXPECT_EQ(std::string(buf, got), "abc");
        CloseHandle(r);
        EXPECT_EQ(platform::host_path(spelling), host("Sub/Song.MP3"));
    }
    // Creating an existing name in another case opens the same file.
    HANDLE again = open(dev(u"SUB\\SONG.MP3"), GENERIC_WRITE, OPEN_ALWAYS);
    // The last error says the file was there before. The listing below shows that no second file
    // came of it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(again);
    EXPECT_EQ(list(dev(u"sub\\*")), std::vector<std::u16string> { u"Song.MP3" });
}

TEST_F(DeviceFiles, NoSpellingLeavesTheDeviceFolder)
{
    std::string outside = testkit::make_temp_folder();
    testkit::write_host_file(outside + "/secret.txt", "secret");
    // Two links lead outside, one leads nowhere, and inner-link stays within the device folder,
    // the one of the four that may be followed.
    fs::create_symlink(outside, host("out"));
    fs::create_symlink(outside + "/secret.txt", host("secret-link"));
    fs::create_symlink("/nowhere/at/all", host("broken"));
    ASSERT_TRUE(CreateDirectoryW(dev(u"inner").c_str(), nullptr));
    fs::create_symlink(host("inner"), host("inner-link"));
    testkit::write_host_file(host("inner/x.txt"), "x");

    struct Case {
        std::u16string path;
        std::string host;  // expected host path; empty: refused
    };
    // A .. at the root stays at the root: from a in the test folder, the first step up gives the
    // test folder, the second the root, and the third stays there, leaving b directly below it.
    // The host's own absolute path is read as one below the device root, whether or not it exists
    // there.
    std::vector<Case> cases = {
        { u"\\..\\..\\..\\etc\\passwd", root() + "/etc/passwd" },
        { u"..\\x", root() + "/x" },
        { dev(u"a\\..\\..\\..\\b"), root() + "/b" },
        { u"/etc/passwd", root() + "/etc/passwd" },
        { u"\\" + platform::from_host_utf8(outside.substr(1)) + u"\\secret.txt", root() + outside + "/secret.txt" },
        { dev(u"out\\secret.txt"), "" },
        { dev(u"secret-link"), "" },
        { dev(u"inner-link\\x.txt"), host("inner/x.txt") },
    };
    for (const auto& c : cases) {
        std::string got = platform::host_path(c.path);
        EXPECT_EQ(got, c.host) << platform::to_host_utf8(c.path);
        if (!got.empty()) {
            // The slash belongs to the comparison, or a neighbour folder whose name starts with
            // the root's name would pass.
            EXPECT_EQ(got.compare(0, root().size() + 1, root() + "/"), 0);
        }
    }

    EXPECT_EQ(open(dev(u"out\\secret.txt"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(dev(u"out\\new.txt"), GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(dev(u"secret-link"), GENERIC_WRITE, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(GetFileAttributesW(dev(u"out").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(dev(u"broken").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(CreateDirectoryW(dev(u"out\\made").c_str(), nullptr));
    // The calls above must have failed without a trace outside: nothing made there and the old
    // contents unchanged.
    EXPECT_FALSE(fs::exists(outside + "/new.txt"));
    EXPECT_FALSE(fs::exists(outside + "/made"));
    EXPECT_EQ(testkit::read_host_file(outside + "/secret.txt"), "secret");

    // Listings show the inside link (marked) and hide the others.
    EXPECT_EQ(list(dev(u"*")), (std::vector<std::u16string> { u"inner", u"inner-link" }));
    EXPECT_EQ(GetFileAttributesW(dev(u"inner-link").c_str()), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);

    // Deleting a link removes the link only.
    EXPECT_TRUE(DeleteFileW(dev(u"secret-link").c_str()));
    EXPECT_EQ(testkit::read_host_file(outside + "/secret.txt"), "secret");
    // This folder lies outside the test folder, so TearDown does not reach it.
    fs::remove_all(outside);
}

TEST_F(DeviceFiles, CreationDispositions)
{
    testkit::write_host_file(host("old.txt"), "12345");
    struct Case {
        const char16_t* name;
        DWORD access;
        DWORD disposition;
        bool opens;
        DWORD error;
        // Looked at just for the rows that open; in the others the number has no effect.
        std::uintmax_t size_after;
    };
    const Case cases[] = {
        { u"old.txt", GENERIC_READ, OPEN_EXISTING, true, ERROR_SUCCESS, 5 },
        { u"old.txt", GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS, 5 },
        { u"old.txt", GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, 5 },
        { u"old.txt", GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, 0 },
        { u"new1.txt", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, 0 },
        { u"new2.txt", GENERIC_WRITE, TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, 0 },
        { u"new3.txt", GENERIC_WRITE, CREATE_NEW, true, ERROR_SUCCESS, 0 },
        { u"new4.txt", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, true, ERROR_SUCCESS, 0 },
        { u"missing\\x.txt", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, 0 },
        { u"bad?.txt", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_INVALID_NAME, 0 },
        { u"bad:name", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_INVALID_NAME, 0 },
    };
    for (const auto& c : cases) {
        // Put back for each row, as CREATE_ALWAYS empties it.
        testkit::write_host_file(host("old.txt"), "12345");
        // A leftover value, so the check below shows that a successful open sets the last error
        // too.
        SetLastError(12345);
        HANDLE h = open(dev(c.name), c.access, c.disposition);
        std::string what = platform::to_host_utf8(c.name) + " disposition " + std::to_string(c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << what;
        EXPECT_EQ(GetLastError(), c.error) << what;
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            EXPECT_EQ(fs::file_size(platform::host_path(dev(c.name))), c.size_after) << what;
        }
    }
    // A folder is not a file, and a read-only handle does not write.
    EXPECT_EQ(open(m_device, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    HANDLE r = open(dev(u"old.txt"), GENERIC_READ, OPEN_EXISTING);
    // Starts at 7 to show that a refused write sets the count to 0.
    DWORD written = 7;
    EXPECT_FALSE(WriteFile(r, "x", 1, &written, nullptr));
    EXPECT_EQ(written, 0u);
    CloseHandle(r);
}

TEST_F(DeviceFiles, PositionsAndSizesAreSixtyFourBit)
{
    HANDLE h = open(dev(u"big.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER far {};
    // 5 GiB - 1 is 0x13FFFFFFF, which GetFileSize splits into high part 1 and low part 0x3FFFFFFF.
    far.QuadPart = (5ll << 30) - 1;
    ASSERT_TRUE(SetFilePointerEx(h, far, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));  // a sparse file of 5 GiB - 1
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(h, &high), 0x3FFFFFFFu);
    EXPECT_EQ(high, 1u);
    LARGE_INTEGER size {};
    EXPECT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, far.QuadPart);

    // Without a high part the new position must fit in 32 bits.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    LONG move_high = 1;
    // A high part of 1 and a low part of 16 ask for position 4294967312, and both halves come
    // back.
    EXPECT_EQ(SetFilePointer(h, 16, &move_high, FILE_BEGIN), 16u);
    EXPECT_EQ(move_high, 1);
    // Without a high part the distance is taken as signed, so -32 from the beginning is below zero
    // and not a place near 4 GiB.
    EXPECT_EQ(SetFilePointer(h, -32, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 100, nullptr, FILE_BEGIN), 100u);
    EXPECT_EQ(SetFilePointer(h, -40, nullptr, FILE_CURRENT), 60u);
    // 60 - 200 would be below zero, so the move is refused and the next line finds the position
    // still at 60.
    EXPECT_EQ(SetFilePointer(h, -200, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 60u) << "a refused move leaves the position";
    CloseHandle(h);
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// What the file system takes: paths below MAX_PATH units, names of at most 255
// bytes of UTF-8 on the host.
TEST_F(DeviceFiles, PathsThatFitTheFileSystem)
{
    struct Case {
        std::u16string path;
        bool fits;
    };
    // U+306E takes three bytes in UTF-8, so 85 of them make 255. The last two rows count the
    // separators as well: 1 + 100 + 1 + 157 is 259.
    const Case cases[] = {
        { u"\\Windows\\a.mp3", true },
        { u"\\" + std::u16string(255, u'x'), true },
        { u"\\" + std::u16string(256, u'x'), false },
        { u"\\" + std::u16string(85, u'\u306e'), true },  // 255 bytes
        { u"\\" + std::u16string(86, u'\u306e'), false }, // 258 bytes
        // 259 units in all, then 260.
        { u"\\" + std::u16string(100, u'x') + u"\\" + std::u16string(157, u'y'), true },
        { u"\\" + std::u16string(100, u'x') + u"\\" + std::u16string(158, u'y'), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::fits_file_system(c.path), c.fits) << c.path.size() << " units";
    // A name of 255 bytes is made; the host refuses one of 258.
    HANDLE h = open(dev(std::u16string(85, u'\u306e')), GENERIC_WRITE, CREATE_NEW);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(open(dev(std::u16string(86, u'\u306e')), GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
}

TEST_F(DeviceFiles, ShortWriteIsVisible)
{
    HANDLE h = open(dev(u"full.bin"), GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The storage refuses bytes past 1000, as a full card would.
    std::string bytes(1500, 'x');
    DWORD written = 0, error = 0;
    BOOL ok = TRUE;
    // The last error is read inside the limit, right after the write, before work done on leaving
    // the limit can change it. Of the 1500 bytes 1000 fit: the call fails but still reports them.
    testkit::with_file_size_limit(1000, [&] {
        ok = WriteFile(h, bytes.data(), 1500, &written, nullptr);
        error = GetLastError();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(written, 1000u);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DISK_FULL));
    CloseHandle(h);
}

TEST_F(DeviceFiles, WildcardsMatchCaseBlind)
{
    for (const char* name : { "a.mp3", "B.MP3", "c.wav", "noext", "a.mp3.bak", "ab" })
        testkit::write_host_file(host(name), "");
    ASSERT_TRUE(CreateDirectoryW(dev(u"Folder").c_str(), nullptr));
    struct Case {
        const char16_t* mask;
        std::vector<std::u16string> names;
    };
    // *.* also matches names without a dot, a question mark stands for exactly one character, and
    // a star may stand for none. The names are expected in case-blind order, with B.MP3 between ab
    // and c.wav.
    const Case cases[] = {
        { u"*", { u"a.mp3", u"a.mp3.bak", u"ab", u"B.MP3", u"c.wav", u"Folder", u"noext" } },
        { u"*.*", { u"a.mp3", u"a.mp3.bak", u"ab", u"B.MP3", u"c.wav", u"Folder", u"noext" } },
        { u"*.mp3", { u"a.mp3", u"B.MP3" } },
        { u"?.MP3", { u"a.mp3", u"B.MP3" } },
        { u"a*", { u"a.mp3", u"a.mp3.bak", u"ab" } },
        { u"?", {} },
        { u"??", { u"ab" } },
        { u"*.wav*", { u"c.wav" } },
        { u"folder", { u"Folder" } },
        { u"NOEXT", { u"noext" } },
        { u"none*", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(list(dev(c.mask)), c.names) << platform::to_host_utf8(c.mask);

    WIN32_FIND_DATAW data {};
    EXPECT_EQ(FindFirstFileW(dev(u"none*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A missing folder is told apart from a folder without a match.
    EXPECT_EQ(FindFirstFileW(dev(u"missing\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    HANDLE h = FindFirstFileW(dev(u"c.wav").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    FindClose(h);
    // The first close ended the search, so the handle is no longer valid.
    EXPECT_FALSE(FindClose(h));
}

TEST_F(DeviceFiles, MoveReplaceDeleteAndFolders)
{
    testkit::write_host_file(host("a.txt"), "A");
    testkit::write_host_file(host("b.txt"), "B");
    // b.txt and B.TXT are one name to the layer, so a plain move finds its target taken.
    EXPECT_FALSE(MoveFileW(dev(u"a.txt").c_str(), dev(u"B.TXT").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExW(dev(u"a.txt").c_str(), dev(u"B.TXT").c_str(), MOVEFILE_REPLACE_EXISTING));
    // The replaced file keeps the spelling it had, b.txt, and not the one asked for.
    EXPECT_EQ(testkit::read_host_file(host("b.txt")), "A");
    EXPECT_FALSE(fs::exists(host("a.txt")));
    // A rename that changes only the case.
    EXPECT_TRUE(MoveFileW(dev(u"b.txt").c_str(), dev(u"Bee.txt").c_str()));
    // The target matches the source itself and must not count as taken.
    EXPECT_TRUE(MoveFileW(dev(u"bee.txt").c_str(), dev(u"BEE.txt").c_str()));
    EXPECT_EQ(list(dev(u"*")), std::vector<std::u16string> { u"BEE.txt" });
    EXPECT_FALSE(MoveFileW(dev(u"gone.txt").c_str(), dev(u"x.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_FALSE(CreateDirectoryW(dev(u"x\\y").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(CreateDirectoryW(dev(u"x").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(dev(u"X").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CreateDirectoryW(dev(u"X\\y").c_str(), nullptr));
    // x still holds y. Once y is removed further down, the same call succeeds.
    EXPECT_FALSE(RemoveDirectoryW(dev(u"x").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFileW(dev(u"x").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(RemoveDirectoryW(dev(u"bee.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_TRUE(RemoveDirectoryW(dev(u"x\\Y").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(dev(u"x").c_str()));
    EXPECT_TRUE(DeleteFileW(dev(u"bee.TXT").c_str()));
    EXPECT_FALSE(DeleteFileW(dev(u"bee.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(RemoveDirectoryW(u"\\"));
}

// The name a device spelling reaches, as the folder's listing gives it; empty when none.
std::u16string reached(const std::u16string& path)
{
    WIN32_FIND_DATAW data {};
    // The path serves as a search pattern, so it must hold no wildcards if the answer is to be
    // about one name.
    HANDLE h = FindFirstFileW(path.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return std::u16string();
    FindClose(h);
    return data.cFileName;
}

// Each step changes the folder, by the layer or straight on the host, then
// looks for other spellings: what was found before never answers for what is
// there now, however quickly the changes follow one another.
TEST_F(DeviceFiles, CaseBlindNamesFollowEveryChange)
{
    // Steps run in order, and each starts from the folder the one before left. A failed ASSERT
    // inside a change ends that lambda and not the test, so the lookups after it still run.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<std::u16string, std::u16string>> reach;  // spelling -> name reached ("" none)
    };
    const Step steps[] = {
        { "nothing yet", [] {}, { { u"READ.me", u"" } } },
        { "host creates", [this] { testkit::write_host_file(host("Read.ME"), "1"); },
            { { u"read.me", u"Read.ME" }, { u"READ.ME", u"Read.ME" } } },
        { "host renames", [this] { ASSERT_EQ(::rename(host("Read.ME").c_str(), host("Other").c_str()), 0); },
            { { u"read.me", u"" }, { u"OTHER", u"Other" } } },
        { "layer creates", [this] { CloseHandle(open(dev(u"Fresh.Dat"), GENERIC_WRITE, CREATE_NEW)); },
            { { u"FRESH.DAT", u"Fresh.Dat" } } },
        { "layer renames", [this] { ASSERT_TRUE(MoveFileW(dev(u"fresh.dat").c_str(), dev(u"Moved.Dat").c_str())); },
            { { u"fresh.DAT", u"" }, { u"MOVED.DAT", u"Moved.Dat" } } },
        { "host deletes", [this] { ASSERT_EQ(::unlink(host("Other").c_str()), 0); }, { { u"other", u"" } } },
        { "layer deletes", [this] { ASSERT_TRUE(DeleteFileW(dev(u"moved.DAT").c_str())); }, { { u"Moved.dat", u"" } } },
        { "host moves one in from elsewhere",
            [this] {
                // This folder lies beside the test folder and not in it, so the file arrives by a
                // rename and is not created in place. Both are below the device root, which keeps
                // the rename on one file system.
                ASSERT_EQ(::mkdir((m_host + "-in").c_str(), 0777), 0);
                testkit::write_host_file(m_host + "-in/Arriving.Txt", "2");
                ASSERT_EQ(::rename((m_host + "-in/Arriving.Txt").c_str(), host("Arriving.Txt").c_str()), 0);
                ASSERT_EQ(::rmdir((m_host + "-in").c_str()), 0);
            },
            { { u"ARRIVING.TXT", u"Arriving.Txt" } } },
        { "host replaces the folder",
            [this] {
                // The path stays the same but now names another folder, so anything remembered by
                // path alone would be out of date.
                ASSERT_EQ(::rename(m_host.c_str(), (m_host + "-old").c_str()), 0);
                ASSERT_EQ(::mkdir(m_host.c_str(), 0777), 0);
                testkit::write_host_file(host("Replaced.Txt"), "3");
            },
            { { u"arriving.txt", u"" }, { u"REPLACED.TXT", u"Replaced.Txt" } } },
        { "host puts the old folder back",
            [this] {
                // rename does not replace a folder with files in it, so the newer folder goes
                // first.
                fs::remove_all(m_host);
                ASSERT_EQ(::rename((m_host + "-old").c_str(), m_host.c_str()), 0);
            },
            { { u"replaced.txt", u"" }, { u"arriving.TXT", u"Arriving.Txt" } } },
    };
    for (const Step& step : steps) {
        step.change();
        for (const auto& [spelling, name] : step.reach) {
            EXPECT_EQ(reached(dev(spelling)), name) << step.what << ": " << platform::to_host_utf8(spelling);
            // Attributes are a second way to look up the name and must agree with the search.
            DWORD attributes = GetFileAttributesW(dev(spelling).c_str());
            EXPECT_EQ(attributes != INVALID_FILE_ATTRIBUTES, !name.empty()) << step.what << ": " << platform::to_host_utf8(spelling);
        }
    }
}

TEST_F(DeviceFiles, FoldersDeletedAndMadeAgainAreReadAgain)
{
    // Folders below the device folder, each made, searched, removed and made
    // again with other names, more of them than the layer keeps at once.
    for (int round = 0; round < 3; ++round) {
        // In round 1 the folder f0 still holds name0 from round 0. That is found, the folder is
        // removed and made again, and NAME1 is looked for before it exists. The file is then
        // written, and is found in round 2 after lookups in the 79 other folders.
        for (int i = 0; i < 80; ++i) {
            const std::string name = "f" + std::to_string(i);
            const std::u16string device = dev(std::u16string(name.begin(), name.end()));
            if (round > 0) {
                EXPECT_EQ(reached(device + u"\\NAME" + char16_t(u'0' + round - 1)), u"name" + std::u16string(1, char16_t(u'0' + round - 1)));
                fs::remove_all(host(name));
            }
            ASSERT_EQ(::mkdir(host(name).c_str(), 0777), 0);
            EXPECT_EQ(reached(device + u"\\NAME" + char16_t(u'0' + round)), u"");
            testkit::write_host_file(host(name + "/name" + std::to_string(round)), "");
        }
    }
}

TEST_F(DeviceFiles, SeveralCaseBlindMatchesReachTheSmallest)
{
    // As bytes: 'B' < 'T' < 'b' < 't'.
    for (const char* name : { "b.TXt", "B.tXT", "b.txT" })
        testkit::write_host_file(host(name), name);
    // All three names fit B.TXT. B.tXT wins as its first byte is the smallest. With it gone b.TXt
    // comes before b.txT, since T sorts before t at the third character. B.Txt, made later, takes
    // the lead again by its B.
    EXPECT_EQ(reached(dev(u"B.TXT")), u"B.tXT");
    ASSERT_EQ(::unlink(host("B.tXT").c_str()), 0);
    EXPECT_EQ(reached(dev(u"B.TXT")), u"b.TXt");
    ASSERT_EQ(::rename(host("b.TXt").c_str(), host("zz").c_str()), 0);
    EXPECT_EQ(reached(dev(u"B.TXT")), u"b.txT");
    testkit::write_host_file(host("B.Txt"), "");
    EXPECT_EQ(reached(dev(u"B.TXT")), u"B.Txt");
    EXPECT_EQ(reached(dev(u"b.txT")), u"b.txT") << "the exact spelling comes first";
    // Beyond ASCII, by the layer's own folding.
    testkit::write_host_file(host("\xC3\x89t\xC3\xA9.txt"), "");  // Été.txt
    // The host name holds a capital, a t and a small letter; the spelling asked for has all three
    // in the other case.
    EXPECT_EQ(reached(dev(u"\u00E9T\u00C9.TXT")), u"\u00C9t\u00E9.txt");
}

TEST_F(DeviceFiles, HostNamesThatDoNotRoundTripAreNotReached)
{
    // Latin-1 bytes that are no UTF-8: the device can neither name nor list them,
    // whether the folder was searched before they came or not.
    EXPECT_EQ(reached(dev(u"CAF\uFFFD.TXT")), u"");
    // E9 followed by a full stop is not valid UTF-8. Read loosely it would become U+FFFD, and the
    // spellings below try to reach the file by that character.
    testkit::write_host_file(host("caf\xE9.txt"), "1");
    testkit::write_host_file(host("CAF\xC9-2.TXT"), "2");
    for (const std::u16string spelling : { u"caf\uFFFD.txt", u"CAF\uFFFD.TXT", u"caf\uFFFD-2.txt" }) {
        EXPECT_EQ(reached(dev(spelling)), u"") << platform::to_host_utf8(spelling);
        EXPECT_EQ(GetFileAttributesW(dev(spelling).c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // Two files are there, yet the listing is empty. Renamed to valid UTF-8, the first one is
    // found.
    EXPECT_EQ(list(dev(u"*")), std::vector<std::u16string> {});
    ASSERT_EQ(::rename(host("caf\xE9.txt").c_str(), host("Cafe.txt").c_str()), 0);
    EXPECT_EQ(reached(dev(u"CAFE.TXT")), u"Cafe.txt");
}

TEST_F(DeviceFiles, AChildOfForkLeavesTheParentItsNotices)
{
    // This lookup comes before the file is made, so the layer has searched the folder once and
    // must learn of the change afterwards.
    EXPECT_EQ(reached(dev(u"LATE.TXT")), u"");
    testkit::write_host_file(host("Late.txt"), "");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, as a failed check in it would not count in the
    // parent. _exit leaves without running the test program's own exit handlers in the child.
    if (child == 0) {
        // Its own lookups must not take the parent's notice of Late.txt.
        bool ok = reached(dev(u"late.TXT")) == u"Late.txt" && reached(dev(u"LATE.txt")) == u"Late.txt";
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, hence the order of the two checks.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(reached(dev(u"LATE.TXT")), u"Late.txt");
}

TEST_F(DeviceFiles, ThreadsCreatingAndFindingInOneFolder)
{
    constexpr int k_threads = 4;
    constexpr int k_files = 100;
    std::vector<std::thread> threads;
    // One slot for each thread, and the vector does not grow while they run, so the counts need no
    // lock.
    std::vector<int> misses(k_threads, 0);
    for (int t = 0; t < k_threads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < k_files; ++k) {
                const std::string name = "T" + std::to_string(t) + "-" + std::to_string(k) + ".Dat";
                const std::u16string spelled(name.begin(), name.end());
                // For T2-7.Dat this is t2-7.dat, so the lookups depend on the case-blind match.
                std::u16string other = platform::to_lower(spelled);
                if (reached(dev(other)) != u"")
                    ++misses[t];
                CloseHandle(open(dev(spelled), GENERIC_WRITE, CREATE_NEW));
                if (reached(dev(other)) != spelled)
                    ++misses[t];
                // Even numbers, 50 of the 100, are deleted again. That leaves 50 for each of the
                // four threads, the 200 listed at the end.
                if (k % 2 == 0 && (!DeleteFileW(dev(other).c_str()) || reached(dev(other)) != u""))
                    ++misses[t];
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(misses, std::vector<int>(k_threads, 0));
    EXPECT_EQ(list(dev(u"*")).size(), static_cast<std::size_t>(k_threads * k_files / 2));
}

TEST_F(DeviceFiles, AtomicWriteReplacesWholeOrNothing)
{
    testkit::write_host_file(host("settings.xml"), "old");
    EXPECT_TRUE(platform::write_file_atomically(dev(u"Settings.XML"), "new contents"));
    // Written under Settings.XML, the file keeps its old spelling.
    EXPECT_EQ(testkit::read_host_file(host("settings.xml")), "new contents");
    EXPECT_EQ(list(dev(u"*")), std::vector<std::u16string> { u"settings.xml" }) << "no temporary file stays";
    EXPECT_FALSE(platform::write_file_atomically(dev(u"missing\\a.xml"), "x"));
}

TEST_F(DeviceFiles, AtomicWriterThatCannotCommitLeavesTheOldFile)
{
    testkit::write_host_file(host("keep.dat"), "old");
    ASSERT_TRUE(CreateDirectoryW(dev(u"Folder").c_str(), nullptr));
    // The target is a folder, which a file must not replace.
    EXPECT_FALSE(platform::write_file_atomically(dev(u"FOLDER"), "x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(list(dev(u"*")), (std::vector<std::u16string> { u"Folder", u"keep.dat" })) << "no temporary file stays";

    // Its temporary file taken away on the host before the commit.
    platform::AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(dev(u"KEEP.DAT")));
    ASSERT_TRUE(writer.write("new", 3));
    std::vector<std::u16string> names = list(dev(u"*"));
    ASSERT_EQ(names.size(), 3u);
    // In case-blind order Folder and keep.dat come first. The temporary name starts like keep.dat
    // but is longer, so it is third.
    const std::u16string temp = names[2];
    EXPECT_EQ(temp.rfind(u"KEEP.DAT.~", 0), 0u) << platform::to_host_utf8(temp);
    ASSERT_EQ(::unlink(host(platform::to_host_utf8(temp)).c_str()), 0);
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(testkit::read_host_file(host("keep.dat")), "old");

    // Committed, it takes the place of the old file in the old file's spelling.
    ASSERT_TRUE(writer.open(dev(u"KEEP.DAT")));
    // The same writer object is used again after its failed commit.
    ASSERT_TRUE(writer.write("new", 3));
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(testkit::read_host_file(host("keep.dat")), "new");
    EXPECT_EQ(list(dev(u"*")), (std::vector<std::u16string> { u"Folder", u"keep.dat" }));
}

// The entries made here go into the root and are not removed, so the test needs a root that does
// not have the Storage Card folder yet.
TEST(DeviceRoot, AttributesTimesVolumesAndFreeSpace)
{
    EXPECT_EQ(GetFileAttributesW(u"\\"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(u"/"), FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(CreateDirectoryW(u"\\Storage Card", nullptr));
    ASSERT_TRUE(CreateDirectoryW(u"\\Storage Card\\Inner", nullptr));
    EXPECT_EQ(GetFileAttributesW(u"\\storage card"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY);
    EXPECT_EQ(GetFileAttributesW(u"\\Storage Card\\Inner"), FILE_ATTRIBUTE_DIRECTORY) << "only at the root";

    testkit::write_host_file(root() + "/dated.txt", "12345678");
    std::string host_file = root() + "/dated.txt";
    // 2020-02-29 12:34:56 UTC.
    struct timespec times[2] = { { 1582979696, 0 }, { 1582979696, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, host_file.c_str(), times, 0), 0);
    WIN32_FILE_ATTRIBUTE_DATA data {};
    ASSERT_TRUE(GetFileAttributesExW(u"\\DATED.TXT", GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 8u);
    std::uint64_t v = (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // Unix seconds plus the 11644473600 from 1601 to 1970, times ten million for 100-nanosecond
    // units.
    EXPECT_EQ(v, (1582979696ull + 11644473600ull) * 10000000ull);

    ULARGE_INTEGER free_to_caller {}, total {}, total_free {};
    EXPECT_TRUE(GetDiskFreeSpaceExW(u"\\", &free_to_caller, &total, &total_free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(free_to_caller.QuadPart, total.QuadPart);
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"\\missing", &free_to_caller, nullptr, nullptr));
}

TEST(DeviceRoot, ModuleFileNameInDeviceForm)
{
    WCHAR buffer[MAX_PATH] = {};
    const std::u16string& path = host::program_path();
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), path.size());
    EXPECT_EQ(std::u16string(buffer), path);
    WCHAR small[5] = {};
    // A buffer of 5 takes four characters and the NUL. The return value is then the buffer size,
    // and the last error shows that the name was cut.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(small), path.substr(0, 4));
}

}
