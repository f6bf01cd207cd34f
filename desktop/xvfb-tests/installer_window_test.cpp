// The dictionary installer as people run it, under a virtual display: it opens
// its window wholly on a desktop of 1024x768, moves by as much as its caption
// is dragged, shows a button's tooltip, and its four steps, clicked, convert
// the whole sample dictionary (the lines too long for the device left out, as
// its message says) and copy the data file to the connected device; Exit then
// ends it with 0.
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/WindowedProgram.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr testkit::Colour kFrameGrey { 128, 128, 128 };
constexpr testkit::Colour kStepsBlue { 0, 0, 192 };
constexpr testkit::Colour kTooltip { 255, 255, 230 };
constexpr testkit::Colour kBoxText { 0, 0, 128 };
// Within a few levels, as the screen's colours are compared.
constexpr int kTolerance = 8;
// The buttons' points of the window (a caption starts 14 pixels in): Locate,
// Process, Transfer, Exit.
struct Point {
    int x, y;
};
constexpr Point kLocate { 75, 304 };
constexpr Point kProcess { 75, 390 };
constexpr Point kTransfer { 75, 476 };
constexpr Point kExit { 372, 518 };

class InstallerWindow : public testkit::WindowedTest {
protected:
    // The window's grey outer line down its left side, at (left, top).
    bool frame_at() const
    {
        const testkit::Area line { left, top + 30, 1, 500 };
        return program->shot().count(kFrameGrey, &line, kTolerance) > 450;
    }
    int box_text() const
    {
        // A message box shows its navy text over the middle of the window.
        const testkit::Area middle { left + 150, top + 230, 200, 60 };
        return program->shot().count(kBoxText, &middle, kTolerance);
    }
    void click(Point p) { program->click(left + p.x + 18, top + p.y + 12); }
    void answer_box(const std::string& what)
    {
        ASSERT_TRUE(testkit::wait_until([&] { return box_text() > 40 || !program->running(); }, 60s) && program->running())
            << "a message box: " << what;
        program->keep_shot(what);
        // Its OK button has the focus: Enter answers it.
        program->key("Return");
        ASSERT_TRUE(testkit::wait_until([&] { return box_text() <= 40; }, 30s)) << "the message box goes: " << what;
    }
    bool file_appears(const std::string& path)
    {
        return testkit::wait_until([&] { return fs::exists(path) || !program->running(); }, 90s) && fs::exists(path);
    }

    int left { 0 };
    int top { 0 };
};

TEST_F(InstallerWindow, StandsOnTheScreenMovesByItsCaptionAndInstallsTheWholeDictionary)
{
    const std::string root = std::getenv("HANDHELD_DEVICE_DIR");
    std::error_code ec;
    fs::copy(SV_DESKTOP_DIR, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    testkit::HostTempFolder device;
    const std::string folder = device.path() + "/Program Files/Morvane's Chinese Dictionary";
    fs::create_directories(folder);
    ASSERT_TRUE(start(QORBA_INSTALLER,
        { "HANDHELD_DEVICE=desktop", "HANDHELD_SCREEN=1024x768", "HANDHELD_CONNECTED_DEVICE_DIR=" + device.path(),
            "HANDHELD_OPEN_FILE=\\My Documents\\cedict.gb" }));

    // The installer's 551 rows at y 224 would pass the screen's 768: it stands at
    // (1024 - 440) / 2 = 292, 768 - 551 = 217.
    left = 292;
    top = 217;
    ASSERT_TRUE(testkit::wait_until([&] { return frame_at(); }, 30s)) << "the window stands wholly on the screen at (292, 217)";

    // Dragged by its caption, it moves by as much as the drag.
    program->mouse_down(left + 100, top + 10);
    program->move_to(left + 80, top - 5);
    program->move_to(left + 60, top - 20);
    program->mouse_up();
    left -= 40;
    top -= 30;
    ASSERT_TRUE(testkit::wait_until([&] { return frame_at(); }, 30s)) << "the drag moves the window by (-40, -30)";
    ASSERT_TRUE(program->settled());
    EXPECT_GT(program->shot().count(kStepsBlue), 200) << "the window shows the steps";

    // Resting the mouse on Exit shows its explanation in a pale yellow tooltip.
    program->move_to(left + kExit.x + 18, top + kExit.y + 12);
    program->move_to(left + kExit.x + 19, top + kExit.y + 12);
    EXPECT_TRUE(program->shows([](const testkit::WindowPicture& p) { return p.count(kTooltip, nullptr, kTolerance) > 300; }, 30s))
        << "a tooltip on the Exit button";
    program->keep_shot("tooltip");

    click(kLocate);
    ASSERT_TRUE(program->settled());
    click(kProcess);
    const std::string data = root + "/My Documents/cedict.gb.dat";
    ASSERT_TRUE(file_appears(data)) << "Process writes " << data;
    ASSERT_NO_FATAL_FAILURE(answer_box("the lines left out"));
    click(kTransfer);
    const std::string copy = folder + "/cedict.gb.dat";
    ASSERT_TRUE(file_appears(copy)) << "Transfer copies the data file to the device";
    ASSERT_NO_FATAL_FAILURE(answer_box("installation complete"));
    EXPECT_EQ(testkit::read_host_file(copy), testkit::read_host_file(data)) << "the copy is the data file";

    click(kExit);
    EXPECT_EQ(program->wait(60s), 0) << "Exit ends the program cleanly";
}

}
