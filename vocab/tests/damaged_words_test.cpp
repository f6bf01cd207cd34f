// A word file that is cut short while a window reads from it: the windows
// show empty texts and go on; nothing reads past the file or waits for ever.
#include "vocab/GridSearch.h"
#include "vocab/MultipleChoice.h"
#include "vocab/Review.h"
#include "vocab/Scores.h"
#include "vocab/WordFile.h"
#include "vocab/tests/WindowTestSupport.h"

#include "platform/testkit/ui.h"
#include "platform/user/user.h"

namespace {

// Cuts the sample file down after it has been opened, so that later reads find records missing
// while the word list is already in place.
class DamagedWordsTest : public WindowTest {
protected:
    void Damage()
    {
        const std::u16string path = std::u16string(kWordFileFolder) + u"\\sample.xwf";
        // Keeps the first 5700 bytes. A file no longer than that would come through whole and the
        // test would prove nothing, so the sample must stay larger.
        PutFile(path, GetFile(path).substr(0, 5700));
    }
};

TEST_F(DamagedWordsTest, ExercisesAndTheReviewGoOnWithEmptyTexts)
{
    OpenWords(sample_words());
    // This exercise starts on the whole file and loses it while open; Grid Search and the review
    // below are opened when the file is already cut.
    ASSERT_EQ(WordMCStart(), 1);
    Damage();
    MultipleChoiceView v {};
    ASSERT_TRUE(GetMultipleChoiceView(kExerciseWordMC, &v));
    testkit::click_middle(testkit::find_button(v.window, u"Answer"));
    testkit::click_middle(testkit::find_button(v.window, u"Next"));
    ASSERT_TRUE(GetMultipleChoiceView(kExerciseWordMC, &v));
    EXPECT_EQ(v.position, 1);
    WordMCClose();

    ASSERT_EQ(GridSearchOpen(), 1);
    GridSearchView g {};
    ASSERT_TRUE(GetGridSearchView(&g));
    EXPECT_EQ(g.answer[0], 0);
    // Grid cells are 21 pixels wide and high, so this taps the first one.
    testkit::tap_window(g.grid, 5, 5);
    testkit::click_middle(testkit::find_button(g.window, u"Answer"));
    testkit::click_middle(testkit::find_button(g.window, u"Next"));
    ASSERT_TRUE(GetGridSearchView(&g));
    // Items count from 0: Next has moved on to the second word although its text could not be
    // read.
    EXPECT_EQ(g.current, 1);
    GridSearchClose();

    ASSERT_EQ(ReviewStart(main(), kReviewAllWords), 1);
    ReviewView r {};
    ASSERT_TRUE(GetReviewView(&r));
    EXPECT_EQ(r.hasSound, 0);
    SendMessageW(r.window, WM_KEYUP, VK_DOWN, 0);
    SendMessageW(r.window, WM_KEYUP, VK_UP, 0);
    ASSERT_TRUE(GetReviewView(&r));
    EXPECT_EQ(r.index, 1);
    ReviewClose();
}

}
