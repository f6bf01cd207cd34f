#include "base/ZipFile.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using liba::ZipFile;

class Zip : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CreateDirectoryW(u"\\zips", nullptr);
        s_host = platform::host_path(u"\\zips");
        int code = -1;
        std::string out = testkit::run_program("python3 '" SV_TESTS_DIR "/make_zips.py' '" + s_host + "' 2>&1", "", &code);
        ASSERT_EQ(code, 0) << out;
    }

    static std::u16string device(const char* name) { return u"\\zips\\" + platform::from_host_utf8(name); }

    static std::string unzip(const std::string& args)
    {
        int code = -1;
        std::string out = testkit::run_program("cd '" + s_host + "' && unzip " + args, "", &code);
        EXPECT_EQ(code, 0) << args;
        return out;
    }

    static std::vector<std::u16string> walk(ZipFile& zip)
    {
        std::vector<std::u16string> names;
        for (std::u16string n = zip.next_entry(); !n.empty() && names.size() < 100; n = zip.next_entry())
            names.push_back(n);
        return names;
    }

    static std::string read_all(ZipFile& zip, int chunk)
    {
        std::string bytes;
        std::vector<char> buffer(static_cast<size_t>(chunk));
        for (int n; (n = zip.read(buffer.data(), chunk)) > 0;)
            bytes.append(buffer.data(), static_cast<size_t>(n));
        return bytes;
    }

    static inline std::string s_host;
};

TEST_F(Zip, StoredArchiveOfZipMatchesUnzip)
{
    std::vector<std::u16string> expected;
    std::istringstream listing(unzip("-Z1 stored.zip"));
    for (std::string line; std::getline(listing, line);)
        expected.push_back(platform::from_host_utf8(line));
    ASSERT_GE(expected.size(), 6u) << "files and folders";

    ZipFile zip(device("stored.zip"));
    EXPECT_EQ(walk(zip), expected);
    EXPECT_EQ(zip.next_entry(), u"") << "the end stays the end";

    for (const auto& name : expected) {
        std::string host_name = platform::to_host_utf8(name);
        ASSERT_TRUE(zip.find(name)) << host_name;
        std::string want = unzip("-p stored.zip '" + host_name + "'");
        EXPECT_EQ(zip.size(), static_cast<int>(want.size())) << host_name;
        EXPECT_EQ(read_all(zip, 7), want) << host_name;
        EXPECT_EQ(zip.tell(), zip.size());
    }
}

TEST_F(Zip, MixedArchiveEndsAtTheFirstCompressedEntry)
{
    ZipFile zip(device("mixed.zip"));
    EXPECT_EQ(walk(zip), (std::vector<std::u16string> { u"a.skin", u"pics/x.png" }));
    EXPECT_FALSE(zip.find(u"d.bin")) << "behind the deflated entry";
    EXPECT_FALSE(zip.find(u"c.txt"));

    ASSERT_TRUE(zip.find(u"PICS\\X.PNG")) << "case and separators do not matter";
    char buffer[4096];
    std::string want = unzip("-p mixed.zip pics/x.png");
    ASSERT_EQ(zip.read(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), want);
    EXPECT_EQ(zip.read(buffer, sizeof buffer), 0);
}

TEST_F(Zip, CraftedSizesEndTheWalkCleanly)
{
    for (const char* name : { "huge.zip", "huge2.zip", "loop.zip", "past_end.zip" }) {
        ZipFile zip(device(name));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(zip.next_entry(), u"") << name << " call " << i;
        EXPECT_EQ(zip.size(), 0) << name;
        char b[8];
        EXPECT_EQ(zip.read(b, 8), 0) << name;
        EXPECT_FALSE(zip.find(u"big")) << name;
    }
}

TEST_F(Zip, DeferredSizesGiveAnEmptyEntryAndEndTheWalk)
{
    ZipFile zip(device("descriptor.zip"));
    EXPECT_EQ(zip.next_entry(), u"first");
    EXPECT_EQ(zip.size(), 0);
    EXPECT_EQ(zip.next_entry(), u"");
    EXPECT_FALSE(zip.find(u"second"));
}

TEST_F(Zip, NamesComeThroughTheAnsiCodePage)
{
    ZipFile zip(device("names.zip"));
    EXPECT_EQ(zip.next_entry(), u"caf\u00E9.txt");
    char b[8];
    ASSERT_EQ(zip.read(b, 8), 3) << "the extra field was passed over";
    EXPECT_EQ(std::string(b, 3), "xyz");
}

TEST_F(Zip, NotAnArchive)
{
    for (const char* name : { "text.zip", "empty.zip", "missing.zip" }) {
        ZipFile zip(device(name));
        EXPECT_EQ(zip.next_entry(), u"") << name;
        EXPECT_EQ(zip.size(), 0);
        char b[4];
        EXPECT_EQ(zip.read(b, 4), 0);
        EXPECT_FALSE(zip.find(u"a"));
    }
}

TEST_F(Zip, SeekSkipAndWriteStayInsideTheEntry)
{
    ZipFile zip(device("mixed.zip"));
    ASSERT_TRUE(zip.find(u"a.skin"));
    std::string whole = unzip("-p mixed.zip a.skin");
    ASSERT_EQ(whole.size(), 64u);
    EXPECT_EQ(zip.data_offset(), 30 + 6);

    EXPECT_EQ(zip.skip(10), 10);
    char b[64];
    ASSERT_EQ(zip.read(b, 4), 4);
    EXPECT_EQ(std::string(b, 4), whole.substr(10, 4));
    EXPECT_EQ(zip.skip(-5), 0) << "no moving back";
    EXPECT_EQ(zip.skip(1000), 50) << "stops at the entry's end";
    EXPECT_EQ(zip.read(b, 1), 0);

    EXPECT_TRUE(zip.seek(60));
    ASSERT_EQ(zip.read(b, 64), 4);
    EXPECT_EQ(std::string(b, 4), whole.substr(60));
    EXPECT_TRUE(zip.seek(100));
    EXPECT_EQ(zip.read(b, 64), 0) << "past the end reads nothing";
    EXPECT_FALSE(zip.seek(-1)) << "before the entry";
    EXPECT_EQ(zip.tell(), 100);

    // A walk that fails moves the archive file; reads still come from the entry.
    ASSERT_TRUE(zip.find(u"pics/x.png"));
    EXPECT_EQ(zip.next_entry(), u"");
    ASSERT_EQ(zip.read(b, 64), 4);
    EXPECT_EQ(std::string(b, 4), unzip("-p mixed.zip pics/x.png"));

    EXPECT_EQ(zip.write("abc", 3), 0);
    liba::ResourceWriter& writer = zip;
    EXPECT_EQ(writer.write("abc", 3), 0);
    EXPECT_TRUE(zip.good());
}

}
