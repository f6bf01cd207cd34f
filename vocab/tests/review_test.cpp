// The review window in its three modes: the card's steps under every sound
// order, with and without a sound, paging by keys and buttons, dropping and
// adding words; and the review options window.
#include "vocab/Options.h"
#include "vocab/Review.h"
#include "vocab/ReviewOptions.h"
#include "vocab/Scores.h"
#include "vocab/WordFile.h"
#include "vocab/tests/WindowTestSupport.h"

#include "controls/CheckBox.h"
#include "controls/DropDownBox.h"

#include "platform/testkit/ui.h"
#include "platform/user/user.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace {

// Drives the review through its real window and reads it back by two roads: GetReviewView for the
// card on show, and shell_log for the sounds it asked to play. No test touches the deck directly,
// so a check on View() after a key or a click covers the window's own handling too.
class ReviewTest : public WindowTest {
protected:
    ReviewView View()
    {
        ReviewView v {};
        // A gtest ASSERT cannot stand in a function that returns a value. With no review open the
        // check fails and the caller goes on with whatever the zeroed struct holds.
        EXPECT_TRUE(GetReviewView(&v));
        return v;
    }
    int Plays()
    {
        // Counts the log entries that begin with "play " and then empties the whole log. Each call
        // therefore answers for the time since the last one, and entries of other kinds are lost
        // with it.
        int n = static_cast<int>(std::count_if(shell_log().calls.begin(), shell_log().calls.end(),
            [](const std::string& c) { return c.rfind("play ", 0) == 0; }));
        shell_log().clear();
        return n;
    }
    // SendMessageW returns only after the window has handled the key, so the next View() already
    // shows the result. The review must be open, since the window is looked up anew for each key.
    void Key(unsigned key) { SendMessageW(View().window, WM_KEYUP, key, 0); }
    static bool Listed(int word)
    {
        const int* list = GetLearningList();
        return std::find(list, list + GetLearningListCount(), word) != list + GetLearningListCount();
    }
    void SetProgressive(int on, int order)
    {
        // Calls the option window's handlers without opening that window. The tests do this before
        // ReviewStart, so that the first card already follows the setting.
        ReviewOptionsOnProgressive(0, on);
        ReviewOptionsOnSoundOrder(order);
    }
};

TEST_F(ReviewTest, EachModeReviewsItsOwnList)
{
    OpenWords(sample_words());
    ASSERT_EQ(ReviewStart(main(), kReviewLearningList), 1);
    ReviewView v = View();
    // The sample has twelve words, but the learning list takes only the first ten; the mode with
    // all words further down counts twelve.
    EXPECT_EQ(v.count, 10);
    EXPECT_EQ(v.word, GetLearningList()[0]);
    EXPECT_NE(testkit::find_button(v.window, u"Drop Word"), nullptr);
    EXPECT_FALSE(testkit::button_enabled(testkit::find_button(v.window, u"Previous")));
    EXPECT_TRUE(testkit::button_enabled(testkit::find_button(v.window, u"Next")));
    // One review at a time.
    EXPECT_EQ(ReviewStart(main(), kReviewAllWords), 0);
    EXPECT_EQ(View().window, v.window);
    ReviewClose();
    EXPECT_EQ(testkit::find_window(u"ReviewWindow", nullptr), nullptr);

    // Nothing completed yet: nothing opens.
    EXPECT_EQ(ReviewStart(main(), kReviewCompletedWords), 0);
    // These two calls leave the word as a list advance would: complete and no longer listed.
    MarkWordComplete(4);
    RemoveFromLearningList(4);
    ASSERT_EQ(ReviewStart(main(), kReviewCompletedWords), 1);
    v = View();
    EXPECT_EQ(v.count, 1);
    EXPECT_EQ(v.word, 4);
    EXPECT_NE(testkit::find_button(v.window, u"Add to List"), nullptr);
    ReviewClose();

    ASSERT_EQ(ReviewStart(main(), kReviewAllWords), 1);
    EXPECT_EQ(View().count, 12);
    ReviewClose();

    // The manager or About open: the review refuses.
    for (int mode : { 3, 4 }) {
        g_testAppMode = mode;
        EXPECT_EQ(ReviewStart(main(), kReviewAllWords), 0);
    }
}

TEST_F(ReviewTest, ProgressiveCardsFollowTheSoundOrder)
{
    // Each entry: what one step shows (parts), "s" when the sound played with it, "N" the next card.
    struct Case {
        // Odd orders play the sound together with a part, even ones give it a step of its own.
        // Order 3 plays as part 2 appears ("2s"); order 2 shows part 1, then plays with partsShown
        // still at 1 ("1", "1s").
        int order;
        // Applies to word 0 alone. The next card keeps its own sound, which is why order 0 without
        // a sound still ends in "Ns".
        bool sound;
        std::vector<std::string> steps;
    } cases[] = {
        { 0, true, { "0s", "1", "2", "3", "Ns" } },
        { 1, true, { "1s", "2", "3", "Ns" } },
        { 2, true, { "1", "1s", "2", "3", "N" } },
        { 3, true, { "1", "2s", "3", "N" } },
        { 4, true, { "1", "2", "2s", "3", "N" } },
        { 5, true, { "1", "2", "3s", "N" } },
        { 6, true, { "1", "2", "3", "3s", "N" } },
        // Without a sound the sound's own step is passed over.
        { 0, false, { "0", "1", "2", "3", "Ns" } },
        { 2, false, { "1", "2", "3", "N" } },
        { 4, false, { "1", "2", "3", "N" } },
        { 6, false, { "1", "2", "3", "N" } },
    };
    std::vector<TestWord> words = sample_words();
    for (const Case& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.order) + (c.sound ? " with sound" : " without sound"));
        words[0].sound = c.sound;
        OpenWords(words);
        SetProgressive(1, c.order);
        ASSERT_EQ(ReviewStart(main(), kReviewAllWords), 1);
        std::vector<std::string> seen;
        auto record = [&] {
            ReviewView v = View();
            // The index is tested first, because a new card counts as "N" however many parts it
            // opens with. Values above 3 are recorded as 3, so a fully shown card reads the same
            // in every row.
            std::string step = v.index > 0 ? "N" : std::to_string(std::min(v.partsShown, 3));
            if (Plays())
                step += "s";
            seen.push_back(step);
        };
        record();
        // The longest row has five steps. The limit of eight makes a card that never ends fail the
        // comparison below instead of hanging the test.
        while (View().index == 0 && seen.size() < 8) {
            Key(VK_DOWN);
            record();
        }
        EXPECT_EQ(seen, c.steps);
        // A review left open would make the next row's ReviewStart return 0, so the comparison
        // above is an EXPECT, which lets the loop get here.
        ReviewClose();
    }
}

TEST_F(ReviewTest, WithoutProgressiveDisplayEveryAdvanceIsTheNextCard)
{
    OpenWords(sample_words());
    // Order 4 would open the card silently under progressive display. Here the sound plays at
    // once, which shows that the order has no say while the display is off.
    SetProgressive(0, 4);
    ASSERT_EQ(ReviewStart(main(), kReviewAllWords), 1);
    EXPECT_EQ(Plays(), 1);
    EXPECT_EQ(View().partsShown, 1);
    Key(VK_DOWN);
    EXPECT_EQ(View().index, 1);
    EXPECT_EQ(Plays(), 1);
    Key(VK_RIGHT);
    EXPECT_EQ(View().index, 2);
    EXPECT_EQ(Plays(), 1);
    testkit::click_middle(testkit::find_button(View().window, u"Next"));
    EXPECT_EQ(View().index, 3);
    EXPECT_EQ(Plays(), 1);
    Key(VK_LEFT);
    EXPECT_EQ(View().index, 2);
    // Up plays the card's sound again.
    Plays();
    // The count just before emptied the log of the sounds left by paging back, so the one play
    // expected next can come only from this key.
    Key(VK_UP);
    EXPECT_EQ(Plays(), 1);
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(View().index, 0);
    EXPECT_FALSE(testkit::button_enabled(testkit::find_button(View().window, u"Previous")));
    Key(VK_LEFT);
    EXPECT_EQ(View().index, 0);

    // The last card: Down only beeps, Right does nothing, Next is off.
    for (int i = 0; i < 11; ++i)
        Key(VK_RIGHT);
    // Eleven steps from card 0 reach the last of the twelve cards.
    EXPECT_EQ(View().index, 11);
    EXPECT_FALSE(testkit::button_enabled(testkit::find_button(View().window, u"Next")));
    Key(VK_DOWN);
    Key(VK_RIGHT);
    EXPECT_EQ(View().index, 11);
}

TEST_F(ReviewTest, DroppingWordsMovesBackAndEmptiesTheDeck)
{
    OpenWords(sample_words());
    // A copy, because dropping a word changes the list behind the pointer, and the checks below
    // need the original order.
    const std::vector<int> list(GetLearningList(), GetLearningList() + GetLearningListCount());
    ASSERT_EQ(ReviewStart(main(), kReviewLearningList), 1);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    ASSERT_EQ(View().index, 2);
    {
        // The answer is set up before the click that raises the box, and the block keeps it to
        // that one click.
        testkit::BoxAnswers boxes({ u"OK" });
        testkit::click_middle(testkit::find_button(View().window, u"Drop Word"));
    }
    EXPECT_FALSE(Listed(list[2]));
    EXPECT_EQ(GetWordScore(list[2])->complete, 1);
    // The review steps back to the card before the dropped one: index 2 becomes 1 and the count
    // goes from 10 to 9.
    EXPECT_EQ(View().index, 1);
    EXPECT_EQ(View().word, list[1]);
    EXPECT_EQ(View().count, 9);
    {
        testkit::BoxAnswers boxes({ u"OK" });
        testkit::click_middle(testkit::find_button(View().window, u"Drop Word"));
    }
    EXPECT_EQ(View().index, 0);
    EXPECT_EQ(View().word, list[0]);
    EXPECT_FALSE(testkit::button_enabled(testkit::find_button(View().window, u"Previous")));
    ReviewClose();

    // The only word dropped: an empty card, nothing left to press.
    const std::vector<int> rest(GetLearningList(), GetLearningList() + GetLearningListCount());
    // Runs over the copy, since each removal alters the list itself; rest[0] is left as the only
    // word.
    for (size_t i = 1; i < rest.size(); ++i)
        RemoveFromLearningList(rest[i]);
    ASSERT_EQ(GetLearningListCount(), 1);
    ASSERT_EQ(ReviewStart(main(), kReviewLearningList), 1);
    {
        testkit::BoxAnswers boxes({ u"OK" });
        testkit::click_middle(testkit::find_button(View().window, u"Drop Word"));
    }
    ReviewView v = View();
    EXPECT_EQ(v.count, 0);
    // With the deck empty, -1 stands for no current word.
    EXPECT_EQ(v.word, -1);
    for (const char16_t* caption : { u"Drop Word", u"Next", u"Previous" })
        EXPECT_FALSE(testkit::button_enabled(testkit::find_button(v.window, caption)));
    // Neither key may act on word -1; the empty deck has to stay as it is.
    Key(VK_DOWN);
    Key(VK_UP);
    EXPECT_EQ(View().count, 0);
}

TEST_F(ReviewTest, AddingToTheListAsksBeforeResettingAListedWord)
{
    OpenWords(sample_words());
    // Word 0 is among the ten listed words and word 11 is not. Each gets a counter above 0, so
    // that a reset can be seen.
    ScoreRightAnswer(0, 1);
    ScoreRightAnswer(11, 2);
    ASSERT_EQ(ReviewStart(main(), kReviewAllWords), 1);
    // Listed already: No changes nothing.
    {
        testkit::BoxAnswers boxes({ u"No" });
        testkit::click_middle(testkit::find_button(View().window, u"Add to List"));
        // Shows that the question really came up; without it, an unchanged counter would also pass
        // if the button had done nothing.
        EXPECT_EQ(boxes.answered(), 1);
    }
    EXPECT_EQ(GetWordScore(0)->counters[1], 1);
    // Yes resets its scores.
    {
        testkit::BoxAnswers boxes({ u"Yes" });
        testkit::click_middle(testkit::find_button(View().window, u"Add to List"));
    }
    EXPECT_EQ(GetWordScore(0)->counters[1], 0);
    // Not listed: added and reset without a question.
    for (int i = 0; i < 11; ++i)
        Key(VK_RIGHT);
    ASSERT_EQ(View().word, 11);
    shell_log().clear();
    testkit::click_middle(testkit::find_button(View().window, u"Add to List"));
    EXPECT_TRUE(Listed(11));
    EXPECT_EQ(GetWordScore(11)->counters[2], 0);
    EXPECT_NE(std::find(shell_log().calls.begin(), shell_log().calls.end(), "todo"), shell_log().calls.end());
    ReviewClose();
    // Reads the scores back from disk after the close, one row of five numbers for each word, so
    // the reset of word 0 is seen to have reached the file.
    std::vector<std::vector<int>> file = ScoresInFile();
    ASSERT_EQ(file.size(), 12u);
    EXPECT_EQ(file[0], (std::vector<int> { 0, 0, 0, 0, 0 }));
}

// The two finders reach their records differently: a check box's through its window id, a
// drop-down's through the window's user data. Both give null when there is no such window, which
// the callers assert against.
CheckBox* FindCheckBox(HWND parent)
{
    HWND h = testkit::find_window(u"CBCW", nullptr);
    (void)parent;
    return h ? RecordFromId<CheckBox>(h) : nullptr;
}

DropDownBox* FindDropDown()
{
    HWND h = testkit::find_window(u"DropDownBoxClass", nullptr);
    return h ? RecordFromUserData<DropDownBox>(h) : nullptr;
}

TEST_F(ReviewTest, TheOptionsWindowSetsTheCacheAtOnceAndSavesOnClose)
{
    ASSERT_EQ(ReviewOptionsOpen(main()), 1);
    HWND w = ReviewOptionsWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ReviewOptionsOpen(main()), 0);
    EXPECT_EQ(ReviewOptionsWindow(), w);
    DropDownBox* d = FindDropDown();
    ASSERT_NE(d, nullptr);
    // One entry for each sound order, 0 to 6.
    EXPECT_EQ(DropDownBoxGetCount(d), 7);
    EXPECT_EQ(DropDownBoxGetSelectedIndex(d), 1);
    EXPECT_FALSE(d->enabled);

    CheckBox* c = FindCheckBox(w);
    ASSERT_NE(c, nullptr);
    testkit::tap_window(c->window, 5, 5);
    EXPECT_EQ(GetReviewProgressive(), 1);
    EXPECT_TRUE(d->enabled);
    // Sets the order through the handler instead of picking from the drop-down, so only the cached
    // value is checked and not the box's own selection.
    ReviewOptionsOnSoundOrder(4);
    EXPECT_EQ(GetReviewSoundOrder(), 4);
    testkit::tap_window(c->window, 5, 5);
    EXPECT_EQ(GetReviewProgressive(), 0);
    EXPECT_FALSE(d->enabled);
    // Switched on once more so that the file must hold 1; the display was off when the window
    // opened, and a saved 0 would prove nothing.
    testkit::tap_window(c->window, 5, 5);

    shell_log().clear();
    testkit::click_middle(testkit::find_button(w, u"Close"));
    EXPECT_EQ(ReviewOptionsWindow(), nullptr);
    // A separate Python reader prints the saved file as six numbers; the progressive flag is at
    // index 4 and the sound order at index 5.
    std::istringstream slots(Python("options read '" + HostPath(m_folder + u"mlxp.opt") + "'"));
    std::vector<int> values { std::istream_iterator<int>(slots), std::istream_iterator<int>() };
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[4], 1);
    EXPECT_EQ(values[5], 4);
    EXPECT_NE(std::find(shell_log().calls.begin(), shell_log().calls.end(), "restore mode"), shell_log().calls.end());

    // Another window open: the options stay shut.
    g_testAppMode = 2;
    EXPECT_EQ(ReviewOptionsOpen(main()), 0);
}

}
