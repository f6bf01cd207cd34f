// Start-up with damaged or missing files: the user is told once the window
// is up, and nothing else is lost.
#include "vocab/tests/program/LexiphonTestSupport.h"

#include "vocab/MainWindow.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Host.h"

#include "platform/testkit/ChildProcess.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lexiphon {
namespace {

using StartupFaults = ProgramTest;

const std::u16string kIndex = u"\\Program Files\\Lexiphon\\wfi.lxp";

// A start has to survive an index it cannot parse: the old bytes are set aside as wfi.lxp.old, and
// a new index is built from the word files found in the folder.
TEST_F(StartupFaults, ADamagedIndexIsKeptAndTheFolderListedAgain)
{
    // The explicit length 4 keeps the three zero bytes, which would otherwise end the literal
    // after \x03.
    PutWordFile("Sample", 12);
    // A count of 3 entries and half of one.
    std::string damaged = std::string("\x03\0\0\0", 4) + std::string(260, 'x');
    PutFile(kIndex, damaged);
    {
        // The answerer must exist before Start, because the box comes up during that call and is
        // counted right after it.
        testkit::BoxAnswers boxes({ u"OK" });
        ASSERT_TRUE(Start());
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_EQ(GetFile(kIndex + u".old"), damaged);
    EXPECT_EQ(GetWordFileCount(), 1);
    // Four backslashes in this literal are two in the reader's JSON and one in the path, so the
    // new index holds just \My Documents\LXPN\Sample.xwf.
    EXPECT_EQ(Python("index read '" + HostPath(kIndex) + "'"), "[\"\\\\My Documents\\\\LXPN\\\\Sample.xwf\"]\n");
    EXPECT_EQ(GetAppMode(), 1);
}

TEST_F(StartupFaults, ADamagedScoreFileIsKeptAndItsWordFileNotOpened)
{
    PutWordFile("Sample", 12);
    std::filesystem::create_directories(HostPath(u"\\Program Files\\Lexiphon\\data"));
    // Scores of 5 words for a file of 12.
    Python("scores write '" + HostPath(u"\\Program Files\\Lexiphon\\data\\Sample.sf") + "'",
        "{\"scores\": [[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0]], \"completed\": 0, \"list\": [0, 1]}");
    // Read before Start, which moves the file to Sample.sf.old; the copy is compared with these
    // bytes.
    std::string before = GetFile(u"\\Program Files\\Lexiphon\\data\\Sample.sf");
    {
        testkit::BoxAnswers boxes({ u"OK" });
        ASSERT_TRUE(Start());
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_EQ(GetFile(u"\\Program Files\\Lexiphon\\data\\Sample.sf.old"), before);
    // With 5 score rows against 12 words nothing is loaded: no words, and -1 rather than 0 for the
    // scores, while the index still counts the file.
    EXPECT_EQ(GetWordCount(), 0) << "not opened";
    EXPECT_EQ(GetScoreWordCount(), -1);
    EXPECT_EQ(GetWordFileCount(), 1) << "the word file stays in the index";
    EXPECT_FALSE(GetFile(u"\\My Documents\\LXPN\\Sample.xwf").empty());
}

TEST_F(StartupFaults, AnOptionsFileThatCannotBeReadIsKeptAsOldAndTheDefaultsTaken)
{
    PutWordFile("Sample", 12);
    const std::u16string options = u"\\Program Files\\Lexiphon\\mlxp.opt";
    // Something in its place that cannot be read as a file: a folder.
    std::filesystem::remove(HostPath(options));
    std::filesystem::create_directories(HostPath(options) + "/x");
    {
        testkit::BoxAnswers boxes({ u"OK" });
        ASSERT_TRUE(Start());
        // An ASSERT, since texts()[0] on the next line needs a box to have been shown.
        ASSERT_EQ(boxes.answered(), 1);
        EXPECT_NE(boxes.texts()[0].find(u"mlxp.opt could not be read. It was kept as mlxp.opt.old"), std::u16string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(options + u".old") + "/x")) << "kept as it was";
    EXPECT_EQ(GetFile(options).size(), 24u) << "made anew";
    EXPECT_EQ(GetOption(5), 1);
    EXPECT_EQ(GetOption(0), 1) << "started";
}

TEST_F(StartupFaults, AMissingWordFileIsTakenOffTheList)
{
    PutWordFile("Sample", 12);
    PutWordFile("Other", 12);
    // Other.xwf only supplies valid contents for Kept.xwf. It is removed again before Start, so
    // that the folder holds Sample.xwf alone.
    PutFile(u"\\Elsewhere\\Kept.xwf", GetFile(u"\\My Documents\\LXPN\\Other.xwf"));
    Python("index write '" + HostPath(kIndex) + "'",
        "[\"\\\\My Documents\\\\LXPN\\\\Sample.xwf\", \"\\\\Elsewhere\\\\Gone.xwf\", \"\\\\Elsewhere\\\\Kept.xwf\"]");
    std::filesystem::remove(HostPath(u"\\My Documents\\LXPN\\Other.xwf"));
    {
        testkit::BoxAnswers boxes({ u"OK" });
        ASSERT_TRUE(Start());
        EXPECT_EQ(boxes.answered(), 1);
    }
    // Only Gone.xwf, which was never created, is dropped; the two others keep their order, and
    // Kept.xwf stays although it lies outside the folder.
    EXPECT_EQ(Python("index read '" + HostPath(kIndex) + "'"),
        "[\"\\\\My Documents\\\\LXPN\\\\Sample.xwf\", \"\\\\Elsewhere\\\\Kept.xwf\"]\n");
    EXPECT_EQ(GetWordCount(), 12) << "the first file opens";
}

// The single-instance rule across processes: a start while a copy runs brings
// that copy forward and ends; once the copy has taken Exit, a start is the program.
TEST_F(StartupFaults, AStartWhileACopyRunsEndsAndOneAfterItsExitIsTheProgram)
{
    // Both processes run this same body and signal through two files: the copy writes copy-ready
    // once it is up, the parent writes copy-go once its own start has been refused.
    const std::u16string ready = u"\\My Documents\\copy-ready", go = u"\\My Documents\\copy-go";
    auto exists = [](const std::u16string& file) { return std::filesystem::exists(HostPath(file)); };
    if (testkit::ChildProcess::role() == "copy") {
        ASSERT_TRUE(Start());
        PutFile(ready, "");
        // Running, until the test has tried its start.
        ASSERT_TRUE(testkit::eventually([&] {
            // Messages are pumped while waiting, so the copy can still respond when the second
            // start reaches for its window.
            testkit::pump();
            return exists(go);
        }));
        Stop();
        return;
    }
    testkit::ChildProcess copy("copy");
    ASSERT_TRUE(testkit::eventually([&] { return exists(ready); }));
    EXPECT_FALSE(InitInstance(GetModuleHandleW(nullptr), SW_SHOW)) << "a copy runs";
    EXPECT_FALSE(GetMainWindow());
    PutFile(go, "");
    // Waiting for the copy's end comes before the last Start, which would be refused while it
    // still ran; exit code 0 also tells that the copy's own checks passed.
    EXPECT_EQ(copy.wait(), 0);
    ASSERT_TRUE(Start()) << "the copy has ended";
}

}
}
