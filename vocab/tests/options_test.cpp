/*
 * Checks the six option slots in memory against the file that holds them, with a Python script as
 * the independent reader and writer. LoadOptionSlots fills g_optionSlots, SetOption changes a slot
 * and saves at once, and SetCharacterSet changes memory only. The review options keep values of
 * their own between ReviewOptionsLoad and ReviewOptionsSave. A separate test covers cutting a
 * word's text into its two written forms.
 */
#include "vocab/Options.h"
#include "vocab/tests/VocabTestSupport.h"

#include "controls/Host.h"
#include "controls/ProgramFiles.h"

#include <filesystem>

namespace {

class OptionsTest : public VocabTest {
protected:
    std::u16string path() const { return m_folder + u"mlxp.opt"; }
    std::string slots() const { return Python("options read '" + HostPath(path()) + "'"); }
};

TEST_F(OptionsTest, FirstStartWritesTheDefaultsThatAnotherReaderReads)
{
    // Starting from 7 proves that the load itself puts the defaults in, zeros included.
    for (int& s : g_optionSlots)
        s = 7;
    LoadOptionSlots();
    // Six slots of four bytes each.
    EXPECT_EQ(GetFile(path()).size(), 24u);
    EXPECT_EQ(slots(), "0 0 0 0 0 1\n");
    SetOption(kSlotStarted, 1);
    EXPECT_EQ(g_optionSlots[0], 1);
    EXPECT_EQ(slots(), "1 0 0 0 0 1\n");
}

TEST_F(OptionsTest, AFileWrittenByAnotherWriterIsRead)
{
    int code = -1;
    Python("options write '" + HostPath(path()) + "' 1 0 0 1 1 -6", {}, &code);
    ASSERT_EQ(code, 0);
    LoadOptionSlots();
    EXPECT_EQ(GetCharacterSet(), 1);
    EXPECT_EQ(GetOption(4), 1);
    EXPECT_EQ(GetOption(5), -6);
    // A negative index is answered with -1 instead of reading outside the slots.
    EXPECT_EQ(GetOption(-1), -1);
}

TEST_F(OptionsTest, AShortFileFillsOnlyTheSlotsItCovers)
{
    for (int& s : g_optionSlots)
        s = 9;
    // Ten bytes hold two whole slots, 2 and 3, and half of a third. The half is dropped, so slot 2
    // keeps its 9, and no defaults are filled in behind it. The length is passed because the text
    // contains zeros.
    PutFile(path(), std::string("\x02\0\0\0\x03\0\0\0\x01\0", 10));
    LoadOptionSlots();
    int expected[] = { 2, 3, 9, 9, 9, 9 };
    for (int k = 0; k < kOptionSlotCount; ++k)
        EXPECT_EQ(g_optionSlots[k], expected[k]) << k;
}

TEST_F(OptionsTest, CharacterSetReachesTheFileOnlyWithTheNextSave)
{
    LoadOptionSlots();
    SetCharacterSet(1);
    EXPECT_EQ(slots(), "0 0 0 0 0 1\n");
    EXPECT_EQ(SaveOptionSlots(), 1);
    EXPECT_EQ(slots(), "0 0 0 1 0 1\n");
}

TEST_F(OptionsTest, AFileThatCannotBeWrittenGivesZeroAndKeepsTheValuesInMemory)
{
    LoadOptionSlots();
    // A folder in the file's place: the rename over it fails, even for root.
    std::filesystem::remove(HostPath(path()));
    // The inner x keeps the folder from being empty, so a plain remove cannot clear it away
    // either.
    std::filesystem::create_directories(HostPath(path()) + "/x");
    EXPECT_EQ(GetOption(5), 1);
    SetOption(4, 1);
    EXPECT_EQ(GetOption(4), 1);
    EXPECT_EQ(SaveOptionSlots(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(path())));
}

TEST_F(OptionsTest, AFileThatCannotBeReadIsKeptAsOldWithAMessageAndTheDefaultsTaken)
{
    ClearFailedSaves();
    for (int& s : g_optionSlots)
        s = 7;
    // Something in the file's place that cannot be read: a folder.
    std::filesystem::create_directories(HostPath(path()) + "/x");
    LoadOptionSlots();
    // Finding x inside shows that the old entry was moved aside whole.
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(path()) + ".old/x")) << "kept as it was";
    EXPECT_EQ(slots(), "0 0 0 0 0 1\n") << "made anew";
    EXPECT_EQ(GetOption(5), 1);
    EXPECT_NE(HeldMessages().find(u"mlxp.opt could not be read. It was kept as mlxp.opt.old"), std::u16string::npos);
    ClearFailedSaves();
}

TEST(WordText, FormsAreCutAtTheFirstSeparator)
{
    // Only the first underscore separates, so "A_B_C" gives "A" and "B_C". Without one, the whole
    // text serves as both forms.
    struct Case {
        const char16_t* text;
        const char16_t* simplified;
        const char16_t* traditional;
    } cases[] = {
        { u"\u4e66_\u66f8", u"\u4e66", u"\u66f8" },
        { u"_B", u"", u"B" },
        { u"A_", u"A", u"" },
        { u"A_B_C", u"A", u"B_C" },
        { u"AB", u"AB", u"AB" },
        { u"", u"", u"" },
    };
    for (const auto& c : cases) {
        // Both functions edit in place, so each gets its own buffer. copy writes no terminator;
        // the zeroed buffer supplies it.
        WCHAR a[256] = {}, b[256] = {};
        std::u16string(c.text).copy(a, 255);
        std::u16string(c.text).copy(b, 255);
        KeepSimplifiedForm(a);
        KeepTraditionalForm(b);
        EXPECT_EQ(std::u16string(a), c.simplified);
        EXPECT_EQ(std::u16string(b), c.traditional);
    }
}

}

#include "vocab/ReviewOptions.h"

namespace {

TEST_F(OptionsTest, ReviewOptionsAreCachedAndSavedOnClose)
{
    Python("options write '" + HostPath(path()) + "' 1 0 0 0 1 4");
    LoadOptionSlots();
    ReviewOptionsLoad();
    EXPECT_EQ(GetReviewProgressive(), 1);
    EXPECT_EQ(GetReviewSoundOrder(), 4);
    ReviewOptionsOnProgressive(0, 0);
    ReviewOptionsOnSoundOrder(6);
    // 7 is out of range and ignored, so the 6 before it is what gets saved.
    ReviewOptionsOnSoundOrder(7);
    EXPECT_EQ(slots(), "1 0 0 0 1 4\n") << "changes wait for the window's close";
    ReviewOptionsSave();
    EXPECT_EQ(slots(), "1 0 0 0 0 6\n");

    Python("options write '" + HostPath(path()) + "' 0 0 0 0 7 -3");
    LoadOptionSlots();
    ReviewOptionsLoad();
    // Stored values out of range are replaced on load: 7 reads as off, and -3 as order 1, the
    // value a new file has.
    EXPECT_EQ(GetReviewProgressive(), 0);
    EXPECT_EQ(GetReviewSoundOrder(), 1);
}

}
