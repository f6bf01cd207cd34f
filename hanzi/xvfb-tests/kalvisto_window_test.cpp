// Kalvisto as people run it, under a virtual display: it starts in its window
// on a copy of the device folder for people, shows the learning list of the
// generated data (the navy of the characters and the panels' blue), opens the
// Review window with a tap on "Review List", closes it, opens the stroke
// practice with "Stroke Order", traces the first character stroke by stroke
// with drags until the judge calls it complete (its Restart button, greyed
// while practising, turns navy), and ends by Exit.
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/WindowedProgram.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr testkit::Colour kNavy { 0, 0, 128 };
constexpr testkit::Colour kBlue { 0, 0, 192 };
// Window points of a 240x320 Pocket PC at zoom 1: the main window begins below the 26-pixel top bar.
// "Review List" at (126, 193) and "Stroke Order" at (126, 241) of the main window.
constexpr int kReviewListX = 170, kReviewListY = 230;
constexpr int kStrokeOrderX = 170, kStrokeOrderY = 278;
// "Close" at (8, 241) of the Review window, which stands where the main window does.
constexpr int kCloseX = 30, kCloseY = 278;
// " Practice" at (146, 63) of the practice window.
constexpr int kPracticeX = 180, kPracticeY = 100;
// The practice window's Strokes button at (146, 11), held pressed (its caption blue),
// and Restart at (146, 89) (its caption navy when enabled).
constexpr testkit::Area kStrokesButton { 146, 37, 80, 22 };
constexpr testkit::Area kRestartButton { 146, 115, 80, 22 };
// The canvas of the practice, and "Exit" on the menu bar under the screen's last 26 pixels.
constexpr int kCanvasX = 10, kCanvasY = 36;
constexpr int kExitX = 195, kExitY = 307;

using KalvistoWindow = testkit::WindowedTest;

TEST_F(KalvistoWindow, ShowsItsListReviewsTracesACharacterInPracticeAndEnds)
{
    const std::string root = std::getenv("HANDHELD_DEVICE_DIR");
    std::error_code ec;
    fs::copy(SV_DEVICE_DIR, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_TRUE(start(KALVISTO, { "HANDHELD_DEVICE=pocketpc" }));

    int navy = 0;
    auto main_shown = [&](const testkit::WindowPicture& p) {
        navy = p.count(kNavy);
        return navy > 200 && p.count(kBlue) > 100;
    };
    ASSERT_TRUE(program->shows(main_shown)) << "the main window shows the learning list and panels";
    const int list_navy = navy;
    ASSERT_TRUE(program->settled());

    program->click(kReviewListX, kReviewListY);
    // The character drawn large is far more navy than the list's small ones.
    ASSERT_TRUE(program->shows([&](const testkit::WindowPicture& p) { return p.count(kNavy) > list_navy + 500; }))
        << "the Review window opens";
    program->keep_shot("review");
    program->click(kCloseX, kCloseY);
    // The list again, without the large character: the Review window has gone.
    ASSERT_TRUE(program->shows([&](const testkit::WindowPicture& p) { return main_shown(p) && navy < list_navy + 250; }))
        << "the Review window closes";
    ASSERT_TRUE(program->settled());

    program->click(kStrokeOrderX, kStrokeOrderY);
    ASSERT_TRUE(program->shows([](const testkit::WindowPicture& p) { return p.count(kBlue, &kStrokesButton) > 20; }))
        << "the stroke practice opens";
    program->click(kPracticeX, kPracticeY);
    ASSERT_TRUE(program->shows([](const testkit::WindowPicture& p) { return p.count(kNavy, &kRestartButton) < 5; }))
        << "Restart is greyed while practising";
    ASSERT_TRUE(program->settled());

    int rc = -1;
    const std::string strokes = testkit::run_program("python3 '" + std::string(SV_XVFB_TESTS_DIR) + "/trace_path.py' '" + root
            + "/Program Files/Kalvisto/chars.dat' 1 " + std::to_string(kCanvasX) + " " + std::to_string(kCanvasY) + " " + program->window(),
        "", &rc);
    ASSERT_EQ(rc, 0) << "the character's strokes";
    std::istringstream lines(strokes);
    int traced = 0;
    for (std::string stroke; std::getline(lines, stroke);) {
        ASSERT_EQ(program->xdotool(stroke), 0);
        // The judge has taken the stroke once the window shows it and rests.
        ASSERT_TRUE(program->settled()) << "stroke " << traced;
        ++traced;
    }
    EXPECT_GT(traced, 0);
    int restart = 0;
    EXPECT_TRUE(program->shows([&](const testkit::WindowPicture& p) { return (restart = p.count(kNavy, &kRestartButton)) > 20; }))
        << "the judge calls the character complete: Restart is enabled (navy pixels " << restart << ")";
    program->keep_shot("practice");

    program->click(kExitX, kExitY);
    EXPECT_EQ(program->wait(60s), 0) << "Exit ends the program";
}

}
