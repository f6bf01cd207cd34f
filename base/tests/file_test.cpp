/*
 * Opens, reads, writes and seeks device files through os::File and checks the counts, positions
 * and recorded errors. The fixture makes the folder \F for each test and removes it afterwards;
 * host() turns a device path into the host's, so a test can prepare a file from outside and then
 * open it by its device name. An error, once recorded, makes later reads, writes, seeks and size
 * queries give 0 or false. The end of the file, a refused skip and a short write record none.
 */
#include "base/File.h"

#include "platform/core/files.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/DeviceState.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

std::string host(const std::u16string& device) { return platform::host_path(device); }

class FileTest : public ::testing::Test {
protected:
    void SetUp() override { CreateDirectoryW(u"\\F", nullptr); }
    // Runs after the test body has returned, when its File objects are already destroyed.
    void TearDown() override { std::filesystem::remove_all(host(u"\\F")); }
};

TEST_F(FileTest, MissingFileFailsOnceAndStaysFailed)
{
    os::File f(u"\\F\\missing.bin", 0);
    ASSERT_EQ(f.errors(), std::vector<std::u16string> { u"can't open file" });
    char buf[4];
    EXPECT_EQ(f.read(buf, 4), 0);
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(f.tell(), 0);
    EXPECT_FALSE(f.seek(0));
    EXPECT_EQ(f.write("x", 1), 0);
    EXPECT_EQ(f.read(buf, 0), 0);
    EXPECT_EQ(f.write(buf, 0), 0);
    EXPECT_EQ(f.skip(2), 0);
    EXPECT_EQ(f.errors().size(), 1u);
    // Mode 1 makes a missing file but not a missing folder.
    os::File in_missing_folder(u"\\F\\nowhere\\x.bin", 1);
    EXPECT_FALSE(in_missing_folder.good());
}

TEST_F(FileTest, ModesTruncateKeepOrAppend)
{
    struct Case {
        int mode;
        int size_after_open;
        int position_after_open;
    };
    // Mode 1 empties the file, mode 2 keeps the ten bytes and starts behind them, and the others
    // keep them and start at 0.
    const Case cases[] = { { 0, 10, 0 }, { 1, 0, 0 }, { 2, 10, 10 }, { 3, 10, 0 }, { 7, 10, 0 } };
    for (const auto& c : cases) {
        // Written again for each mode, since mode 1 empties the file.
        testkit::write_host_file(host(u"\\F\\data.bin"), "0123456789");
        os::File f(u"\\F\\data.bin", c.mode);
        ASSERT_TRUE(f.good()) << c.mode;
        EXPECT_EQ(f.size(), c.size_after_open) << c.mode;
        EXPECT_EQ(f.tell(), c.position_after_open) << c.mode;
    }
    os::File created(u"\\F\\new.bin", 2);
    EXPECT_TRUE(created.good());
    EXPECT_EQ(created.write("ab", 2), 2);
    EXPECT_EQ(created.size(), 2);
}

TEST_F(FileTest, ReadSkipSeekTell)
{
    testkit::write_host_file(host(u"\\F\\data.bin"), "0123456789");
    os::File f(u"\\F\\data.bin", 3);
    char buf[16] = {};
    EXPECT_EQ(f.read(buf, 0), 0);
    EXPECT_EQ(f.read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(f.skip(3), 3);
    EXPECT_EQ(f.tell(), 7);
    EXPECT_EQ(f.skip(-5), -5);
    EXPECT_EQ(f.tell(), 2);
    // From 2 this would lead to -3, so nothing moves and 0 is returned.
    EXPECT_EQ(f.skip(-5), 0) << "before the start";
    EXPECT_EQ(f.tell(), 2);
    EXPECT_TRUE(f.seek(9));
    EXPECT_EQ(f.read(buf, 16), 1);
    EXPECT_EQ(f.read(buf, 16), 0);
    EXPECT_TRUE(f.good()) << "the end of the file is no error";
    EXPECT_FALSE(f.seek(-1));
}

TEST_F(FileTest, ErrorSetThroughTheWriterStopsBothInterfaces)
{
    testkit::write_host_file(host(u"\\F\\data.bin"), "0123456789");
    os::File f(u"\\F\\data.bin", 3);
    liba::ResourceWriter& writer = f;
    liba::ResourceReader& reader = f;
    writer.set_error(u"disk trouble");
    EXPECT_EQ(reader.errors, std::vector<std::u16string> { u"disk trouble" });
    // An error set through the writer is recorded in the reader's list. The writer's own list
    // stays empty, so code that looks there sees no error.
    EXPECT_TRUE(writer.errors.empty());
    char buf[4];
    EXPECT_EQ(reader.read(buf, 4), 0);
    EXPECT_EQ(writer.write("x", 1), 0);
    EXPECT_EQ(reader.size(), 0);
    EXPECT_EQ(writer.tell(), 0);
    EXPECT_FALSE(writer.seek(0));
}

TEST_F(FileTest, MacroPathWithSlashesOpensTheSameFile)
{
    const std::u16string& program = host::program_path();
    std::u16string folder = program.substr(0, program.rfind(u'\\'));
    CreateDirectoryW(u"\\Program Files", nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    testkit::write_host_file(host(folder + u"\\English.lng"), "lang");
    os::File f(u"%app_path%/English.lng", 0);
    ASSERT_TRUE(f.good());
    EXPECT_EQ(f.size(), 4);
    // Lies outside \F, so TearDown would leave it behind.
    std::filesystem::remove(host(folder + u"\\English.lng"));
}

TEST_F(FileTest, FilesOfTwoGigabytesOrMoreDoNotOpen)
{
    // 2^31 - 1 is the largest value of a 32-bit int and the largest of these sizes that opens.
    // 2^32 + 5 would pass for 5 if only the low 32 bits were looked at.
    for (long long size : { (1ll << 31) - 1, 1ll << 31, (1ll << 32) + 5 }) {
        std::string path = host(u"\\F\\big.bin");
        testkit::write_host_file(path, "");
        ASSERT_EQ(::truncate(path.c_str(), size), 0);  // sparse: no disk space used
        // Mode 1 is left out, as it would empty the file.
        for (int mode : { 0, 2, 3 }) {
            os::File f(u"\\F\\big.bin", mode);
            if (size < (1ll << 31)) {
                EXPECT_TRUE(f.good()) << size << " mode " << mode;
                EXPECT_EQ(f.size(), size);
            } else {
                EXPECT_EQ(f.errors(), std::vector<std::u16string> { u"can't open file" }) << size << " mode " << mode;
            }
        }
        std::filesystem::remove(path);
    }
}

TEST_F(FileTest, ShortWriteReturnsTheCountThatArrived)
{
    os::File f(u"\\F\\full.bin", 1);
    ASSERT_TRUE(f.good());
    std::string block(10000, 'm');
    int written = 0, more = 0;
    testkit::with_file_size_limit(4096, [&] {
        // Of 10000 bytes only 4096 fit under the limit; with the file full, the next 10 bytes give
        // 0.
        written = f.write(block.data(), static_cast<int>(block.size()));
        more = f.write(block.data(), 10);
    });
    EXPECT_EQ(written, 4096);
    EXPECT_EQ(more, 0);
    EXPECT_TRUE(f.good()) << "a short write records nothing: the caller compares the counts";
}

}
