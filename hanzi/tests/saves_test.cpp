// Saves that fail: the learner is told once and why, what was done stays in
// memory, and the next save writes it whole.
#include "hanzi/tests/HanziUiSupport.h"
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"

#include "controls/MyMessageBox.h"

#include "platform/testkit/DeviceState.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace htest {
namespace {

namespace fs = std::filesystem;

// Block makes saves of a file fail until Unblock frees its name. The old file is deleted, not set
// aside, so whatever stands there after the next good save was written from memory.
class Saves : public ProgramTest {
protected:
    // Something the rename of a new file cannot go over, even for root: a folder in the file's place.
    static void Block(const char* name)
    {
        // The file has to go first, since a folder cannot be created where a file stands.
        fs::remove(HostFile(name));
        fs::create_directories(HostFile(name) + "/x");
    }
    // The folder holds "x", so a plain remove would fail on it. Nothing is left under the name
    // afterwards.
    static void Unblock(const char* name) { fs::remove_all(HostFile(name)); }
};

TEST_F(Saves, AScoreFileThatCannotBeWrittenIsToldOnceAndWrittenWholeByTheNextSave)
{
    ASSERT_TRUE(Start());
    const int first = GetLearningListAt(0), second = GetLearningListAt(1);
    SetScore(first, 0, 1);
    SetScore(first, 4, 1);
    Block("scores.dat");
    std::u16string told;
    SelectRow(0);
    {
        // The answer is queued ahead of the press because the box opens and is answered inside
        // Press. The text is read in the callback, while the box is being answered.
        BoxAnswers boxes;
        boxes.answer(u"OK", [&](HWND) { told = MyMessageBoxText(); });
        Press(GetMainWindow(), u"Zero Score");
        EXPECT_EQ(boxes.answered(), 1);
        // Still failing: not told again.
        SetScore(second, 2, 1);
        SetScore(second, 3, 1);
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_NE(told.find(u"Your progress could not be saved in scores.dat: the folder or the file is read-only."),
        std::u16string::npos);
    EXPECT_EQ(GetScoreRecord(first)[0], 0) << "what was done stays in memory";
    EXPECT_EQ(GetScoreRecord(second)[2], 1);
    EXPECT_TRUE(fs::is_directory(HostFile("scores.dat")));
    Unblock("scores.dat");
    // SetScore saves by itself, and this save also carries slots 2 and 3, set while the file was
    // blocked. The first character has no line in the expected text because Zero Score cleared its
    // slots 0 and 4.
    SetScore(second, 5, 1);
    EXPECT_EQ(read_scores_with_python(HostFile("scores.dat")), std::to_string(second) + " 2=1 3=1 5=1\n");
}

TEST_F(Saves, AResetThatCannotBeSavedStaysInForceForTheNextSave)
{
    ASSERT_TRUE(Start());
    SelectRow(0);
    {
        BoxAnswers boxes;
        boxes.answer(u"Yes");
        Press(GetMainWindow(), u"Remove Word");
    }
    // The removed word counts as completed, which gives the reset something to undo. The files are
    // blocked only after this.
    ASSERT_EQ(GetCompletedCount(), 1);
    for (const char* name : { "scores.dat", "llist.dat", "clist.dat" })
        Block(name);
    {
        BoxAnswers boxes;
        boxes.answer(u"Yes");
        boxes.answer(u"OK");
        Command(kCommandResetDatabase);
        EXPECT_EQ(boxes.answered(), 2) << "the question, then one message for the three files";
    }
    EXPECT_EQ(GetCompletedCount(), 0);
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength);
    EXPECT_EQ(ListRows(), kDefaultListLength);
    for (const char* name : { "scores.dat", "llist.dat", "clist.dat" })
        Unblock(name);
    // Each file is written and then read back, so the checks below see the reset as it was stored.
    SaveScores();
    SaveLearningList();
    SaveCharacterList();
    LoadCharacterList();
    LoadScores();
    LoadLearningList();
    EXPECT_EQ(GetCompletedCount(), 0);
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength);
    for (int c = 1; c <= kDefaultListLength; ++c)
        EXPECT_EQ(GetScoreRecord(c)[kScoreCompleted], 0) << c;
}

TEST_F(Saves, EveryFileOfAFullStorageIsOneMessage)
{
    ASSERT_TRUE(Start());
    const int first = GetLearningListAt(0);
    std::u16string told;
    {
        BoxAnswers boxes;
        boxes.answer(u"OK", [&](HWND) { told = MyMessageBoxText(); });
        // The scores, the learning list and the settings cannot grow past a few bytes.
        testkit::with_file_size_limit(16, [&] {
            SetScore(first, 1, 1);
            RemoveFromLearningListAt(0);
            SetOption(kOptionAskCopy, 1);
        });
        // One box is counted although the changes belong to three files.
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_NE(told.find(u": the storage is full."), std::u16string::npos);
    EXPECT_FALSE(IsInLearningList(first));
    EXPECT_EQ(GetOption(kOptionAskCopy), 1);
    // Room again: the next save of each file writes what memory holds.
    SaveLearningList();
    SaveScores();
    SaveOptions();
    // The table is emptied first, so the 1 checked below has to come from the file and not from
    // the earlier SetOption.
    ClearOptionTable();
    LoadOptions();
    LoadLearningList();
    LoadScores();
    EXPECT_FALSE(IsInLearningList(first));
    EXPECT_EQ(GetScoreRecord(first)[1], 1);
    EXPECT_EQ(GetOption(kOptionAskCopy), 1);
}

}
}
