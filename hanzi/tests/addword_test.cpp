// The Add Word window: the search's order of results, the radical search,
// and adding characters with the questions for copies and completed ones.
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/AddWordSearch.h"
#include "hanzi/AddWordWindow.h"
#include "hanzi/CharDatabase.h"
#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"

#include "controls/ListView2.h"

#include "platform/commctrl/listview.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <string>

namespace htest {
namespace {

// The item is zeroed first and the texts are copied in without an end mark. The pinyin gets no
// length here, so the zeros behind it are what ends it.
SearchItem Item(int index, const std::u16string& meaning, const std::u16string& pinyin = u"", int radical = 1)
{
    SearchItem item {};
    item.index = index;
    meaning.copy(item.meaning, meaning.size());
    item.meaningLength = static_cast<int>(meaning.size());
    pinyin.copy(item.pinyin, pinyin.size());
    item.radical = radical;
    return item;
}

std::vector<int> Results(const SearchIndex& index)
{
    // A count of -1, as a radical search without a match leaves it, reads as 0 results, so the
    // loop then gives an empty vector.
    std::vector<int> out;
    for (int k = 0; k < SearchResultCount(index); ++k)
        out.push_back(SearchResultAt(index, k));
    return out;
}

TEST(AddWordSearch, LongerPartsOfTheTextComeFirst)
{
    SearchIndex index;
    // Items 3 and 7 both hold the whole word and items 2 and 6 both hold "ate". Each pair keeps
    // its order in the list, wherever in the text the match stands.
    index.items = { Item(0, u"fire"), Item(1, u"eat"), Item(2, u"late"), Item(3, u"water"), Item(4, u"Water lily"),
        Item(5, u"wet"), Item(6, u"rate"), Item(7, u"backwater"), Item(8, u"xyz") };
    std::u16string text = u"WATER";
    SearchCharacters(index, text.data(), static_cast<int>(text.size()), 0);
    // "water" (3, 7); "ater" (4: the capital W is not "w"); "ate" (2, 6); "at" (1); "w" (5); "e" (0); the rest.
    EXPECT_EQ(Results(index), (std::vector<int> { 3, 7, 4, 2, 6, 1, 5, 0, 8 }));
    EXPECT_EQ(index.lastMode, 0);
}

TEST(AddWordSearch, PinyinRadicalAndShowAll)
{
    SearchIndex index;
    index.items = { Item(0, u"one", u"yi1", 1), Item(1, u"two", u"er4", 7), Item(2, u"ten", u"shi2", 24),
        Item(3, u"mouth", u"kou3", 30) };
    // No other pinyin holds "e" or "r", so items 0, 2 and 3 follow the match in list order. A text
    // search reorders the items and drops none.
    std::u16string text = u"er";
    SearchCharacters(index, text.data(), 2, 1);
    EXPECT_EQ(Results(index), (std::vector<int> { 1, 0, 2, 3 }));
    // The radical search reads the number 24 out of " 24x", past the leading space and up to the
    // letter. Unlike the text searches it keeps just the matches, so item 2 stands alone.
    std::u16string radical = u" 24x";
    SearchCharacters(index, radical.data(), 4, 2);
    EXPECT_EQ(Results(index), (std::vector<int> { 2 }));
    std::u16string none = u"99";
    SearchCharacters(index, none.data(), 2, 2);
    EXPECT_EQ(index.count, -1);
    EXPECT_EQ(SearchResultCount(index), 0);
    // An empty text lists everything again, even straight after a search that left the count at
    // -1.
    SearchCharacters(index, nullptr, 0, 0);
    EXPECT_EQ(Results(index), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ(index.lastMode, 0);
}

class AddWord : public ProgramTest {
protected:
    void Open()
    {
        ASSERT_TRUE(Start());
        testkit::press_button(GetMainWindow(), u"Add Word");
        ASSERT_TRUE(GetAddWordWindow());
    }
    static HWND List() { return testkit::find_window(u"SysListView32", nullptr); }
    // The Add Word list is the last list view made.
    static HWND AddWordList()
    {
        HWND found = nullptr;
        // The callback captures nothing, so the result travels through the LPARAM. It returns TRUE
        // after a match as well, so a later list view overwrites an earlier one and the last one
        // enumerated is kept.
        EnumChildWindows(GetAddWordWindow(), [](HWND h, LPARAM l) -> BOOL {
            WCHAR name[32] {};
            GetClassNameW(h, name, 32);
            if (std::u16string(name) == u"SysListView32")
                *reinterpret_cast<HWND*>(l) = h;
            return TRUE;
        }, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    static int Rows() { return static_cast<int>(SendMessageW(AddWordList(), LVM_GETITEMCOUNT, 0, 0)); }
    // Rows count from 0 and characters from 1, so in the unfiltered list row 20 is character 21.
    static void SelectRow(int row)
    {
        HWND lv = AddWordList();
        // A row scrolled out of sight has its rectangle outside the client area, where the tap
        // would miss it. FALSE asks for the whole row to be visible, not a part.
        SendMessageW(lv, LVM_ENSUREVISIBLE, row, FALSE);
        // LVM_GETITEMRECT takes the wanted part of the row from the left field and then overwrites
        // the rectangle with the answer.
        RECT r { LVIR_BOUNDS, 0, 0, 0 };
        SendMessageW(lv, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
        testkit::tap_window(lv, r.left + 10, (r.top + r.bottom) / 2);
        testkit::pump();
    }
};

TEST_F(AddWord, ListsEveryCharacterAndAddsTheChosenOne)
{
    Open();
    EXPECT_EQ(Rows(), GetAvailableCount());
    EXPECT_FALSE(testkit::button_enabled(GetAddWordWindow(), u"Add Word"));
    ExpectPicture("addword-window");
    // Row 20 is character 21, not on the default list.
    SelectRow(20);
    EXPECT_TRUE(testkit::button_enabled(GetAddWordWindow(), u"Add Word"));
    testkit::press_button(GetAddWordWindow(), u"Add Word");
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength + 1);
    // Additions go to the end: the old length is the index of the new entry.
    EXPECT_EQ(GetLearningListAt(kDefaultListLength), 21);
    testkit::press_button(GetAddWordWindow(), u"Close");
    EXPECT_FALSE(GetAddWordWindow());
}

TEST_F(AddWord, ACopyTickedNotToAskAgainIsAddedWithoutAskingLater)
{
    Open();
    // Character 1 is on the default list already, so adding it raises the question about copies.
    SelectRow(0);
    {
        // The script ends with this block, so no answer stands ready when the button is pressed
        // the second time.
        testkit::BoxAnswers boxes;
        boxes.answer_ticked(u"Yes");
        testkit::press_button(GetAddWordWindow(), u"Add Word");
        EXPECT_EQ(boxes.answered(), 1);
    }
    // The value 1 means that the question is no longer asked.
    EXPECT_EQ(GetOption(kOptionAskCopy), 1);
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength + 1);
    testkit::press_button(GetAddWordWindow(), u"Add Word");
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength + 2) << "added again without a question";
}

TEST_F(AddWord, ACompletedCharacterAnsweredNoChangesNothing)
{
    Open();
    // Completion is kept in two places, the character's own slot and the total. Both are set here
    // so that they agree before the window acts on them.
    SetScore(30, kScoreCompleted, 1);
    AddCompleted(1);
    SelectRow(29);
    testkit::BoxAnswers boxes;
    boxes.answer(u"No");
    testkit::press_button(GetAddWordWindow(), u"Add Word");
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength);
    EXPECT_EQ(GetScoreRecord(30)[kScoreCompleted], 1);
    EXPECT_EQ(GetCompletedCount(), 1);
}

TEST_F(AddWord, ACompletedCharacterAnsweredYesStartsAgain)
{
    Open();
    SetScore(30, kScoreCompleted, 1);
    AddCompleted(1);
    SelectRow(29);
    testkit::BoxAnswers boxes;
    boxes.answer(u"Yes");
    testkit::press_button(GetAddWordWindow(), u"Add Word");
    EXPECT_EQ(GetLearningListCount(), kDefaultListLength + 1);
    // Yes undoes both records of completion and adds the character. After No, the test above finds
    // all three as they were.
    EXPECT_EQ(GetScoreRecord(30)[kScoreCompleted], 0);
    EXPECT_EQ(GetCompletedCount(), 0);
}

TEST_F(AddWord, ARadicalNobodyHasEmptiesTheListAndShowAllBringsItBack)
{
    Open();
    HWND edit = testkit::find_window(u"Edit", nullptr);
    ASSERT_TRUE(edit);
    // Typed text goes to the window with the focus, so the edit field needs it first.
    SetFocus(edit);
    testkit::type_text(u"999");
    testkit::pump();
    ASSERT_TRUE(testkit::button_enabled(GetAddWordWindow(), u"Search"));
    HWND radical = nullptr;
    // The radical choice is found by its place, (140, 61) in its parent's client area.
    // GetWindowRect gives screen coordinates, hence the conversion before comparing. Moving the
    // control in the window means changing these numbers too.
    EnumChildWindows(GetAddWordWindow(), [](HWND h, LPARAM l) -> BOOL {
        RECT r {};
        GetWindowRect(h, &r);
        POINT p { r.left, r.top };
        ScreenToClient(GetParent(h), &p);
        if (p.x == 140 && p.y == 61)
            *reinterpret_cast<HWND*>(l) = h;
        return TRUE;
    }, reinterpret_cast<LPARAM>(&radical));
    ASSERT_TRUE(radical);
    testkit::tap_window(radical, 5, 5);
    testkit::pump();
    testkit::press_button(GetAddWordWindow(), u"Search");
    EXPECT_EQ(Rows(), 0);
    testkit::press_button(GetAddWordWindow(), u"Show All");
    EXPECT_EQ(Rows(), GetAvailableCount());
}

}
}
