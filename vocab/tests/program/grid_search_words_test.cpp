// Grid Search in the program's window on words at its bounds: a word longer
// than the grid holds is not asked and still leaves the learning list, and a
// word of characters outside the basic plane is typed a character a tap, each
// tap and the right answer heard by the speaker.
#include "vocab/tests/program/LexiphonTestSupport.h"

#include "vocab/GridSearch.h"
#include "vocab/Resources.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"

#include "controls/Host.h"

#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace lexiphon {
namespace {

class GridSearchWords : public ProgramTest {
protected:
    // True when the speaker gets more than it had.
    bool HeardMoreThan(size_t frames) const { return m_speaker.HeardAtLeast(frames + 1); }
    std::string Scores() { return Python("scores read '" + HostPath(u"\\Program Files\\Lexiphon\\data\\Grid.sf") + "'"); }

    testkit::TestClock m_clock;
    SpeakerCapture m_speaker;
};

TEST_F(GridSearchWords, TheLongWordLeavesTheListAndEachCharacterIsOneTap)
{
    // Word 0: thirty characters, more than the grid's 28. Word 1: two
    // characters written as pairs of surrogates around one of the basic plane.
    std::string thirty;
    for (int i = 0; i < 30; ++i) {
        char units[8];
        std::snprintf(units, sizeof units, "\\u%04x", 0x4e00 + 7 * i);
        thirty += units;
    }
    const std::string three = "\\ud840\\udc00\\u4e00\\ud869\\uded6";
    std::string json = "[[\"" + thirty + "_" + thirty + "\", \"p0\", \"long\", \"\", \"\"], [\"" + three + "_" + three
        + "\", \"p1\", \"three\", \"\", \"\"]";
    for (int i = 2; i < 12; ++i)
        json += ", [\"w" + std::to_string(i) + "_W" + std::to_string(i) + "\", \"p\", \"m\", \"\", \"\"]";
    json += "]";
    Python("words write '" + HostPath(u"\\My Documents\\LXPN\\Grid.xwf") + "'", json);
    // Words 0 and 1 known in the other three exercises; the rest done in Grid Search.
    std::string scores = "{\"scores\": [";
    for (int w = 0; w < 12; ++w)
        scores += std::string(w ? ", " : "") + (w < 2 ? "[0, 1, 1, 1, 0]" : "[0, 0, 0, 0, 1]");
    scores += "], \"completed\": 0, \"list\": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]}";
    std::filesystem::create_directories(HostPath(u"\\Program Files\\Lexiphon\\data"));
    Python("scores write '" + HostPath(u"\\Program Files\\Lexiphon\\data\\Grid.sf") + "'", scores);
    ASSERT_TRUE(Start());
    ASSERT_EQ(GetWordCount(), 12);

    TapWindow(FindButton(GetMainWindow(), u"Grid Search"));
    GridSearchView g {};
    ASSERT_TRUE(GetGridSearchView(&g));
    // Only the word the grid holds is asked.
    EXPECT_EQ(g.count, 1);
    EXPECT_EQ(g.word, 1);
    const std::u32string word = GridCharacters(g.answer);
    ASSERT_EQ(word, (std::u32string { 0x20000, 0x4e00, 0x2a6d6 }));
    auto tap_cell = [&](int cell) { testkit::tap_window(g.grid, 21 * (cell / 3) + 10, 21 * (cell % 3) + 10); };
    for (char32_t c : word) {
        const char32_t* cell = std::find(g.cells, g.cells + kGridWordMax + 2, c);
        ASSERT_NE(cell, g.cells + kGridWordMax + 2);
        const size_t before = m_speaker.Heard();
        tap_cell(static_cast<int>(cell - g.cells));
        EXPECT_TRUE(HeardMoreThan(before)) << "the tap is heard";
    }
    ASSERT_TRUE(GetGridSearchView(&g));
    EXPECT_EQ(g.typedCount, 3);
    const size_t before = m_speaker.Heard();
    tap_cell(29);
    ASSERT_TRUE(GetGridSearchView(&g));
    EXPECT_EQ(g.answerState, 2) << "right, and the exercise complete";
    EXPECT_TRUE(HeardMoreThan(before)) << "the right answer is heard";
    TapWindow(FindButton(g.window, u"Close"));
    EXPECT_FALSE(GetGridSearchView(&g));

    // Both words now right in all four exercises: they leave the learning list, complete.
    const int* list = GetLearningList();
    for (int w : { 0, 1 }) {
        EXPECT_EQ(std::find(list, list + GetLearningListCount(), w), list + GetLearningListCount()) << w;
        EXPECT_EQ(GetWordScore(w)->complete, 1) << w;
    }
    Command(kCommandExit);
    EXPECT_NE(Scores().find("{\"scores\": [[1, 1, 1, 1, 1], [1, 1, 1, 1, 1], "), std::string::npos) << Scores();
}

}
}
