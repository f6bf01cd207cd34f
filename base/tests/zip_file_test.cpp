/*
 * Checks the zip reader against two references: the unzip program for names and contents, and
 * FieldByFieldZip, a plain reader that goes back to the file for each header field. A Python
 * script makes the archives once for the whole suite, in a device folder that both the reader and
 * the host tools can reach. Tests then walk with next_entry, jump with find, and read inside the
 * current entry. The broadest test cuts several archives at each possible length and demands the
 * same answers from both readers, also after failed calls.
 */
#include "base/ZipFile.h"
#include "base/File.h"
#include "base/Paths.h"
#include "base/TextConversion.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using liba::ZipFile;

// The walk as the format describes it, every field read on its own from the
// file: what the reader must give for any archive, however it is cut.
class FieldByFieldZip {
public:
    explicit FieldByFieldZip(const std::u16string& path)
        : m_file(path, 0)
    {
    }

    // Returns the next entry's name, or an empty string when the walk cannot go on. The position,
    // offset and size change only after the checks have passed, so a failed call leaves the
    // previous entry current and a repeated call fails again. An entry with an empty name also
    // returns an empty string, but it has become current and the walk stands behind it.
    std::u16string next_entry()
    {
        if (!m_file.seek(m_scan))
            return {};
        if (u32() != 0x04034B50)
            return {};
        // Passes over version, flags, method, time, date and checksum: 2 + 2 + 2 + 2 + 2 + 4 = 14
        // bytes.
        if (m_file.skip(14) != 14)
            return {};
        std::uint32_t compressed = u32();
        std::uint32_t size = u32();
        int name_length = u16();
        int extra_length = u16();
        std::vector<char> raw(static_cast<size_t>(name_length));
        if (name_length > 0 && m_file.read(raw.data(), name_length) != name_length)
            return {};
        std::u16string name;
        if (!os::ansi_to_wide(raw.data(), name_length, name))
            return {};
        if (extra_length > 0 && m_file.skip(extra_length) != extra_length)
            return {};
        // Differing sizes mean the data is compressed. Only stored entries are walked, so the walk
        // ends here.
        if (compressed != size)
            return {};
        long long data = m_file.tell();
        // Added in 64 bits, so a size near 4 GB cannot wrap round to a small offset and pass the
        // checks below.
        long long end = data + size;
        if (size > 0x7FFFFFFFu || end > m_file.size() || end <= m_scan)
            return {};
        data_offset = static_cast<int>(data);
        m_scan = static_cast<int>(end);
        size_now = static_cast<int>(size);
        return name;
    }

    // Searches from the first header each time, whatever the walk did before. On failure the last
    // entry reached stays current. An empty name is never found, because the loop ends at an empty
    // entry before comparing.
    bool find(const std::u16string& name)
    {
        m_scan = 0;
        for (std::u16string entry = next_entry(); !entry.empty(); entry = next_entry())
            if (os::same_path(entry, name))
                return true;
        return false;
    }

    int data_offset { 0 };
    int size_now { 0 };

private:
    std::uint32_t u32()
    {
        unsigned char b[4];
        // A short read gives 0, which is not the header signature, so a file that ends there ends
        // the walk.
        if (m_file.read(b, 4) != 4)
            return 0;
        // Lowest byte first: 50 4B 03 04 gives 0x04034B50. The top byte is made unsigned before
        // the shift, since 0x80 or more moved up 24 bits does not fit a signed int.
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    int u16()
    {
        unsigned char b[2];
        if (m_file.read(b, 2) != 2)
            return 0;
        return b[0] | (b[1] << 8);
    }

    os::File m_file;
    // Offset of the header to read next, which is the end of the last accepted entry's data.
    int m_scan { 0 };
};


class Zip : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CreateDirectoryW(u"\\zips", nullptr);
        // Set before the script runs, as the script and the host commands of later tests work in
        // this folder.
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
        // Checked without stopping, because a function that returns a value cannot use the ASSERT
        // macros; the caller still gets the output.
        EXPECT_EQ(code, 0) << args;
        return out;
    }

    static std::vector<std::u16string> walk(ZipFile& zip)
    {
        std::vector<std::u16string> names;
        // The limit of 100 names ends a walk that would otherwise circle in a faulty archive.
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
    // Lists bare names, one to a line, which makes the output directly comparable with the walk.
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
        // Pieces of 7 bytes make the reader keep its place over many calls and give a short last
        // piece when the size is not a multiple of 7.
        EXPECT_EQ(read_all(zip, 7), want) << host_name;
        EXPECT_EQ(zip.tell(), zip.size());
    }
}

TEST_F(Zip, MixedArchiveEndsAtTheFirstCompressedEntry)
{
    ZipFile zip(device("mixed.zip"));
    EXPECT_EQ(walk(zip), (std::vector<std::u16string> { u"a.skin", u"pics/x.png" }));
    // A find gets no further than the walk does, so names behind the compressed entry cannot be
    // reached.
    EXPECT_FALSE(zip.find(u"d.bin")) << "behind the deflated entry";
    EXPECT_FALSE(zip.find(u"c.txt"));

    ASSERT_TRUE(zip.find(u"PICS\\X.PNG")) << "case and separators do not matter";
    char buffer[4096];
    std::string want = unzip("-p mixed.zip pics/x.png");
    // The buffer is far larger than the entry, so the count of 4 shows that reading stops at the
    // entry's end and does not run into the next header.
    ASSERT_EQ(zip.read(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), want);
    EXPECT_EQ(zip.read(buffer, sizeof buffer), 0);
}

TEST_F(Zip, CraftedSizesEndTheWalkCleanly)
{
    for (const char* name : { "huge.zip", "huge2.zip", "loop.zip", "past_end.zip" }) {
        ZipFile zip(device(name));
        // Repeated calls must stay at the end and not resume somewhere else in the file.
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
    // With a size of zero in the header, the next header is looked for right behind the first
    // name, where no header stands.
    EXPECT_EQ(zip.next_entry(), u"");
    EXPECT_FALSE(zip.find(u"second"));
}

TEST_F(Zip, NamesComeThroughTheAnsiCodePage)
{
    ZipFile zip(device("names.zip"));
    EXPECT_EQ(zip.next_entry(), u"caf\u00E9.txt");
    char b[8];
    // The three bytes are the entry's data; counting the name alone would have started the read
    // inside the extra field.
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
    // The fixed part of a local header is 30 bytes and the name a.skin adds 6, so the data starts
    // at 36.
    EXPECT_EQ(zip.data_offset(), 30 + 6);

    EXPECT_EQ(zip.skip(10), 10);
    char b[64];
    ASSERT_EQ(zip.read(b, 4), 4);
    EXPECT_EQ(std::string(b, 4), whole.substr(10, 4));
    EXPECT_EQ(zip.skip(-5), 0) << "no moving back";
    // The position is 10 + 4 = 14 of 64, so of the 1000 bytes asked for only 50 are left to pass.
    EXPECT_EQ(zip.skip(1000), 50) << "stops at the entry's end";
    EXPECT_EQ(zip.read(b, 1), 0);

    EXPECT_TRUE(zip.seek(60));
    ASSERT_EQ(zip.read(b, 64), 4);
    EXPECT_EQ(std::string(b, 4), whole.substr(60));
    // A seek past the end is accepted and remembered, so the refused seek to -1 below leaves tell
    // at 100.
    EXPECT_TRUE(zip.seek(100));
    EXPECT_EQ(zip.read(b, 64), 0) << "past the end reads nothing";
    EXPECT_FALSE(zip.seek(-1)) << "before the entry";
    EXPECT_EQ(zip.tell(), 100);

    // A walk that fails moves the archive file; reads still come from the entry.
    ASSERT_TRUE(zip.find(u"pics/x.png"));
    // The failed walk reads another header from the same archive file, yet the found entry stays
    // current with its read position at the start.
    EXPECT_EQ(zip.next_entry(), u"");
    ASSERT_EQ(zip.read(b, 64), 4);
    EXPECT_EQ(std::string(b, 4), unzip("-p mixed.zip pics/x.png"));

    EXPECT_EQ(zip.write("abc", 3), 0);
    // The same refusal must hold when the object is used through its writer base, and a refused
    // write must not spoil good().
    liba::ResourceWriter& writer = zip;
    EXPECT_EQ(writer.write("abc", 3), 0);
    EXPECT_TRUE(zip.good());
}


// The reader lists the headers once and answers later walks and finds from
// that list; for every cut of several archives it still gives what a walk
// that reads each field from the file gives, call after call.
TEST_F(Zip, EveryCutWalksAndFindsAsAFieldByFieldWalk)
{
    for (const char* archive : { "stored.zip", "mixed.zip", "names.zip", "descriptor.zip", "names_odd.zip" }) {
        std::string whole = testkit::read_host_file(s_host + "/" + archive);
        ASSERT_FALSE(whole.empty()) << archive;
        // Runs from the empty file up to and including the whole archive, so the uncut case is
        // compared too.
        for (size_t cut = 0; cut <= whole.size(); ++cut) {
            testkit::write_host_file(s_host + "/cut.zip", whole.substr(0, cut));
            // Both readers are opened after the file is rewritten and closed before the next cut,
            // so neither carries anything over from another length.
            ZipFile zip(device("cut.zip"));
            FieldByFieldZip want(device("cut.zip"));
            std::vector<std::u16string> names;
            std::string where = std::string(archive) + " cut at " + std::to_string(cut);
            // At cut 0 each of the twelve calls is past the end, so repeated failure is compared
            // as well as progress.
            for (int call = 0; call < 12; ++call) {
                std::u16string name = want.next_entry();
                ASSERT_EQ(zip.next_entry(), name) << where << ", call " << call;
                ASSERT_EQ(zip.data_offset(), want.data_offset) << where << ", call " << call;
                ASSERT_EQ(zip.size(), want.size_now) << where << ", call " << call;
                if (!name.empty())
                    names.push_back(name);
            }
            names.push_back(u"not there");
            names.push_back(u"");
            // Goes backwards, starting with the empty name and the missing one, so that finds have
            // to return to earlier entries and follow failed finds.
            for (auto it = names.rbegin(); it != names.rend(); ++it) {
                ASSERT_EQ(zip.find(*it), want.find(*it)) << where << ", find " << platform::to_host_utf8(*it);
                ASSERT_EQ(zip.data_offset(), want.data_offset) << where << ", find " << platform::to_host_utf8(*it);
                ASSERT_EQ(zip.size(), want.size_now) << where << ", find " << platform::to_host_utf8(*it);
                ASSERT_EQ(zip.next_entry(), want.next_entry()) << where << ", after find " << platform::to_host_utf8(*it);
                // Puts the read position at the start of whichever entry is current now, also
                // after a failed next_entry.
                zip.seek(0);
                char b[16];
                int n = zip.read(b, sizeof b);
                // A negative count is taken as nothing read. If no entry was ever accepted, offset
                // and size are still 0 and the expected text is empty.
                ASSERT_EQ(std::string(b, static_cast<size_t>(std::max(n, 0))),
                          whole.substr(static_cast<size_t>(want.data_offset),
                                       static_cast<size_t>(std::min(want.size_now, 16))))
                    << where;
            }
        }
    }
}


TEST_F(Zip, FindsTheFirstOfANameAndStopsAtANamelessEntry)
{
    ZipFile zip(device("names_odd.zip"));
    char b[16];
    // With folder and extension this name has 5 + 400 + 4 = 409 characters, so a reader with a
    // short fixed name buffer would miss it.
    ASSERT_TRUE(zip.find(u"LONG\\" + std::u16string(400, u'n') + u".BMP"));
    ASSERT_EQ(zip.read(b, sizeof b), 4);
    EXPECT_EQ(std::string(b, 4), "long");
    ASSERT_TRUE(zip.find(u"Pics\\Twice.gif"));
    ASSERT_EQ(zip.read(b, sizeof b), 5);
    EXPECT_EQ(std::string(b, 5), "first") << "the first of the names that compare equal";
    ASSERT_TRUE(zip.find(u"%windows%/W.GIF"));
    ASSERT_EQ(zip.read(b, sizeof b), 5);
    EXPECT_EQ(std::string(b, 5), "macro");
    // A nameless entry looks like the end to a search, but it has been accepted as current, so its
    // data can be read and the walk can go on from it.
    EXPECT_FALSE(zip.find(u"after.bmp")) << "a walk from the start ends at the nameless entry";
    ASSERT_EQ(zip.read(b, sizeof b), 8);
    EXPECT_EQ(std::string(b, 8), "nameless") << "which is current then";
    EXPECT_EQ(zip.next_entry(), u"after.bmp") << "a walk goes on behind it";
}

}
