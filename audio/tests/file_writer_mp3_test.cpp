// The MP3 file writer: batched writes, the explicit close that reports success, a new file
// that takes its name only when complete, append mode, failed opens and full storage.
#include "audio/FileWriterMP3.h"
#include "base/Paths.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The storage's answer to a sync: 0 syncs, anything else is the error every sync gets.
std::atomic<int> sync_error { 0 };

}

// Every sync of this test program comes here (the program's own definition comes before the C
// library's), so a test can have the storage refuse one as a failing disk would.
extern "C" int fdatasync(int fd)
{
    if (const int error = sync_error.load()) {
        errno = error;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

using audio::FileWriterMP3;
using audio::MP3Data;

std::string host(const std::string& name) { return host::device_root() + "/" + name; }

bool exists(const std::string& name) { return std::filesystem::exists(host(name)); }

std::string contents(const std::string& name) { return testkit::read_host_file(host(name)); }

// count bytes counting up from first.
std::string bytes(int count, int first = 0)
{
    std::string s(size_t(count), '\0');
    for (int i = 0; i < count; ++i)
        s[size_t(i)] = char((first + i) * 7);
    return s;
}

struct Feeder : audio::Provider<MP3Data> {
    MP3Data get_data(int) override { return {}; }
    void send(const std::string& b)
    {
        MP3Data block;
        block.data = liba::SharedBuffer(int(b.size()), b.data());
        block.length = int(b.size());
        push(block);
    }
};

TEST(FileWriterMP3, WritesIn120000ByteBatchesAndPassesLargeBlocksStraightThrough)
{
    Feeder feeder;
    FileWriterMP3 writer(u"\\out.mp3", false);
    feeder.connect(&writer);
    const std::string a = bytes(100000), b = bytes(30000, 1), c = bytes(130000, 2), d = bytes(10, 3);
    feeder.send(a);
    EXPECT_EQ(std::filesystem::file_size(host("out.mp3.~part")), 0u);
    // The buffer cannot take b whole: what it holds is written first, then b is buffered.
    feeder.send(b);
    EXPECT_EQ(std::filesystem::file_size(host("out.mp3.~part")), 100000u);
    // More than the buffer holds: the buffered bytes, then the block itself.
    feeder.send(c);
    EXPECT_EQ(std::filesystem::file_size(host("out.mp3.~part")), 260000u);
    feeder.send(d);
    EXPECT_EQ(writer.get_size(), 260010);
    EXPECT_FALSE(exists("out.mp3"));
    feeder.connect(nullptr);
    EXPECT_TRUE(writer.close());
    EXPECT_TRUE(writer.is_ok());
    EXPECT_EQ(contents("out.mp3"), a + b + c + d);
    EXPECT_FALSE(exists("out.mp3.~part"));
    // A second close changes nothing.
    EXPECT_TRUE(writer.close());
}

TEST(FileWriterMP3, ABlockClaimingMoreThanItHoldsGivesOnlyWhatItHolds)
{
    Feeder feeder;
    FileWriterMP3 writer(u"\\short.mp3", false);
    feeder.connect(&writer);
    MP3Data block;
    block.data = liba::SharedBuffer(4, "abcd");
    block.length = 1000;
    feeder.push(block);
    block.length = -5;
    feeder.push(block);
    feeder.connect(nullptr);
    EXPECT_EQ(writer.get_size(), 4);
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(contents("short.mp3"), "abcd");
}

TEST(FileWriterMP3, NothingReceivedLeavesNoFileAndAnOldFileAsItWas)
{
    {
        FileWriterMP3 writer(u"\\nothing.mp3", false);
        EXPECT_TRUE(writer.close());
    }
    EXPECT_FALSE(exists("nothing.mp3"));
    EXPECT_FALSE(exists("nothing.mp3.~part"));

    testkit::write_host_file(host("ring.mp3"), "the old ring tone");
    {
        FileWriterMP3 writer(u"\\ring.mp3", false);
        EXPECT_TRUE(writer.close());
    }
    EXPECT_EQ(contents("ring.mp3"), "the old ring tone");
}

TEST(FileWriterMP3, ReplacesAnOldFileOnlyOnceComplete)
{
    // Through a path macro, as the ringtone maker names its files.
    std::string name = platform::to_host_utf8(os::expand_path(u"%my_documents%/ring.mp3")).substr(1);
    ASSERT_FALSE(name.empty());
    std::replace(name.begin(), name.end(), '\\', '/');
    testkit::write_host_file(host(name), "the old ring tone");
    Feeder feeder;
    FileWriterMP3 writer(u"%my_documents%/ring.mp3", false);
    feeder.connect(&writer);
    feeder.send("new bytes");
    EXPECT_EQ(contents(name), "the old ring tone");
    feeder.connect(nullptr);
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(contents(name), "new bytes");
}

TEST(FileWriterMP3, DiscardLeavesTheOldFileAndNoTemporaryFile)
{
    testkit::write_host_file(host("old.mp3"), "the old ring tone");
    {
        Feeder feeder;
        FileWriterMP3 writer(u"\\old.mp3", false);
        feeder.connect(&writer);
        feeder.send(bytes(FileWriterMP3::buffer_size + 10));
        feeder.send("abc");
        feeder.connect(nullptr);
        writer.discard();
        EXPECT_FALSE(writer.is_ok());
        EXPECT_FALSE(writer.close()) << "closed already, by the discard";
    }
    EXPECT_EQ(contents("old.mp3"), "the old ring tone");
    EXPECT_FALSE(exists("old.mp3.~part"));
}

TEST(FileWriterMP3, TheDestructorClosesWhatWasNotClosed)
{
    {
        Feeder feeder;
        FileWriterMP3 writer(u"\\kept.mp3", false);
        feeder.connect(&writer);
        feeder.send("abc");
        feeder.connect(nullptr);
    }
    EXPECT_EQ(contents("kept.mp3"), "abc");
}

TEST(FileWriterMP3, AppendModeGoesOnAtTheEndAndNeverDeletes)
{
    const std::string old = bytes(5000);
    testkit::write_host_file(host("long.mp3"), old);
    {
        Feeder feeder;
        FileWriterMP3 writer(u"\\long.mp3", true);
        EXPECT_EQ(writer.get_size(), 5000);
        feeder.connect(&writer);
        feeder.send("tail");
        feeder.connect(nullptr);
        EXPECT_EQ(writer.get_size(), 5004);
        EXPECT_TRUE(writer.close());
    }
    EXPECT_EQ(contents("long.mp3"), old + "tail");
    {
        FileWriterMP3 writer(u"\\long.mp3", true);
        EXPECT_TRUE(writer.close());
    }
    EXPECT_EQ(contents("long.mp3"), old + "tail");
}

TEST(FileWriterMP3, AFailedOpenDropsEverything)
{
    Feeder feeder;
    FileWriterMP3 writer(u"\\no such folder\\out.mp3", false);
    EXPECT_FALSE(writer.is_ok());
    feeder.connect(&writer);
    feeder.send("abc");
    feeder.connect(nullptr);
    EXPECT_EQ(writer.get_size(), 0);
    EXPECT_FALSE(writer.close());
    EXPECT_FALSE(std::filesystem::exists(host("no such folder")));
}

// Full storage: the process may not make files longer than limit while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = saved;
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
    }

private:
    rlimit saved {};
    void (*old_handler)(int) { nullptr };
};

TEST(FileWriterMP3, AShortWriteFailsForGoodAndTheOldFileStays)
{
    testkit::write_host_file(host("ring.mp3"), "the old ring tone");
    Feeder feeder;
    FileWriterMP3 writer(u"\\ring.mp3", false);
    feeder.connect(&writer);
    {
        FileSizeLimit limit(150000);
        feeder.send(bytes(100000));
        feeder.send(bytes(30000));
        EXPECT_TRUE(writer.is_ok());
        // 130000 bytes written, then a block of 130000 that the storage takes only in part.
        feeder.send(bytes(130000));
        EXPECT_FALSE(writer.is_ok());
        EXPECT_EQ(writer.get_size(), 260000);
        feeder.send(bytes(10));
        EXPECT_EQ(writer.get_size(), 260000);
        EXPECT_FALSE(writer.close());
    }
    feeder.connect(nullptr);
    EXPECT_EQ(contents("ring.mp3"), "the old ring tone");
    EXPECT_FALSE(exists("ring.mp3.~part"));
}

TEST(FileWriterMP3, AFailedSyncIsAFailedSaveAndTheOldFileStays)
{
    testkit::write_host_file(host("ring.mp3"), "the old ring tone");
    Feeder feeder;
    FileWriterMP3 writer(u"\\ring.mp3", false);
    feeder.connect(&writer);
    feeder.send("the new ring tone");
    feeder.connect(nullptr);
    EXPECT_TRUE(writer.is_ok());
    sync_error.store(EIO);
    const bool closed = writer.close();
    sync_error.store(0);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(writer.is_ok());
    EXPECT_EQ(contents("ring.mp3"), "the old ring tone");
    EXPECT_FALSE(exists("ring.mp3.~part"));
}

} // namespace
