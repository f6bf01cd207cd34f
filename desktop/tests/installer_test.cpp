// The installer's window walked the way a person does, headless: the four
// steps, their buttons, the hover tooltips and the progress window.
#include "desktop/tests/DesktopTestSupport.h"

#include "desktop/Installer.h"
#include "desktop/Messages.h"
#include "desktop/ProgressWindow.h"
#include "desktop/DictionaryTransfer.h"

#include "controls/MyMessageBox.h"

#include "platform/commctrl/progress.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/desktop/Connection.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/FileDialogScript.h"
#include "platform/host/Screen.h"
#include "controls/Button.h"
#include "controls/MyMessageBox.h"

#include "platform/testkit/MessageLog.h"
#include "platform/testkit/StepScript.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using dtest::messages;
namespace fs = std::filesystem;

// Drives the installer's window with clicks, stylus moves and a clock advanced by hand, and checks
// its four buttons, the messages, the files written and the pixels on the screen. A step that
// succeeds disables its button and sets the next one blinking, so the work goes through the
// buttons in order. The exit is replaced by a recorder, with g_exit_code at -1 until the program
// would end. Tests that need the real message box take the message seam away and queue their
// actions first, because the call that shows the box returns after it is answered.
int g_exit_code = -1;
void record_exit(int code) { g_exit_code = code; }

// Sends the click to the button's own window and then runs the messages still queued, so that a
// test can look at the outcome straight after.
void click(Button* b)
{
    testkit::send_click(b->window, 5, 5);
    testkit::pump();
}

POINT centre_of(Button* b) { return testkit::client_to_screen(b->window, b->width / 2, b->height / 2); }

// Buttons go by index: 0 locates the dictionary file, 1 converts it, 2 transfers it and 3 ends the
// program.
bool blinking(int i) { return InstallerButton(i)->blinkPhase != 0; }
bool enabled(int i) { return InstallerButton(i)->enabled != 0; }

class InstallerTest : public dtest::DesktopTest {
protected:
    // The recorder goes in before the window exists, so that closing the installer cannot end the
    // test process. The pump lets the window's first messages run before a test looks at it.
    void SetUp() override
    {
        dtest::DesktopTest::SetUp();
        g_exit_code = -1;
        SetInstallerExit(record_exit);
        ASSERT_NE(InstallerCreate(GetAppInstance()), nullptr);
        testkit::pump();
    }
    // The window goes first, while what the base fixture set up is still there.
    void TearDown() override
    {
        InstallerDestroy();
        dtest::DesktopTest::TearDown();
    }
    // Checks with EXPECT because an ASSERT returns without a value, which a function with a result
    // does not allow.
    std::string gb_dictionary()
    {
        int code = -1;
        std::string bytes = testkit::run_program(
            "iconv -f UTF-8 -t CP936 '" + std::string(SV_TESTS_DIR) + "/fixtures/cedict-sample.u8'", "", &code);
        EXPECT_EQ(code, 0);
        return bytes;
    }
};

TEST_F(InstallerTest, TheWindowStartsWithLocateBlinkingAndLaterStepsDisabled)
{
    RECT r {};
    GetWindowRect(InstallerWindow(), &r);
    EXPECT_EQ(r.left, (host::Screen::instance().width() - 440) / 2);
    // At y 224 its bottom would pass a 768-pixel screen's: it stands higher, wholly on it.
    EXPECT_EQ(r.top, 768 - 551);
    EXPECT_EQ(r.right - r.left, 440);
    EXPECT_EQ(r.bottom - r.top, 551);
    EXPECT_TRUE(enabled(0) && blinking(0));
    EXPECT_FALSE(enabled(1) || enabled(2));
    EXPECT_TRUE(enabled(3));
    EXPECT_FALSE(blinking(3));
}

TEST_F(InstallerTest, OnAScreenTallEnoughTheWindowStandsAtY224)
{
    // The place is worked out as the window is created, so it is made anew after the screen
    // changes: 224 + 551 = 775 fits in 1024. At the end both go back, so that TearDown has a
    // window to destroy.
    InstallerDestroy();
    host::choose_device(host::DeviceKind::Desktop, 1, 1280, 1024);
    ASSERT_NE(InstallerCreate(GetAppInstance()), nullptr);
    RECT r {};
    GetWindowRect(InstallerWindow(), &r);
    EXPECT_EQ(r.left, (1280 - 440) / 2);
    EXPECT_EQ(r.top, 224);
    InstallerDestroy();
    host::choose_device(host::DeviceKind::Desktop, 1, 1024, 768);
    ASSERT_NE(InstallerCreate(GetAppInstance()), nullptr);
}

TEST_F(InstallerTest, TheFourStepsConvertAndInstallTheDictionary)
{
    put_desktop_file(u"\\My Documents\\Downloads\\cedict.gb", gb_dictionary());
    testkit::FileDialogScript dialogs;
    // The answer has to be scripted before the click, as the dialog is asked for during it.
    dialogs.choose(u"\\My Documents\\Downloads\\cedict.gb");

    click(InstallerButton(0));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].filters, (std::vector<std::u16string> { u"Simplified (GB) database (*.gb)", u"*.gb",
                                              u"Traditional (Big5) database (*.b5)", u"*.b5", u"All Files (*.*)", u"*.*" }));
    EXPECT_EQ(dialogs.asked()[0].default_extension, u"gb");
    EXPECT_FALSE(enabled(0));
    EXPECT_TRUE(enabled(1) && blinking(1));

    click(InstallerButton(1));
    std::string data = desktop_file(u"\\my documents\\downloads\\cedict.gb.dat");
    ASSERT_TRUE(fs::exists(data));
    EXPECT_FALSE(enabled(1));
    EXPECT_TRUE(enabled(2) && blinking(2));
    EXPECT_TRUE(IsWindowEnabled(InstallerWindow())) << "the progress window gave the window back";

    click(InstallerButton(2));
    EXPECT_EQ(messages(), std::vector<std::u16string> { kDoneText });
    std::string copy = device_file(std::string(dtest::kDictionaryFolder) + "/cedict.gb.dat");
    EXPECT_EQ(testkit::read_host_file(copy), testkit::read_host_file(data));
    EXPECT_FALSE(enabled(2));
    EXPECT_TRUE(blinking(3));

    click(InstallerButton(3));
    EXPECT_EQ(g_exit_code, 0);
}

TEST_F(InstallerTest, OnlyTheDictionaryFileByItsOwnNameIsAccepted)
{
    testkit::FileDialogScript dialogs;
    // None of the three answers is accepted. That unused() ends at 0 shows that the button still
    // opened a dialog after the first and the second, so a refused choice leaves the step as it
    // was.
    dialogs.choose(u"\\My Documents\\CEDICT.GB").cancel().choose(u"\\My Documents\\words.txt");
    for (int i = 0; i < 3; ++i)
        click(InstallerButton(0));
    EXPECT_TRUE(enabled(0));
    EXPECT_FALSE(enabled(1));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(dialogs.unused(), 0u);
}

TEST_F(InstallerTest, AZipFileAsksToBeUnzippedFirst)
{
    testkit::FileDialogScript dialogs;
    dialogs.choose(u"\\My Documents\\cedict.ZIP");
    click(InstallerButton(0));
    EXPECT_EQ(messages(), std::vector<std::u16string> { kUnzipText });
    EXPECT_EQ(std::u16string(InstallerChosenPath()), u"\\my documents\\cedict.zip") << "the path is lower-cased";
    EXPECT_TRUE(enabled(0));
    EXPECT_FALSE(enabled(1));
}

TEST_F(InstallerTest, AFailedConversionOrTransferDoesNotMoveOn)
{
    put_desktop_file(u"\\dict\\cedict.b5", "\xA4\xA4\r\n");
    // A folder in the data file's place: it cannot be written.
    fs::create_directories(desktop_file(u"\\dict") + "/cedict.b5.dat");
    testkit::FileDialogScript dialogs;
    dialogs.choose(u"\\dict\\cedict.b5");
    click(InstallerButton(0));
    click(InstallerButton(1));
    EXPECT_EQ(messages(), std::vector<std::u16string> { kWriteFailedText });
    EXPECT_TRUE(enabled(1)) << "Process stays for another try";
    EXPECT_FALSE(enabled(2));

    fs::remove(desktop_file(u"\\dict") + "/cedict.b5.dat");
    messages().clear();
    // Process works again from the path chosen before, without another Locate.
    click(InstallerButton(1));
    ASSERT_TRUE(messages().empty());
    ASSERT_TRUE(enabled(2));

    platform::desktop::set_connection({ platform::desktop::Link::NoDevice, -1, -1 });
    click(InstallerButton(2));
    EXPECT_EQ(messages(), std::vector<std::u16string> { kNoConnectionText });
    EXPECT_TRUE(enabled(2)) << "Transfer stays available";
    EXPECT_FALSE(blinking(3));

    // Once the link is back, Transfer can be repeated on the same data file, with no new
    // conversion.
    platform::desktop::set_connection({ });
    messages().clear();
    click(InstallerButton(2));
    EXPECT_EQ(messages(), std::vector<std::u16string> { kDoneText });
    EXPECT_TRUE(fs::exists(device_file(std::string(dtest::kDictionaryFolder) + "/cedict.b5.dat")));
}

TEST_F(InstallerTest, TheCaptionsCloseButtonEndsTheProgram)
{
    RECT r {};
    // The caption is part of the client area, so a client point 8 pixels from the right edge hits
    // its close button.
    GetClientRect(InstallerWindow(), &r);
    // The close button sits at the caption's right end.
    testkit::send_click(InstallerWindow(), r.right - 8, 10);
    EXPECT_EQ(g_exit_code, 0);
}

// Drags a window by its caption bar's title with the stylus; its rectangle after.
RECT drag_by_title(HWND window, int dx, int dy)
{
    // The start is in screen coordinates and the later points are reckoned from it, so the window
    // moving under the stylus does not alter them. For a drag of 1 the halfway move is 1 / 2 = 0,
    // and the second move does it all.
    POINT from = testkit::client_to_screen(window, 100, 10);
    testkit::stylus(host::InputEvent::Kind::PointerDown, from.x, from.y);
    testkit::stylus(host::InputEvent::Kind::PointerMove, from.x + dx / 2, from.y + dy / 2);
    testkit::stylus(host::InputEvent::Kind::PointerMove, from.x + dx, from.y + dy);
    testkit::stylus(host::InputEvent::Kind::PointerUp, from.x + dx, from.y + dy);
    RECT r {};
    GetWindowRect(window, &r);
    return r;
}

// The window moves by as much as its caption is dragged, and never off the screen.
TEST_F(InstallerTest, TheCaptionDragsTheWindowByTheDragAndKeepsItOnTheScreen)
{
    RECT start {};
    GetWindowRect(InstallerWindow(), &start);
    RECT r = drag_by_title(InstallerWindow(), 1, 0);
    EXPECT_EQ(r.left, start.left + 1) << "a 1-pixel drag moves it 1 pixel";
    EXPECT_EQ(r.top, start.top);
    r = drag_by_title(InstallerWindow(), -40, -30);
    EXPECT_EQ(r.left, start.left + 1 - 40);
    EXPECT_EQ(r.top, start.top - 30);
    // Too far in both directions: the window stops with its edges on the screen's, here at 1024
    // and 768 and below at 0 and 0, and keeps its width.
    r = drag_by_title(InstallerWindow(), 900, 900);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
    r = drag_by_title(InstallerWindow(), -2000, -2000);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right - r.left, 440);
}

TEST_F(InstallerTest, TheMessageBoxMovesByItsCaptionAndStaysOnTheScreen)
{
    // Without the seam the library's own box opens instead of the text being recorded.
    SetMessageSeam(nullptr);
    RECT start {}, moved {}, far {};
    bool ran = false;
    // Inside the box's loop, while it waits for its answer.
    testkit::StepScript steps;
    // Posted before the box is shown, since ShowInstallerMessage does not return until it is
    // answered. The rectangles live outside the step because they are checked once the box has
    // gone.
    steps.post([&] {
        ran = true;
        HWND box = MyMessageBoxWindow();
        ASSERT_NE(box, nullptr);
        GetWindowRect(box, &start);
        moved = drag_by_title(box, 1, 2);
        far = drag_by_title(box, 3000, -3000);
        // The box's OK button answers it.
        HWND ok = nullptr;
        // A Win32 callback cannot capture, so the handle comes back through the LPARAM. Each child
        // overwrites it, which leaves the last one.
        EnumChildWindows(box, [](HWND h, LPARAM l) -> BOOL {
            *reinterpret_cast<HWND*>(l) = h;
            return TRUE;
        }, reinterpret_cast<LPARAM>(&ok));
        ASSERT_NE(ok, nullptr);
        SendMessageW(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(ok, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    });
    EXPECT_EQ(ShowInstallerMessage(InstallerWindow(), kDoneText), 2);
    EXPECT_TRUE(ran);
    EXPECT_EQ(moved.left, start.left + 1);
    EXPECT_EQ(moved.top, start.top + 2);
    EXPECT_EQ(far.right, 1024);
    EXPECT_EQ(far.top, 0);
    EXPECT_EQ(far.right - far.left, start.right - start.left);
}

// The library's own box, as the program shows it: while it waits, the
// installer's buttons and its caption's close button take no tap, and keys do
// nothing; a tap on the box's OK answers it.
TEST_F(InstallerTest, WhileItsMessageBoxWaitsTheWindowTakesNoTapOrKey)
{
    SetMessageSeam(nullptr);
    testkit::FileDialogScript dialogs;
    dialogs.choose(u"\\My Documents\\cedict.ZIP");
    testkit::StepScript steps;
    bool inside = false;
    // A std::function, so that the step can post itself again: if it runs before the box is open,
    // it has to try later.
    std::function<void()> step = [&] {
        HWND box = MyMessageBoxWindow();
        if (!box) {
            steps.post(step);
            return;
        }
        inside = true;
        RECT w {};
        GetWindowRect(InstallerWindow(), &w);
        // The caption's close button, and each step button the box leaves in view.
        int tapped = 0;
        for (POINT p : { POINT { w.right - 8, w.top + 10 }, centre_of(InstallerButton(0)), centre_of(InstallerButton(1)),
                 centre_of(InstallerButton(2)), centre_of(InstallerButton(3)) }) {
            // A tap here would land on the box itself and say nothing about the window behind.
            if (GetAncestor(WindowFromPoint(p), GA_ROOT) == box)
                continue;
            testkit::tap(p.x, p.y);
            ++tapped;
        }
        // If the box hid nearly all of the points, the checks below would prove little.
        EXPECT_GE(tapped, 2);
        // Neither key may answer the box or reach the window: the box must still be open and the
        // exit not taken.
        testkit::press_key(VK_ESCAPE);
        testkit::press_key(VK_RETURN);
        EXPECT_EQ(g_exit_code, -1) << "the close button was taken under the box";
        EXPECT_EQ(MyMessageBoxWindow(), box);
        // The box's OK, through the input path.
        HWND ok = nullptr;
        EnumChildWindows(box, [](HWND h, LPARAM l) -> BOOL {
            *reinterpret_cast<HWND*>(l) = h;
            return FALSE;
        }, reinterpret_cast<LPARAM>(&ok));
        ASSERT_TRUE(ok);
        testkit::MessageLog log;
        log.watch("ok", ok);
        RECT r {};
        GetClientRect(ok, &r);
        testkit::tap_window(ok, r.right / 2, r.bottom / 2);
        bool taken = false;
        for (const auto& m : log.messages())
            taken = taken || m.message == WM_LBUTTONUP;
        if (!taken) {
            ADD_FAILURE() << "the box's OK did not take the tap";
            // Answers the box directly once the failure is noted; otherwise the click on Locate
            // that opened it would go on waiting.
            click(RecordFromId<Button>(ok));
        }
    };
    steps.post(step);
    click(InstallerButton(0));
    EXPECT_TRUE(inside);
    EXPECT_EQ(g_exit_code, -1);
    EXPECT_EQ(MyMessageBoxWindow(), nullptr);
    EXPECT_EQ(dialogs.unused(), 0u) << "Locate was not taken again under the box";
}

class HoverTest : public InstallerTest {
protected:
    // A member is built before SetUp runs, so the installer's window and its timers start on this
    // clock.
    testkit::TestClock m_clock;

    POINT centre(int i)
    {
        Button* b = InstallerButton(i);
        return testkit::client_to_screen(b->window, b->width / 2, b->height / 2);
    }
    void move(POINT p) { testkit::stylus(host::InputEvent::Kind::PointerMove, p.x, p.y); }
    HWND tooltip() { return testkit::find_window(u"PopupExplain", nullptr); }
};

TEST_F(HoverTest, RestingOnAButtonShowsItsExplanationAfterASecond)
{
    POINT p = centre(3);
    move(p);
    // State 1 is the hovered look, which comes at once. The tooltip waits about a second, hence
    // none at 900 ms and one at 1100.
    EXPECT_EQ(InstallerButton(3)->state, 1);
    testkit::advance(900);
    EXPECT_EQ(tooltip(), nullptr);
    testkit::advance(200);
    HWND tip = tooltip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(IsWindowVisible(tip));
    RECT r {};
    GetWindowRect(tip, &r);
    // The tooltip lies up and to the left of the pointer when there is room.
    EXPECT_EQ(r.right, p.x) << "the tooltip's right edge is at the pointer";
    EXPECT_EQ(r.bottom, p.y) << "and its bottom edge";

    // Moving more than 5 pixels hides it and starts the wait again; this hover shows it once.
    move({ p.x + 7, p.y });
    testkit::advance(20);
    EXPECT_EQ(tooltip(), nullptr);
    // Longer than the wait, so what keeps the tooltip away is that this hover has shown it
    // already.
    testkit::advance(1200);
    EXPECT_EQ(tooltip(), nullptr);

    // Leaving the button ends the hover.
    RECT b {};
    GetWindowRect(InstallerButton(3)->window, &b);
    move({ b.left - 30, b.top - 30 });
    testkit::advance(20);
    EXPECT_EQ(InstallerButton(3)->state, 0);
    EXPECT_EQ(tooltip(), nullptr);

    move(p);
    testkit::advance(1100);
    EXPECT_NE(tooltip(), nullptr) << "a new hover shows it again";
}

// Locate blinks from the first show, before the pointer has been near it, and
// no button is drawn in its hover look.
TEST_F(HoverTest, LocateBlinksFromTheStartAndNoButtonLooksHovered)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(InstallerButton(i)->state, enabled(i) ? 0 : -1) << i;
    RECT r {};
    GetWindowRect(InstallerButton(0)->window, &r);
    // Counts the pixels of pure blue in the button's rectangle. Samples at 0, 400 and 800 ms must
    // find none, many and none, which takes a full turn of the blinking.
    auto bright = [&] {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += host::Screen::instance().pixel(x, y) == 0x0000FFu;
        return n;
    };
    EXPECT_EQ(bright(), 0);
    testkit::advance(400);
    EXPECT_GT(bright(), 20) << "the caption in bright blue";
    testkit::advance(400);
    EXPECT_EQ(bright(), 0);
}

// A tooltip that reached past the window onto the desktop leaves the screen
// as it was when it goes.
TEST_F(HoverTest, AGoneTooltipLeavesTheScreenAsItWas)
{
    // The installer alone on the desktop, as people have it.
    ShowWindow(testkit::find_window(u"DesktopTestHost", nullptr), SW_HIDE);
    testkit::pump();
    auto& screen = host::Screen::instance();
    // A copy of the whole screen, row after row, taken once the hiding of the host window has been
    // painted. Pixel x, y is at y * width + x.
    std::vector<std::uint32_t> before(screen.pixels(), screen.pixels() + screen.width() * screen.height());
    POINT p = centre(0);
    move(p);
    testkit::advance(1100);
    HWND tip = tooltip();
    ASSERT_NE(tip, nullptr);
    RECT r {}, window {};
    GetWindowRect(tip, &r);
    GetWindowRect(InstallerWindow(), &window);
    // Without this overhang the desktop part of the check would have no pixels to look at.
    ASSERT_LT(r.left, window.left) << "the tooltip reaches onto the desktop";
    EXPECT_NE(screen.pixel(r.left + 2, r.top + 2), before[(r.top + 2) * screen.width() + r.left + 2]);
    move({ p.x, p.y + 200 });
    testkit::advance(20);
    ASSERT_EQ(tooltip(), nullptr);
    testkit::pump();
    // Over the window: as before (Locate itself blinks meanwhile: its face is
    // left out). Over the desktop: the desktop's colour where no window ever was.
    RECT locate {};
    GetWindowRect(InstallerButton(0)->window, &locate);
    // The bottom-right corner lies outside the centred window, so it gives the bare desktop's
    // colour.
    const std::uint32_t desktop = screen.pixel(screen.width() - 1, screen.height() - 1);
    int changed = 0, not_desktop = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (x < window.left)
                not_desktop += screen.pixel(x, y) != desktop;
            else if (!(x >= locate.left && x < locate.right && y >= locate.top && y < locate.bottom))
                changed += screen.pixel(x, y) != before[y * screen.width() + x];
        }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(not_desktop, 0) << "no rectangle of another colour is left on the desktop";
}

// While a dialog is open over the window, resting on a button it covers, or
// on one of the window it holds disabled, shows no tooltip.
TEST_F(HoverTest, NoTooltipOverAnOpenDialog)
{
    POINT p = centre(3);
    move(p);
    // The wait is under way but not over when the dialog opens, so it has to be called off, not
    // merely never begun.
    testkit::advance(300);
    RegisterControlClass(GetAppInstance(), u"CoveringDialog", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        return DefWindowProcW(w, m, wp, lp);
    });
    HWND dialog = CreateWindowExW(0, u"CoveringDialog", u"", WS_POPUP | WS_VISIBLE, p.x - 50, p.y - 50, 100, 100,
        InstallerWindow(), nullptr, GetAppInstance(), nullptr);
    testkit::pump();
    move({ p.x + 1, p.y });
    testkit::advance(2000);
    EXPECT_EQ(tooltip(), nullptr);
    EXPECT_EQ(InstallerButton(3)->state, 0) << "a covered button does not look hovered";
    DestroyWindow(dialog);
    testkit::pump();

    // A modal dialog elsewhere holds the window disabled.
    move(p);
    testkit::advance(300);
    EXPECT_EQ(InstallerButton(3)->state, 1);
    // Disabling the window does what a modal dialog does to its owner. The pointer stays still
    // here, so the hover has to end without a move to tell of it.
    EnableWindow(InstallerWindow(), FALSE);
    testkit::advance(2000);
    EXPECT_EQ(tooltip(), nullptr);
    EXPECT_EQ(InstallerButton(3)->state, 0);
    EnableWindow(InstallerWindow(), TRUE);
}

// A tooltip up when its button is disabled goes with the hover.
TEST_F(HoverTest, DisablingAButtonTakesItsTooltipAway)
{
    move(centre(3));
    testkit::advance(1100);
    ASSERT_NE(tooltip(), nullptr);
    ButtonEnable(InstallerButton(3), 0);
    // Checked with no time passing: the tooltip has to go within ButtonEnable. The 2000 ms after
    // it show that no wait was left running.
    EXPECT_EQ(tooltip(), nullptr);
    testkit::advance(2000);
    EXPECT_EQ(tooltip(), nullptr);
    EXPECT_EQ(InstallerButton(3)->state, -1);
}

TEST_F(HoverTest, ADisabledButtonGetsNoHoverAndNoTooltip)
{
    move(centre(1));
    // Well past the one-second wait. State -1 is the disabled look, which the pointer does not
    // change.
    testkit::advance(1500);
    EXPECT_EQ(InstallerButton(1)->state, -1);
    EXPECT_EQ(tooltip(), nullptr);
}

TEST_F(HoverTest, ATooltipNearTheTopLeftCornerIsPlacedAtThePointer)
{
    Button corner;
    // Destroys the button on the way out of the test, also when an ASSERT returns early.
    struct Destroy {
        Button* b;
        ~Destroy() { ButtonDestroy(b); }
    } destroy { &corner };
    ButtonCreate(&corner, GetMainWindow(), 0, 0, u"Corner", 12, nullptr, nullptr, u"A long explanation of the corner", -1);
    // The installer's window is the owner; this button sits in its top-left corner.
    MoveWindow(InstallerWindow(), 0, 0, 440, 551, TRUE);
    testkit::pump();
    POINT p = testkit::client_to_screen(corner.window, 3, 3);
    move(p);
    testkit::advance(1100);
    HWND tip = tooltip();
    ASSERT_NE(tip, nullptr);
    RECT r {};
    GetWindowRect(tip, &r);
    // Up and to the left would leave the screen from a point so near its corner, so the tooltip
    // opens down and to the right.
    EXPECT_EQ(r.left, p.x);
    EXPECT_EQ(r.top, p.y);
}

// Every pixel of the progress window is its own: nothing of the window
// behind it shows through.
TEST_F(InstallerTest, TheProgressWindowPaintsItsWholeArea)
{
    // The window is painted red directly, outside its own painting, and the progress window, 290
    // by 125 in the middle of 440 by 551, lies wholly over it. Red seen inside its rectangle is
    // therefore the window behind.
    HDC dc = GetDC(InstallerWindow());
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all { 0, 0, 440, 551 };
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(InstallerWindow(), dc);
    ProgressWindow progress;
    ProgressWindowCreate(&progress, InstallerWindow(), u"Converting Dictionary File....", 100);
    ProgressWindowStep(&progress, 30);
    testkit::pump();
    RECT r {};
    GetWindowRect(progress.window, &r);
    // RGB(255, 0, 0) is 0x0000FF as a COLORREF but 0xFF0000 as a screen pixel, where red is the
    // high byte of the three.
    int red_pixels = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            red_pixels += host::Screen::instance().pixel(x, y) == 0xFF0000u;
    EXPECT_EQ(red_pixels, 0);
    ProgressWindowDestroy(&progress);
}

TEST_F(InstallerTest, TheProgressWindowMovesItsBarAndHoldsItsOwner)
{
    ProgressWindow progress;
    ProgressWindowCreate(&progress, InstallerWindow(), u"Converting Dictionary File....", 100);
    EXPECT_FALSE(IsWindowEnabled(InstallerWindow()));
    RECT r {};
    GetWindowRect(progress.window, &r);
    RECT owner {};
    GetWindowRect(InstallerWindow(), &owner);
    EXPECT_EQ(r.right - r.left, 290);
    EXPECT_EQ(r.bottom - r.top, 125);
    EXPECT_EQ(r.left - owner.left, (440 - 290) / 2);
    EXPECT_EQ(r.top - owner.top, (551 - 125) / 2);
    ProgressWindowStep(&progress, 50);
    EXPECT_EQ(SendMessageW(progress.bar, PBM_GETPOS, 0, 0), 50);
    ProgressWindow other;
    ProgressWindowCreate(&other, InstallerWindow(), u"x", 400);
    ProgressWindowStep(&other, 100);
    // The bar runs in percent: 100 of 400 is 25, as 50 of 100 is 50.
    EXPECT_EQ(SendMessageW(other.bar, PBM_GETPOS, 0, 0), 25);
    ProgressWindowDestroy(&other);
    ProgressWindowDestroy(&progress);
    EXPECT_TRUE(IsWindowEnabled(InstallerWindow()));
}

}

namespace {

// Every text of the window fits where it is drawn: the step texts in the
// panel above their buttons, the progress texts in their window.
TEST_F(InstallerTest, TextsFitTheirPlaces)
{
    // The step rectangles count from the panel's top and the button tops from the window's, so 138
    // is added before comparing: step 2 has to end less than 304 - 138 = 166 down the panel.
    const RECT* steps = InstallerStepRects();
    const int panel_top = 138;
    const int buttons[3] = { 304, 390, 476 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(steps[i].right, 380) << "step " << i + 1;
        EXPECT_LE(steps[i].bottom, 419) << "step " << i + 1;
        if (i > 0) {
            EXPECT_LT(panel_top + steps[i].bottom, buttons[i - 1]) << "step " << i + 1 << " ends above its button";
        }
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(InstallerButton(i)->rect.right, 440 - 2) << "button " << i;

    HDC dc = GetDC(InstallerWindow());
    // Widths depend on the font in the DC, so it is selected before measuring. A text starts at 20
    // and has to end before 290 - 2 = 288, so it may be at most 267 wide.
    HFONT font = CreateLibraryFont(12, u"Tahoma", 1);
    HGDIOBJ old = SelectObject(dc, font);
    for (const WCHAR* text : { u"Converting Dictionary File....", u"Transfering dictionary file...." })
        EXPECT_LT(20 + TextWidth(dc, text), 290 - 2) << platform::to_host_utf8(text);
    // The old font goes back first, because one still selected in a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(InstallerWindow(), dc);
}

}
