// Every text of the program fits where it is drawn, measured in the fonts the
// platform gives its faces against the room on the device's 240 x 320 screen:
// the panels' labels and values in their columns, the feedback lines, titles
// and labels of the practice and exercise windows, every window's buttons
// inside it and clear of each other, the menu bar's entries whole.
#include "hanzi/AboutWindow.h"
#include "hanzi/AddWordWindow.h"
#include "hanzi/ChoiceExercise.h"
#include "hanzi/GridSearchExercise.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"
#include "hanzi/ReviewWindow.h"
#include "hanzi/StrokeOrderExercise.h"
#include "hanzi/StrokePractice.h"
#include "hanzi/TonesExercise.h"
#include "hanzi/tests/HanziUiSupport.h"
#include "hanzi/tests/ProgramTestSupport.h"

#include "controls/Button.h"
#include "controls/Panes.h"

#include "platform/core/wformat.h"
#include "platform/shell/menubar.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace htest {
namespace {

// A text's width in the font the platform gives the face.
int Width(const std::u16string& text, int px, const WCHAR* face, int bold)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateLibraryFont(px, face, bold);
    HGDIOBJ old = SelectObject(dc, font);
    int w = TextWidth(dc, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return w;
}

// Every text of the practice and exercise windows measured in the fonts the platform gives
// their faces, against the room its control has on the device's 240 x 320 screen.
class TextsFitTest : public HanziUiTest {
protected:
    void SetUp() override
    {
        HanziUiTest::SetUp();
        m_dc = CreateCompatibleDC(nullptr);
    }
    void TearDown() override
    {
        DeleteDC(m_dc);
        HanziUiTest::TearDown();
    }
    // The height a word-wrapped text takes in a box of the width.
    int WrappedHeight(const std::u16string& text, int px, const WCHAR* face, int bold, int width)
    {
        HFONT font = CreateLibraryFont(px, face, bold);
        HGDIOBJ old = SelectObject(m_dc, font);
        RECT r { 0, 0, width, 0 };
        DrawTextW(m_dc, text.c_str(), static_cast<int>(text.size()), &r, DT_WORDBREAK | DT_CALCRECT);
        SelectObject(m_dc, old);
        DeleteObject(font);
        return r.bottom - r.top;
    }
    HDC m_dc { nullptr };
};

// The program started in the test's process: its own windows and menu bar.
class TextsFitWindows : public ProgramTest {};

struct Line {
    const char* where;
    int width;
    int px;
    std::vector<LinePart> texts;
};

struct Placed {
    const char* where;
    std::u16string text;
    int px;
    bool bold;
    int left;
    int right; // the first column the text must not reach
};

TEST(TextsFit, PanelTextsStayInTheirColumns)
{
    const std::vector<Placed> texts = {
        // Statistics panel, 160 wide: labels before the values at 95.
        { "statistics", u"Learning List:", 11, true, 10, 95 },
        { "statistics", u"Total:", 11, true, 10, 95 },
        { "statistics", u"Completed:", 11, true, 10, 95 },
        { "statistics", u"Incomplete:", 11, true, 10, 95 },
        { "statistics", u"1001 words", 11, false, 95, 158 },
        // Details panel, 160 wide.
        { "details", u"Meaning:", 11, true, 10, 158 },
        { "details", u"Pronunciation:", 11, true, 10, 158 },
        { "details", u"Incomplete Exercises:", 11, true, 10, 158 },
        // Add Word details, 135 wide.
        { "add word", u"Meaning:", 11, true, 10, 133 },
        { "add word", u"Pronunciation:", 11, true, 10, 133 },
        // Review meaning panel, 115 wide: labels before the values at 91.
        { "review", u"Num. of Strokes:", 11, false, 8, 91 },
        { "review", u"Radical Number:", 11, false, 8, 91 },
        { "review", u"Radical:", 11, false, 8, 52 },
        { "review", u"Radical Meaning:", 11, false, 8, 113 },
        { "review", u"Pronunciation:", 11, true, 3, 113 },
        { "review", u"Strokes/Radical:", 11, true, 3, 113 },
        { "review", u"214", 11, true, 91, 113 },
        // About: the version line inside the framed box (10 + 220).
        { "about", u"Version: 1.2 Build: 669", 10, false, 22, 228 },
        { "about", u"About Kalvisto Chinese", 11, true, 18, 228 },
    };
    for (const Placed& p : texts) {
        int w = Width(p.text, p.px, u"Arial", p.bold ? 1 : 0);
        EXPECT_LE(p.left + w, p.right) << p.where << ": " << std::string(p.text.begin(), p.text.end()) << " is " << w
                                       << " wide";
    }
}

// Each state's feedback line: its texts stand apart and inside the line, smaller than asked only
// where the face is wider than the device's, and never below 9 pixels.
TEST_F(TextsFitTest, FeedbackLines)
{
    const COLORREF c = 0;
    const std::vector<Line> lines = {
        { "choice -1", 205, 12, { { u"Select the matching meaning...", c, 0, 0 } } },
        { "choice 0", 205, 12, { { u"Incorrect... try again.", c, 0, 0 } } },
        { "choice 1", 205, 12, { { u"Correct!", c, 0, 0 }, { u"Click 'Next' to proceed.", c, 60, 0 } } },
        { "choice 1 auto", 205, 12, { { u"Correct!", c, 0, 0 }, { u"Autoprogressing...", c, 58, 0 } } },
        { "choice 2", 205, 12, { { u"Correct!", c, 0, 0 }, { u"Exercise Complete.", c, 62, 0 } } },
        { "choice 2 sequence", 205, 12, { { u"Click 'Close' to progress to next exercise.", c, 0, 0 } } },
        { "choice 3", 205, 12, { { u"Click 'Close' to proceed.", c, 0, 0 } } },
        { "choice 4", 205, 12, { { u"All hanzi have been completed.", c, 0, 0 } } },
        { "tones -1", 205, 11, { { u"Select correct pinyin tones...", c, 0, 0 } } },
        { "tones 1", 205, 11, { { u"Correct!", c, 0, 0 }, { u"Click 'Next' to proceed.", c, 62, 0 } } },
        { "tones 2 sequence", 205, 11, { { u"Correct!", c, 0, 0 }, { u"Click 'Close' to progress.", c, 62, 0 } } },
        { "tones 4", 205, 11, { { u"All characters have been completed.", c, 0, 0 } } },
        { "order 0", 216, 11, { { u"Select the start of each stroke", c, 0, 0 }, { u"in the order they are drawn.", c, 0, 12 } } },
        { "order 1", 216, 11, { { u"Correct!", c, 0, 0 }, { u"Select the next stroke start.", c, 0, 12 } } },
        { "order 4", 216, 11, { { u"Done.", c, 0, 0 }, { u"Click 'Next' to proceed to next kanji.", c, 0, 12 } } },
        { "order 6", 216, 11, { { u"All hanzi have been completed.", c, 0, 0 } } },
        { "grid -1", 226, 11, { { u"Select the matching Hanzi...", c, 0, 0 } } },
        { "grid 0", 226, 11, { { u"Incorrect.. try again.", c, 0, 0 }, { u"All scores reset.", c, 125, 0 } } },
        { "grid 1", 226, 11, { { u"Correct!", c, 0, 0 }, { u"Click 'Next' to proceed.", c, 62, 0 } } },
        { "grid 2", 226, 11, { { u"Correct!", c, 0, 0 }, { u"All hanzi have been completed.", c, 62, 0 } } },
    };
    for (const Line& line : lines) {
        const int px = FittedLinePx(m_dc, u"Tahoma", line.px, 1, line.texts.data(), static_cast<int>(line.texts.size()),
            line.width);
        HFONT font = CreateLibraryFont(px, u"Tahoma", 1);
        HGDIOBJ old = SelectObject(m_dc, font);
        int right = 0;
        for (std::size_t i = 0; i < line.texts.size(); ++i) {
            int x = line.texts[i].x;
            if (i > 0 && line.texts[i].y == line.texts[i - 1].y) {
                EXPECT_GE(x, line.texts[i - 1].x + TextWidth(m_dc, line.texts[i - 1].text))
                    << line.where;
            }
            right = std::max(right, x + TextWidth(m_dc, line.texts[i].text));
        }
        SelectObject(m_dc, old);
        DeleteObject(font);
        EXPECT_LE(right, line.width) << line.where;
        EXPECT_GE(px, 9) << line.where;
    }
}

TEST_F(TextsFitTest, PracticePanelAndJudgeMessages)
{
    EXPECT_LE(8 + Width(u"Practice Feedback", 11, u"Arial", 1), 215);
    // The character stands at x 90 after its label.
    EXPECT_LE(8 + Width(u"Current Hanzi:", 11, u"Arial", 1), 90);
    EXPECT_LE(WrappedHeight(u"Trace out the hanzi strokes with the mouse. Be sure to draw each stroke in the correct "
                            u"direction and start each stroke in the correct order.",
                  10, u"Arial", 0, 199 - 8),
        84 - 22);
    EXPECT_LE(WrappedHeight(u"\u2022 'Stroke' displays stroke orders and directions.\n\u2022 'Animate' starts stroke "
                            u"animation.\n\u2022 'Practice': trace out strokes in correct order and direction with stylus.",
                  9, u"Arial", 0, 195 - 12),
        84 - 25);
    for (const char16_t* message : { u"Started stroke number 30", u"Stroke number 30 completed", u"FATAL: Incorrect Stroke Order",
             u"FATAL: Too far from stroke start", u"FATAL: Too far from line", u"Warning: Too far from line",
             u"Warning: Incorrect Direction!", u"FATAL: Incorrect Direction!", u"FATAL: Line too long",
             u"Warning: Not too long!", u"FATAL: Stroke too long", u"FATAL: Should continue stroke",
             u"Change direction now", u"WELL DONE: Character complete" })
        EXPECT_LE(10 + Width(message, 10, u"Arial", 1), 215) << std::string(message, message + 10);
}

TEST_F(TextsFitTest, TitlesLabelsAndPopup)
{
    for (const char16_t* title : { u"Meaning Multiple Choice:", u"Pinyin Multiple Choice:", u"Pronunciation Tones Exercises:",
             u"Character Stroke Order:" })
        EXPECT_LE(13 + Width(title, 11, u"Verdana", 1), 240);
    EXPECT_LE(7 + Width(u"Pinyin Pronunciation:", 11, u"Tahoma", 0), 222);
    EXPECT_LE(7 + Width(u"Full meaning of selected choice:", 10, u"Tahoma", 0), 184);
    EXPECT_LE(7 + Width(u"Click here to return to multichoice", 9, u"Tahoma", 0), 184);
}

// The buttons of every window size themselves to their captions: none leaves the screen or
// covers another.
TEST_F(TextsFitTest, ButtonsOfEveryWindow)
{
    LoadData({ 3, 4, 5 });
    struct Window {
        const char* name;
        void (*open)();
        HWND (*window)();
    } windows[] = {
        { "practice", [] { OpenStrokePractice(); }, GetStrokePracticeWindow },
        { "meaning", [] { OpenMeaningChoice(0); }, GetChoiceWindow },
        { "tones", [] { OpenTonesExercise(0); }, GetTonesWindow },
        { "stroke order", [] { OpenStrokeOrderExercise(0); }, GetStrokeOrderWindow },
        { "grid", [] { OpenCharacterGridSearch(0); }, GetCharacterGridWindow },
    };
    for (const Window& w : windows) {
        w.open();
        testkit::pump();
        HWND window = w.window();
        ASSERT_NE(window, nullptr) << w.name;
        EXPECT_GE(testkit::expect_buttons_fit(window, w.name), 3) << w.name;
        DestroyWindow(window);
        testkit::pump();
    }
}

TEST_F(TextsFitWindows, ButtonsAndTheMenuBar)
{
    ASSERT_TRUE(Start());
    EXPECT_GT(testkit::expect_buttons_fit(GetMainWindow(), "main window"), 0);

    auto bar = platform::menu_bar_state(GetMainMenuBar());
    ASSERT_TRUE(bar);
    int screen = GetSystemMetrics(SM_CXSCREEN);
    HDC dc = GetDC(nullptr);
    for (const auto& b : bar->buttons) {
        std::string text(b.text.begin(), b.text.end());
        EXPECT_GT(b.rect.right, b.rect.left) << text << " is hidden";
        EXPECT_LE(b.rect.right, screen) << text;
        SIZE size {};
        GetTextExtentPoint32W(dc, b.text.c_str(), static_cast<int>(b.text.size()), &size);
        EXPECT_GE(b.rect.right - b.rect.left, size.cx) << text << " is cut";
    }
    ReleaseDC(nullptr, dc);
    if (bar->input_panel_button) {
        for (const auto& b : bar->buttons) {
            EXPECT_LE(b.rect.right, bar->input_panel_rect.left) << "under the input panel's button";
        }
    }

    testkit::press_button(GetMainWindow(), u"Review List");
    EXPECT_GT(testkit::expect_buttons_fit(GetReviewWindow(), "review"), 0);
    testkit::press_button(GetReviewWindow(), u"Close");
    testkit::press_button(GetMainWindow(), u"Add Word");
    EXPECT_GT(testkit::expect_buttons_fit(GetAddWordWindow(), "add word"), 0);
    testkit::press_button(GetAddWordWindow(), u"Close");
    Command(kCommandAbout);
    EXPECT_GT(testkit::expect_buttons_fit(GetAboutWindow(), "about"), 0);
}

}
}
