// Reviewed pictures of every exercise, the review and the review options, and
// every text of those windows measured against the room its control gives it.
#include "vocab/GridSearch.h"
#include "vocab/MultipleChoice.h"
#include "vocab/Options.h"
#include "vocab/Review.h"
#include "vocab/ReviewOptions.h"
#include "vocab/Scores.h"
#include "vocab/tests/WindowTestSupport.h"

#include "controls/Library.h"
#include "controls/Panes.h"

#include "platform/testkit/Golden.h"
#include "platform/testkit/ui.h"
#include "platform/user/user.h"

#include <filesystem>
#include <vector>

namespace {

// Gives each test an open word file and a character pool with known contents. Expect then compares
// the screen with a stored picture, so a test only has to bring the window into the state it wants
// to show.
class PicturesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Common characters, so that every cell shows a glyph of the installed fonts.
        const std::u16string common = u"\u4eba\u5927\u5c0f\u5c71\u5929\u65e5\u6708\u5e74\u4e2d\u56fd\u5bb6"
                                      u"\u5927\u5b66\u5de5\u4f5c\u65f6\u95f4\u4eca\u660e\u597d\u5403\u559d";
        std::string pool;
        // Writes 1000 entries of two units, low byte first, 4000 bytes in all. Entry i pairs
        // character i with the one after it, and the modulo wraps round the 22 characters: entry 0
        // holds the first and second, entry 21 the last and the first again.
        for (int i = 0; i < 1000; ++i)
            for (int k : { 0, 1 }) {
                const char16_t unit = common[(i + k) % common.size()];
                pool += static_cast<char>(unit & 0xff);
                pool += static_cast<char>(unit >> 8);
            }
        PutFile(m_folder + u"chardat.dat", pool);
        OpenWords(sample_words());
    }
    void Expect(const std::string& name)
    {
        // Pending messages are handled first, so that the picture is not taken before the windows
        // have painted.
        testkit::pump();
        const std::string path = std::string(SV_TESTS_DIR) + "/golden/" + name + ".png";
        // The folder is created only while pictures are being rewritten; an ordinary run leaves
        // the source tree as it is.
        if (testkit::updating_golden())
            std::filesystem::create_directories(std::string(SV_TESTS_DIR) + "/golden");
        // The comparison starts at row 26 and stops before row 294. Whatever is drawn above or
        // below that band cannot make a picture differ.
        RECT area { 0, 26, 240, 294 };
        EXPECT_TRUE(testkit::screen_matches_golden(path, &area)) << name;
    }
};

TEST_F(PicturesTest, MultipleChoiceExercises)
{
    struct Case {
        const char* name;
        int exercise;
        int (*start)();
        void (*close)();
    } cases[] = {
        { "word_mc", kExerciseWordMC, WordMCStart, WordMCClose },
        { "meaning_mc", kExerciseMeaningMC, MeaningMCStart, MeaningMCClose },
        { "listening_mc", kExerciseListeningMC, ListeningMCStart, ListeningMCClose },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded again for each exercise, so that what one draws from rand does not depend on how
        // many numbers the one before it used.
        srand(1);
        ASSERT_EQ(c.start(), 1);
        Expect(c.name);
        MultipleChoiceView v {};
        ASSERT_TRUE(GetMultipleChoiceView(c.exercise, &v));
        // The pen held on a wrong row, then lifted: the highlight and "Incorrect".
        const int wrong = v.answerRow == 0 ? 1 : 0;
        // Rows are 18 px high and the tap lands 8 px into one, so row 1 is hit at y 26. The
        // question stays the same after a wrong pick, which is why answerRow from the same view
        // still holds for the second tap.
        testkit::tap_window(v.choicePane, 60, 18 * wrong + 8);
        testkit::tap_window(v.choicePane, 60, 18 * v.answerRow + 8);
        // Autoprogress runs on the test clock, which nothing here advances, so the exercise is
        // still on this question with its feedback showing.
        Expect(std::string(c.name) + "_correct");
        // Closed before the next round, or this window could show up in the next exercise's
        // picture.
        c.close();
    }
}

TEST_F(PicturesTest, AFullTextPopup)
{
    // Keep only the word with the long meaning to ask.
    const int* list = GetLearningList();
    // Counting the other words as right in this exercise leaves word 7 as the only one to ask, so
    // the row with the long meaning is the answer row.
    for (int i = 0; i < GetLearningListCount(); ++i)
        if (list[i] != 7)
            ScoreRightAnswer(list[i], kExerciseWordMC);
    ASSERT_EQ(WordMCStart(), 1);
    MultipleChoiceView v {};
    ASSERT_TRUE(GetMultipleChoiceView(kExerciseWordMC, &v));
    // At x 195 the tap hits the right end of the row, which opens the full text of a cut row; a
    // tap at x 60 would pick the row as the answer.
    testkit::tap_window(v.choicePane, 195, 18 * v.answerRow + 10);
    Expect("word_mc_popup");
}

TEST_F(PicturesTest, GridSearch)
{
    ASSERT_EQ(GridSearchOpen(), 1);
    Expect("grid_search");
    GridSearchView v {};
    ASSERT_TRUE(GetGridSearchView(&v));
    // The first character typed.
    for (int i = 0; i < kGridCells; ++i)
        if (v.cells[i] == v.answer[0] && i != 27 && i != 29) {
            // Cells run down columns of three, 21 px apart, and the tap goes near the middle: cell
            // 28 is column 9, row 1, so x 199, y 31. Cells 27 and 29 are passed over even if their
            // content matches. The pool repeats characters, so the loop stops at the first match;
            // going on could type a second character.
            testkit::tap_window(v.grid, 21 * (i / 3) + 10, 21 * (i % 3) + 10);
            break;
        }
    Expect("grid_search_typing");
    click_button(find_button(v.window, u"Answer"));
    Expect("grid_search_answer");
}

TEST_F(PicturesTest, ReviewCards)
{
    ReviewOptionsOnProgressive(0, 0);
    ASSERT_EQ(ReviewStart(main(), kReviewAllWords), 1);
    Expect("review");
    ReviewClose();
    // The options are set while no review is open, so the first card of the next one is already
    // drawn with them.
    ReviewOptionsOnProgressive(0, 1);
    ReviewOptionsOnSoundOrder(2);
    ASSERT_EQ(ReviewStart(main(), kReviewLearningList), 1);
    Expect("review_progressive");
    ReviewClose();
}

TEST_F(PicturesTest, AReviewCardWithAKanaPronunciationShowsItsRomaji)
{
    // "kyaku" and "gakkou": a combined syllable and a doubled consonant.
    std::vector<TestWord> words = sample_words();
    // The first field holds both written forms joined by an underscore, then come pronunciation
    // and meaning. The two words have to be the first in the file, because the pictures show the
    // first card and the one after it.
    words[0] = { "\xe5\xae\xa2_\xe5\xae\xa2", "\xe3\x81\x8d\xe3\x82\x83\xe3\x81\x8f", "guest" };
    words[1] = { "\xe5\xad\xa6\xe6\xa0\xa1_\xe5\xad\xb8\xe6\xa0\xa1",
        "\xe3\x81\x8c\xe3\x81\xa3\xe3\x81\x93\xe3\x81\x86", "school" };
    // Opened under a name of its own, this list takes the place of the sample words from SetUp.
    OpenWords(words, u"kana");
    ReviewOptionsOnProgressive(0, 0);
    ASSERT_EQ(ReviewStart(main(), kReviewAllWords), 1);
    Expect("review_kana");
    ReviewView v {};
    ASSERT_TRUE(GetReviewView(&v));
    // The review acts on the key's release, so no key-down is needed. SendMessageW returns only
    // after the window has handled it, and the second card is there to be compared.
    SendMessageW(v.window, WM_KEYUP, VK_RIGHT, 0);
    Expect("review_kana_doubled");
}

TEST_F(PicturesTest, ReviewOptions)
{
    ASSERT_EQ(ReviewOptionsOpen(main()), 1);
    Expect("review_options");
}

// Every fixed text of the windows against the room its pane or window gives it.
TEST(WindowTexts, EveryTextFitsItsRoom)
{
    // One drawn line: its parts, each with its own x offset, and the width in pixels they must
    // share.
    struct Line {
        const char* where;
        const char16_t* face;
        int px;
        int bold;
        std::vector<LinePart> parts;
        int room;
        bool fitted; // drawn by DrawFittedLine; otherwise at its own size
    };
    // Texts, sizes and widths are written out here, not taken from the windows. Whoever changes a
    // caption or moves a control has to change its entry too, or the test goes on measuring the
    // old one.
    const std::vector<Line> lines = {
        // Multiple-choice feedback line, 205 wide.
        { "mc -1", u"Tahoma", 12, 1, { { u"Select the matching meaning...", 0, 0, 0 } }, 205, true },
        { "mc 0", u"Tahoma", 12, 1, { { u"Incorrect... try again.", 0, 0, 0 } }, 205, true },
        { "mc 1", u"Tahoma", 12, 1, { { u"Correct!", 0, 0, 0 }, { u"Autoprogressing...", 0, 58, 0 } }, 205, true },
        { "mc 2", u"Tahoma", 12, 1, { { u"Correct!", 0, 0, 0 }, { u"Exercise Complete.", 0, 62, 0 } }, 205, true },
        { "mc 3", u"Tahoma", 12, 1, { { u"Click 'Next' to proceed.", 0, 0, 0 } }, 205, true },
        { "mc 4 listening", u"Tahoma", 12, 1, { { u"All hanzi have been completed.", 0, 0, 0 } }, 205, true },
        { "mc 4", u"Tahoma", 12, 1, { { u"All words have been completed.", 0, 0, 0 } }, 205, true },
        // The full-text popup, its rounded note ending at 184.
        { "popup title", u"Tahoma", 10, 0, { { u"Full meaning of selected choice:", 0, 7, 0 } }, 180, true },
        { "popup back", u"Tahoma", 9, 0, { { u"Click here to return to multichoice", 0, 7, 0 } }, 180, true },
        // Grid Search feedback, 226 wide, and the typing pane's hints, 222 wide with its bevel.
        { "grid -1", u"Tahoma", 11, 1, { { u"Type the word using characters above..", 0, 0, 0 } }, 226, true },
        { "grid 0", u"Tahoma", 11, 1, { { u"Incorrect.. try again.", 0, 0, 0 }, { u"All scores reset.", 0, 125, 0 } }, 226, true },
        { "grid 1", u"Tahoma", 11, 1, { { u"Correct!", 0, 0, 0 }, { u"Autoprogressing...", 0, 62, 0 } }, 226, true },
        { "grid 2", u"Tahoma", 11, 1, { { u"Correct!", 0, 0, 0 }, { u"Exercise Complete.", 0, 62, 0 } }, 226, true },
        { "grid 3", u"Tahoma", 11, 1, { { u"Click 'Next' to proceed.", 0, 0, 0 } }, 226, true },
        { "grid 4", u"Tahoma", 11, 1, { { u"All words have been completed.", 0, 0, 0 } }, 226, true },
        { "grid EN hint", u"Tahoma", 11, 0, { { u"Tap 'EN' to check your answer.", 0, 10, 0 } }, 218, true },
        { "grid BS hint", u"Tahoma", 11, 0, { { u"Tap 'BS' to backspace.", 0, 11, 0 } }, 218, true },
        { "grid meaning label", u"Tahoma", 11, 0, { { u"Meaning:", 0, 7, 0 } }, 218, false },
        // Labels (11 px, bold Tahoma) of the windows, 240 wide.
        { "mc label", u"Tahoma", 11, 1, { { u"Multiple Choice Word:", 0, 13, 0 } }, 240 - 31, false },
        { "review word", u"Tahoma", 11, 1, { { u"Chinese Word:", 0, 2, 0 } }, 220 - 41, false },
        { "review pronunciation", u"Tahoma", 11, 1, { { u"Pronunciation:", 0, 2, 0 } }, 220, false },
        { "review meaning", u"Tahoma", 11, 1, { { u"Meaning:", 0, 2, 0 } }, 220, false },
        { "options title", u"Tahoma", 11, 1, { { u"'Review Words' Options:", 0, 10, 0 } }, 240, false },
        { "options order", u"Tahoma", 11, 1, { { u"Sound Play Order:", 0, 10, 0 } }, 240, false },
        { "options map", u"Tahoma", 11, 1, { { u"Key Function Map:", 0, 65, 0 } }, 240, false },
    };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const Line& line : lines) {
        SCOPED_TRACE(line.where);
        const int count = static_cast<int>(line.parts.size());
        // A fitted line is measured at the size FittedLinePx picks for the room, the others at
        // their nominal size. A 12 px line may thus come down to 10 but not to 9.
        const int px = line.fitted ? FittedLinePx(dc, line.face, line.px, line.bold, line.parts.data(), count, line.room)
                                   : line.px;
        // The stand-in faces may be wider than the device's, but a line shrunk by more than two pixels would not read.
        EXPECT_GE(px, line.px - 2);
        HFONT font = CreateLibraryFont(px, line.face, line.bold);
        // The earlier font is kept and selected back before DeleteObject, since a font must not be
        // deleted while a device context uses it.
        HGDIOBJ old = SelectObject(dc, font);
        for (int i = 0; i < count; ++i) {
            SIZE size {};
            GetTextExtentPoint32W(dc, line.parts[i].text, static_cast<int>(std::u16string(line.parts[i].text).size()), &size);
            // A part has to end where the next begins, and the last one at the edge of the room.
            // In "mc 1", "Correct!" has the 58 px up to the second part, which in turn has the 147
            // px from 58 to 205.
            const int end = i + 1 < count ? line.parts[i + 1].x : line.room;
            EXPECT_LE(line.parts[i].x + size.cx, end) << "part " << i << " at " << px << " px";
        }
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // The check box's caption and the drop-down's choices, in the controls' Arial 12.
    HFONT arial = CreateLibraryFont(12, u"Arial", 0);
    HGDIOBJ old = SelectObject(dc, arial);
    SIZE size {};
    // 31 is the caption's length without its terminator and has to follow any change of the text.
    GetTextExtentPoint32W(dc, u"Display word bits progressively", 31, &size);
    // 28 px are taken on the left, which leaves 212 for the caption.
    EXPECT_LE(10 + 18 + size.cx, 240);
    for (const WCHAR* choice : kSoundOrderChoices) {
        GetTextExtentPoint32W(dc, choice, static_cast<int>(std::u16string(choice).size()), &size);
        // 20 px of the box are not available to the text, so a choice may be 200 px wide at most.
        EXPECT_LE(size.cx + 4 + 16, 220) << "a sound-order choice in the 220 px box";
    }
    SelectObject(dc, old);
    DeleteObject(arial);
    DeleteDC(dc);
}

// No window's buttons run into each other or past the window's edge.
TEST_F(PicturesTest, ButtonsStayApartInsideTheirWindows)
{
    // Collects the buttons at any depth below the window, then compares them with its edges and
    // with each other. Visibility is not looked at, so a hidden button needs its own space too.
    auto check = [](HWND window, const char* name) {
        SCOPED_TRACE(name);
        RECT w {};
        GetWindowRect(window, &w);
        std::vector<RECT> rects;
        std::vector<HWND> stack { window };
        while (!stack.empty()) {
            HWND h = stack.back();
            stack.pop_back();
            for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                WCHAR cls[64];
                GetClassNameW(c, cls, 64);
                if (std::u16string(cls) == u"ButtonClassWndClass") {
                    RECT r {};
                    // Screen coordinates make buttons from different panes comparable with each
                    // other and with the window.
                    GetWindowRect(c, &r);
                    rects.push_back(r);
                }
                // Buttons can sit inside panes, so every child goes on the stack and has its own
                // children searched in turn.
                stack.push_back(c);
            }
        }
        // Without a button found, the loops below would check nothing and the test would pass.
        EXPECT_GE(rects.size(), 1u);
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_GE(rects[i].left, w.left);
            EXPECT_LE(rects[i].right, w.right);
            EXPECT_LE(rects[i].bottom, w.bottom);
            // Starting at i + 1 takes each pair once and never compares a button with itself.
            // Buttons that merely touch, one ending at 60 and the next starting there, have no
            // area in common and pass.
            for (size_t j = i + 1; j < rects.size(); ++j) {
                RECT both {};
                EXPECT_FALSE(IntersectRect(&both, &rects[i], &rects[j])) << i << " and " << j;
            }
        }
    };
    MultipleChoiceView mc {};
    struct Exercise {
        int (*start)();
        int exercise;
        const char* name;
    };
    for (const Exercise& e : { Exercise { WordMCStart, kExerciseWordMC, "Word MC" },
             Exercise { MeaningMCStart, kExerciseMeaningMC, "Meaning MC" },
             Exercise { ListeningMCStart, kExerciseListeningMC, "Listening MC" } }) {
        // The three exercises stay open side by side until the loop is done, each asked for its
        // view by its own number.
        ASSERT_EQ(e.start(), 1);
        ASSERT_TRUE(GetMultipleChoiceView(e.exercise, &mc));
        check(mc.window, e.name);
    }
    WordMCClose();
    MeaningMCClose();
    ListeningMCClose();
    ASSERT_EQ(GridSearchOpen(), 1);
    GridSearchView g {};
    ASSERT_TRUE(GetGridSearchView(&g));
    check(g.window, "Grid Search");
    GridSearchClose();
    // Both modes are opened, as the review's buttons need not be the same in each.
    for (int mode : { kReviewLearningList, kReviewAllWords }) {
        ASSERT_EQ(ReviewStart(main(), mode), 1);
        ReviewView r {};
        ASSERT_TRUE(GetReviewView(&r));
        check(r.window, "Review");
        ReviewClose();
    }
    ASSERT_EQ(ReviewOptionsOpen(main()), 1);
    check(ReviewOptionsWindow(), "Review options");
}

}
