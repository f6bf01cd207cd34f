#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/tests/HanziTestSupport.h"
#include "hanzi/tests/HanziUiSupport.h"

#include "controls/ProgramFiles.h"

#include "platform/testkit/DeviceState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

using htest::HanziTest;
using htest::le32;

namespace {

// The main window's list as the progression changes it.
std::vector<int> g_view;
// The rows in the order they were deleted, each numbered as the list stood at that moment.
std::vector<int> g_deleted;
int g_refreshed = 0;

// Connects the progression to g_view, so a test can see whether the window's list would stay in
// step with the learning list.
class LearningTest : public HanziTest {
protected:
    void SetUp() override
    {
        HanziTest::SetUp();
        g_view.clear();
        g_deleted.clear();
        g_refreshed = 0;
        SetProgressionView(ProgressionView {
            [](int p) {
                g_deleted.push_back(p);
                g_view.erase(g_view.begin() + p);
            },
            [](int c) { g_view.push_back(c); },
            [] { ++g_refreshed; },
        });
    }
    // The callbacks are taken out first, so nothing reaches the globals of this test afterwards.
    // The list belongs to the program and outlives a test, so it is freed here.
    void TearDown() override
    {
        SetProgressionView(ProgressionView {});
        IntListFree(GetLearningList());
        HanziTest::TearDown();
    }
    // Starts from files, as the program does. In the character list each place from 0 to count
    // holds its own number, so candidates come in the order 1, 2, 3. A small count makes it easy
    // to run out of them.
    static void StartWith(const std::vector<int>& list, int count = 1001)
    {
        std::string clist = le32({ count, 0 });
        for (int k = 0; k <= count; ++k)
            clist += le32({ k });
        Put("clist.dat", clist);
        LoadCharacterList();
        std::string bytes = le32({ static_cast<int>(list.size()) });
        for (int c : list)
            bytes += le32({ c });
        Put("llist.dat", bytes);
        LoadLearningList();
        ClearAllScores();
        // The window's list must begin equal to the learning list, because the callbacks only pass
        // on changes.
        g_view = list;
    }
    static std::vector<int> List()
    {
        std::vector<int> out;
        for (int i = 0; i < GetLearningListCount(); ++i)
            out.push_back(GetLearningListAt(i));
        return out;
    }
    static std::vector<int> Stored()
    {
        std::string bytes = Get("llist.dat");
        std::vector<int> out;
        // Skips the count in the first four bytes and reads the low two bytes of each number,
        // which is enough up to 65535: E9 03 is 233 + 768 = 1001. The casts keep bytes above 127
        // from turning negative.
        for (std::size_t i = 4; i + 4 <= bytes.size(); i += 4)
            out.push_back(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        return out;
    }
    // Writes the slots directly and saves once at the end. With completed left at 0 the character
    // has passed but is not yet marked, which is the state the progression looks for.
    static void PassAll(int c, int completed = 0)
    {
        for (int s = 0; s < kExerciseCount; ++s)
            GetScoreRecord(c)[s] = 1;
        GetScoreRecord(c)[kScoreCompleted] = completed;
        SaveScores();
    }
};

}

// With no files there, the first ten characters are taken and both files are written. 80080 bytes
// are 1001 records of 20 slots, four bytes each.
TEST_F(LearningTest, FirstStartFiles)
{
    LoadCharacterList();
    LoadScores();
    LoadLearningList();
    EXPECT_EQ(List(), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ(Get("llist.dat"), le32({ 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ(Get("scores.dat"), std::string(80080, '\0'));
}

// One row of the table below. The expected list must be found in memory, in the file and in the
// window's list alike.
struct ProgressionCase {
    const char* what;
    std::vector<int> list;
    std::vector<int> passed;      // all five exercises, slot 19 still 0
    std::vector<int> done;        // all five and slot 19 set
    int count;
    std::vector<int> expected;
    // How many characters this one progression adds to the completed count, which starts at 0.
    int completed;
    std::vector<int> deleted_rows;
};

// Passed entries are deleted from the end, so the row numbers still to come stay valid: for { 1,
// 2, 3, 4 } with 2 and 4 passed, row 3 goes before row 1, then 5 and 6 are added at the end. A
// copy frees a place of its own but is counted once: { 1, 3, 2, 3 } loses two rows, gains 4 and 5,
// and counts 1.
TEST_F(LearningTest, ProgressionTable)
{
    const ProgressionCase cases[] = {
        { "one completed, the next free one comes in", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, { 3 }, {}, 1001,
            { 1, 2, 4, 5, 6, 7, 8, 9, 10, 11 }, 1, { 2 } },
        { "two at once, two come in", { 1, 2, 3, 4 }, { 2, 4 }, {}, 1001, { 1, 3, 5, 6 }, 2, { 3, 1 } },
        { "a copy: both entries go, completed once", { 1, 3, 2, 3 }, { 3 }, {}, 1001, { 1, 2, 4, 5 }, 1, { 3, 1 } },
        { "copies apart: the row and the entry at the same place", { 3, 1, 3 }, { 3 }, {}, 1001, { 1, 2, 4 }, 1,
            { 2, 0 } },
        { "a passed candidate is marked, not taken", { 1, 2 }, { 2, 3 }, {}, 1001, { 1, 4 }, 1, { 1 } },
        { "completed candidates are passed over", { 1, 2 }, { 2 }, { 3, 4 }, 1001, { 1, 5 }, 1, { 1 } },
        { "a completed copy on the list is not counted again", { 1, 2 }, {}, { 2 }, 1001, { 1, 3 }, 0, { 1 } },
        { "no candidate left: the list gets shorter", { 1, 2, 3 }, { 3 }, { 4, 5 }, 5, { 1, 2 }, 1, { 2 } },
        { "nothing passed: nothing changes", { 1, 2 }, {}, {}, 1001, { 1, 2 }, 0, {} },
    };
    for (const ProgressionCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_deleted.clear();
        StartWith(c.list, c.count);
        // The passed characters may be outside the list. In the case with 2 and 3 passed, 3 is a
        // candidate: it is marked as completed and left out of both the list and the count, and 4
        // comes in.
        for (int p : c.passed)
            PassAll(p);
        for (int d : c.done)
            PassAll(d, 1);
        ProgressLearningList();
        EXPECT_EQ(List(), c.expected);
        EXPECT_EQ(Stored(), c.expected);
        EXPECT_EQ(g_view, c.expected) << "the main window's list follows the learning list";
        EXPECT_EQ(g_deleted, c.deleted_rows);
        EXPECT_EQ(GetCompletedCount(), c.completed);
        for (int p : c.passed)
            EXPECT_EQ(GetScoreRecord(p)[kScoreCompleted], 1) << p;
        EXPECT_EQ(g_refreshed > 0, true);
        // The files, read again, hold what memory holds.
        LoadScores();
        LoadCharacterList();
        EXPECT_EQ(GetCompletedCount(), c.completed) << "as stored";
        for (int p : c.passed)
            EXPECT_EQ(GetScoreRecord(p)[kScoreCompleted], 1) << p << " as stored";
    }
}

// A character marked as completed is passed over as a candidate. Clearing its record takes the
// mark away, so 3 is the next one chosen when 2 leaves.
TEST_F(LearningTest, ClearedRecordCanBeChosenAgain)
{
    StartWith({ 1, 2 });
    PassAll(3, 1);
    ClearScoreRecord(3);
    EXPECT_EQ(GetScoreRecord(3)[kScoreCompleted], 0);
    PassAll(2);
    ProgressLearningList();
    EXPECT_EQ(List(), (std::vector<int> { 1, 3 }));
}

TEST_F(LearningTest, StoredListIsCheckedAgainstItsOwnSize)
{
    LoadCharacterList();
    Put("llist.dat", le32({ 6, 4, 2000, 0, -3, 7 }));
    LoadLearningList();
    EXPECT_EQ(List(), (std::vector<int> { 4, 7 })) << "numbers outside 1..count dropped, count cut to the file";
    // The count claims a million numbers and the file holds one. The size of the file decides.
    Put("llist.dat", le32({ 1000000, 5 }));
    LoadLearningList();
    EXPECT_EQ(List(), std::vector<int> { 5 });
}

TEST_F(LearningTest, RemoveAtPosition)
{
    StartWith({ 4, 5, 4 });
    // Removes by place, not by value: the second 4 goes and the first stays.
    RemoveFromLearningListAt(2);
    EXPECT_EQ(Stored(), (std::vector<int> { 4, 5 }));
    // A place past the end changes nothing, and reading at -1 gives -1.
    RemoveFromLearningListAt(9);
    EXPECT_EQ(List(), (std::vector<int> { 4, 5 }));
    EXPECT_EQ(GetLearningListAt(-1), -1);
    EXPECT_TRUE(IsInLearningList(5));
    EXPECT_FALSE(IsInLearningList(6));
}

TEST_F(LearningTest, TheLastCharactersRecordLivesInTheFilesUnusedFirstRecord)
{
    // Records 1 to 1000 each of its own pattern, record 0 empty as files of
    // earlier versions have it.
    std::string file(80 * 1001, '\0');
    // Record r has the value r in slot r % 20 and zeros elsewhere, so a record moved by even one
    // place would be noticed: 999 is in slot 19 and 1000 in slot 0.
    for (int r = 1; r <= 1000; ++r)
        file.replace(80 * r + 4 * (r % 20), 4, le32({ r }));
    Put("scores.dat", file);
    LoadCharacterList();
    LoadScores();
    EXPECT_EQ(GetScoreRecord(1000)[0], 1000);
    EXPECT_EQ(GetScoreRecord(999)[19], 999);
    EXPECT_EQ(GetScoreRecord(1001)[3], 0) << "an empty record 0 is an empty record of 1001";

    SetScore(1001, 3, 1);
    SetScore(1001, kScoreCompleted, 1);
    // Nothing is kept for a number that is no character.
    SetScore(0, 4, 1);
    EXPECT_EQ(GetScoreRecord(0)[4], 0);

    std::string saved = Get("scores.dat");
    ASSERT_EQ(saved.size(), 80080u);
    // The comparison starts at byte 80, just after record 0, the only one that may change.
    EXPECT_TRUE(saved.compare(80, std::string::npos, file, 80, std::string::npos) == 0)
        << "records 1 to 1000 stay where they were, unchanged";
    std::string first(80, '\0');
    first.replace(4 * 3, 4, le32({ 1 }));
    first.replace(4 * kScoreCompleted, 4, le32({ 1 }));
    EXPECT_EQ(saved.substr(0, 80), first);
    std::string read = htest::read_scores_with_python(HostFile("scores.dat"));
    // The space in the search text finds the line of record 1000 and not the value 1000 at its
    // end. Record 1001 is listed after it, although it is stored first in the file.
    EXPECT_EQ(read.substr(read.rfind("1000 ")), "1000 0=1000\n1001 3=1 19=1\n");

    // Read again as at the next start.
    std::memset(GetScoreRecord(1001), 0, sizeof(std::int32_t) * kScoreSlots);
    LoadScores();
    EXPECT_EQ(GetScoreRecord(1001)[3], 1);
    EXPECT_EQ(GetScoreRecord(1001)[kScoreCompleted], 1);
    EXPECT_EQ(GetScoreRecord(1)[1], 1);
}

// The limit of 1000 is far below the 80080 bytes of a full file, so the save cannot finish. The
// stored file must come through it whole, which rules out writing over it in place.
TEST_F(LearningTest, FailedSaveKeepsTheStoredScores)
{
    LoadCharacterList();
    LoadScores();
    SetScore(7, 1, 1);
    std::string before = Get("scores.dat");
    testkit::with_file_size_limit(1000, [] { SetScore(8, 1, 1); });
    EXPECT_EQ(Get("scores.dat"), before);
    EXPECT_EQ(GetScoreRecord(8)[1], 1) << "the table in memory stays as changed";
}

// Every start file by the one rule: one that exists but cannot be read (a
// folder in its place) or whose content is refused is kept as ".old" with a
// message, and made anew; only then is anything written under its name.
TEST_F(LearningTest, AStartFileThatCannotBeReadIsKeptAsOldAndMadeAnew)
{
    // The character list as the program makes it: 1001, a zero, then the numbers 0 to 1001 in
    // order.
    std::string first_list = le32({ 1001, 0 });
    for (int k = 0; k <= 1001; ++k)
        first_list += le32({ k });
    struct Case {
        const char* name;
        std::string damaged; // empty: a folder in the file's place
        void (*load)();
        std::string made_anew;
        // A part of the message the user must get, either its opening words or the name the old
        // file was given.
        const char16_t* told;
    };
    const Case cases[] = {
        { "scores.dat", "", LoadScores, std::string(80080, '\0'), u"The score file scores.dat could not be read" },
        { "llist.dat", "", LoadLearningList, le32({ 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }), u"The learning list llist.dat" },
        { "llist.dat", "\x02", LoadLearningList, le32({ 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }), u"llist.dat.old" },
        { "clist.dat", "", LoadCharacterList, first_list, u"The character list clist.dat could not be read" },
        { "clist.dat", le32({ 10, 11, 0, 1 }), LoadCharacterList, first_list, u"clist.dat.old" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(c.damaged.empty() ? " (a folder)" : " (damaged)"));
        // Each case begins with good lists and scores, so only the file damaged below can be
        // refused.
        LoadCharacterList();
        LoadScores();
        ClearFailedSaves();
        // Either name may be a folder left from the case before, which a plain remove could not
        // delete while it has something in it.
        std::filesystem::remove_all(HostFile(c.name));
        std::filesystem::remove_all(HostFile(c.name + std::string(".old")));
        if (c.damaged.empty())
            std::filesystem::create_directories(HostFile(c.name) + "/x");
        else
            Put(c.name, c.damaged);
        c.load();
        if (c.damaged.empty())
            EXPECT_TRUE(std::filesystem::is_directory(HostFile(c.name + std::string(".old")) + "/x")) << "kept as it was";
        else
            EXPECT_EQ(Get(c.name + std::string(".old")), c.damaged) << "kept as it was";
        EXPECT_EQ(Get(c.name), c.made_anew);
        EXPECT_NE(HeldMessages().find(c.told), std::u16string::npos) << std::string(HeldMessages().begin(), HeldMessages().end());
        std::filesystem::remove_all(HostFile(c.name + std::string(".old")));
    }
    // After all the cases, memory holds the same as after a first start.
    EXPECT_EQ(GetScoreRecord(5)[0], 0);
    EXPECT_EQ(GetAvailableCount(), 1001);
    EXPECT_EQ(List(), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    ClearFailedSaves();
}

TEST_F(LearningTest, ShortScoresFileLoadsWhatItHolds)
{
    // Record 0 in full and only the first slot of record 1. The slots the file does not reach read
    // as 0.
    std::string bytes(80 + 4, '\0');
    bytes[80] = 1;
    Put("scores.dat", bytes);
    LoadScores();
    EXPECT_EQ(GetScoreRecord(1)[0], 1);
    EXPECT_EQ(GetScoreRecord(1)[1], 0);
    // Numbers that belong to no character give an empty record, so callers can read it without
    // checking first.
    EXPECT_EQ(GetScoreRecord(-4)[0], 0);
    EXPECT_EQ(GetScoreRecord(5000)[0], 0);
}
