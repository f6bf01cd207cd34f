// Lexiphon as people run it, under a virtual display: the real program in its
// window on a device folder with its program folder installed and one word
// file. The stylus (the mouse) answers an exercise, and the first picture is
// the main window the program's tests keep.
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/WindowedProgram.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Window points at zoom 1, below the 26-pixel top bar: "Word MC" at (44, 165)
// of the main window, the first row of the choices (the pane at (18, 87) of the exercise window).
constexpr int kWordMcX = 74, kWordMcY = 202;
constexpr int kFirstChoiceX = 78, kFirstChoiceY = 121;

// The vocabulary files' outside reader and writer; its output, and whether it succeeded.
std::string reader(const std::string& arguments, const std::string& input = "", bool* ok = nullptr)
{
    int rc = -1;
    std::string out = testkit::run_program("python3 '" + std::string(SV_SOURCE_DIR) + "/vocab/tests/vocab_files.py' " + arguments, input, &rc);
    if (ok)
        *ok = rc == 0;
    return rc == 0 ? out : std::string();
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

class LexiphonWindow : public testkit::WindowedTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(testkit::WindowedTest::SetUp());
        root = std::getenv("HANDHELD_DEVICE_DIR");
        fs::create_directories(root + "/My Documents/LXPN");
        fs::create_directories(root + "/Program Files");
        std::error_code ec;
        fs::copy(SV_LEXIPHON_FOLDER, root + "/Program Files/Lexiphon", fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    // Twelve words written by the outside reader, of the given Python expression for word i.
    void write_words(const std::string& file, const std::string& word)
    {
        const std::string json = testkit::run_program("python3 -c 'import json; print(json.dumps([[" + word
                + ", \"p%d\" % i, \"meaning %d\" % i, \"\", \"\"] for i in range(12)]))'",
            "");
        bool written = false;
        reader("words write " + quoted(root + "/My Documents/LXPN/" + file), json, &written);
        ASSERT_TRUE(written) << json;
    }
    ::testing::AssertionResult start_program()
    {
        return start(LEXIPHON, { "HANDHELD_DEVICE=pocketpc", "HANDHELD_SCALE=1", "HANDHELD_SCREEN=240x320" });
    }

    std::string root;
};

TEST_F(LexiphonWindow, AnswersAnExerciseByTheStylus)
{
    // Words that already count as known in Meaning MC.
    ASSERT_NO_FATAL_FAILURE(write_words("Words.xwf", "\"\\u4e00%c_\\u4e00%c\" % (0x4e00 + i, 0x4e00 + i)"));
    fs::create_directories(root + "/Program Files/Lexiphon/data");
    const std::string scores = root + "/Program Files/Lexiphon/data/Words.sf";
    std::string initial = "{\"scores\": [";
    for (int i = 0; i < 12; ++i)
        initial += std::string(i ? ", " : "") + "[0, 0, 1, 0, 0]";
    initial += "], \"completed\": 0, \"list\": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]}";
    bool written = false;
    reader("scores write " + quoted(scores), initial, &written);
    ASSERT_TRUE(written);
    const std::string before = reader("scores read " + quoted(scores));
    ASSERT_FALSE(before.empty());

    ASSERT_TRUE(start_program());
    ASSERT_TRUE(program->tap(kWordMcX, kWordMcY)) << "Word MC opens its exercise";
    program->click(kFirstChoiceX, kFirstChoiceY);
    // The answer reaches the score file at once.
    std::string after;
    ASSERT_TRUE(testkit::wait_until(
        [&] {
            after = reader("scores read " + quoted(scores));
            return !after.empty() && after != before;
        },
        60s))
        << "the tap answers the exercise";
    program->keep_shot("answered");
    // The word asked first either counts as known in Word MC (a right pick) or has all its counters cleared (a wrong one).
    int rc = -1;
    const std::string verdict = testkit::run_program("python3 -c '\n"
                                                     "import json, sys\n"
                                                     "state = json.load(sys.stdin)\n"
                                                     "changed = [(w, s) for w, s in enumerate(state[\"scores\"]) if s != [0, 0, 1, 0, 0]]\n"
                                                     "assert len(changed) == 1, changed\n"
                                                     "word, s = changed[0]\n"
                                                     "assert s in ([0, 1, 1, 0, 0], [0, 0, 0, 0, 0]), s\n"
                                                     "print(\"word %d answered %s\" % (word, \"right\" if s[1] else \"wrong\"))\n'",
        after, &rc);
    EXPECT_EQ(rc, 0) << after;
    std::printf("%s", verdict.c_str());
}

TEST_F(LexiphonWindow, ItsFirstPictureIsTheMainWindowTheTestsKeep)
{
    ASSERT_NO_FATAL_FAILURE(write_words("Sample.xwf", "\"w%d_W%d\" % (i, i)"));
    ASSERT_TRUE(start_program());
    const std::string golden = std::string(SV_SOURCE_DIR) + "/vocab/tests/program/golden/main_window.png";
    testkit::HostTempFolder temp;
    const std::string shot = temp.file("window.png");
    // Every text uncovered, the exercise buttons clear of the to-do column, pixel for pixel.
    std::string differing;
    EXPECT_TRUE(testkit::wait_until(
        [&] {
            program->save_picture(shot);
            differing = testkit::run_program("compare -metric AE " + quoted(shot) + " " + quoted(golden) + " null: 2>&1", "");
            return differing == "0";
        },
        60s))
        << "the window differs from " << golden << " in " << differing << " pixel(s)";
}

}
