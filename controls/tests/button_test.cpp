// The push button: size from its caption, pointer and key sessions against
// the callbacks, focus passing, and the character trainer's blink and hold.
#include "controls/Button.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/host/Input.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The callbacks are plain functions without a context argument, so they record into this file-wide
// list. SetUp empties it, and tests that run several sessions clear it between them.
std::vector<std::string> g_calls;
void on_press() { g_calls.push_back("press"); }
void on_release() { g_calls.push_back("release"); }

class ButtonTest : public ctest::ControlsTest {
protected:
    void SetUp() override
    {
        ctest::ControlsTest::SetUp();
        g_calls.clear();
    }
    void TearDown() override
    {
        // The buttons go before the base class takes down the rest. ButtonDestroy comes before
        // delete because the button's window holds the record's address as its identifier.
        for (Button* b : m_made) {
            ButtonDestroy(b);
            delete b;
        }
        ctest::ControlsTest::TearDown();
    }
    // Makes a button with both callbacks and lets it paint. The record lives on the heap so that
    // its address stays fixed while the window refers to it; m_made owns it until TearDown. The
    // desktop build's ButtonCreate has no extra argument, so the value is dropped there.
    Button* make(const WCHAR* caption, int x = 10, int y = 10, int extra = 0)
    {
        auto* b = new Button;
#if CONTROLS_DESKTOP
        (void)extra;
        ButtonCreate(b, window(), x, y, caption, 11, on_press, on_release, nullptr, 5);
#else
        ButtonCreate(b, window(), x, y, caption, 11, on_press, on_release, nullptr, 5, extra);
#endif
        m_made.push_back(b);
        testkit::pump();
        return b;
    }
    int caption_extent(const WCHAR* caption)
    {
        // Measures with the same size, face and weight the test expects of the button. The stock
        // font is selected back before DeleteObject, since a font still selected into a device
        // context must not be deleted.
        HDC dc = GetDC(window());
        HFONT font = CreateLibraryFont(11, u"Tahoma", 1);
        SelectObject(dc, font);
        int w = TextWidth(dc, caption);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        ReleaseDC(window(), dc);
        return w;
    }
    std::vector<Button*> m_made;
};

TEST_F(ButtonTest, WidthIsTheCaptionExtentPlus28AndTheHeightTheBuilds)
{
    Button* b = make(u" OK ");
    // The 28 pixels are what the button adds around its text: a caption measuring 30 gives a
    // button 58 wide.
    EXPECT_EQ(b->width, caption_extent(u" OK ") + 28);
    EXPECT_EQ(b->height, CONTROLS_DESKTOP ? 24 : 22);
    RECT r {};
    GetWindowRect(b->window, &r);
    EXPECT_EQ(r.right - r.left, b->width);
    EXPECT_EQ(r.bottom - r.top, b->height);
    EXPECT_EQ(reinterpret_cast<Button*>(GetWindowLongW(b->window, GWL_ID)), b) << "the record is the identifier";
    EXPECT_EQ(b->state, CONTROLS_DESKTOP ? 0 : 1) << "the desktop build's state 1 is its hover look";
#if !CONTROLS_DESKTOP
    // An extra of 1 makes the same caption's button 11 pixels wider; it stands at y 40, below the
    // first.
    Button* wide = make(u" OK ", 10, 40, 1);
    EXPECT_EQ(wide->width, b->width + 11);
#endif
}

#if !CONTROLS_DESKTOP
TEST_F(ButtonTest, PointerSessionsFireTheirCallbacks)
{
    struct Step {
        enum { Down, Move, Up, Enter } what;
        int x, y;
    };
    // Each case lists the pointer or key steps, the callbacks they must cause and the state left
    // behind: 2 is pressed, 1 released, 0 at rest. Dragging to x 200 ends the press without a
    // release call, while Enter calls release without a press and leaves state 0.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> calls;
        int state;
    } cases[] = {
        { "press and release", { { Step::Down, 5, 5 }, { Step::Up, 5, 5 } }, { "press", "release" }, 1 },
        { "drag off then release", { { Step::Down, 5, 5 }, { Step::Move, 200, 5 } }, { "press" }, 1 },
        { "move inside keeps the press", { { Step::Down, 5, 5 }, { Step::Move, 6, 6 } }, { "press" }, 2 },
        { "Enter", { { Step::Enter, 0, 0 } }, { "release" }, 0 },
    };
    for (const auto& c : cases) {
        g_calls.clear();
        // Every case gets a new button at the same place. The older ones stay until TearDown but
        // do not disturb it, because the steps name the window they are meant for.
        Button* b = make(u"Go");
        for (const auto& s : c.steps) {
            if (s.what == Step::Down)
                testkit::send_down(b->window, s.x, s.y);
            else if (s.what == Step::Move)
                testkit::send_move(b->window, s.x, s.y);
            else if (s.what == Step::Up)
                testkit::send_up(b->window, s.x, s.y);
            else
                testkit::send_key_down(b->window, VK_RETURN);
        }
        EXPECT_EQ(g_calls, c.calls) << c.name;
        EXPECT_EQ(b->state, c.state) << c.name;
        // The capture belongs to the button exactly while it is pressed. A press dragged off must
        // have given it up, or later pointer messages would still go to the button.
        EXPECT_EQ(GetCapture(), c.state == 2 ? b->window : nullptr) << c.name;
        // The case that moves inside ends with the button still pressed, so its capture is dropped
        // here before the next case starts.
        ReleaseCapture();
    }
}

TEST_F(ButtonTest, AReleaseAfterDraggingOffReachesTheParentNotTheButton)
{
    Button* b = make(u"Go", 20, 20);
    // Each event reaches the queue after the one before it was handled, as a hand's would.
    testkit::stylus(host::InputEvent::Kind::PointerDown, 25, 25);
    // This move leaves the button and ends the press, so the following move and the lift at
    // 200,200 find no capture and go to the window under the pointer.
    testkit::stylus(host::InputEvent::Kind::PointerMove, 100, 100);
    testkit::stylus(host::InputEvent::Kind::PointerMove, 200, 200);
    testkit::stylus(host::InputEvent::Kind::PointerUp, 200, 200);
    EXPECT_EQ(g_calls, (std::vector<std::string> { "press" }));
    EXPECT_EQ(b->state, 1);
    // A full tap afterwards adds both calls, which shows that the broken-off press left nothing
    // behind that blocks the next one.
    testkit::tap(25, 25);
    EXPECT_EQ(g_calls, (std::vector<std::string> { "press", "press", "release" }));
}

TEST_F(ButtonTest, DisabledInactiveOrHeldButtonsIgnoreThePointer)
{
    // The three rounds take one way each of refusing input: 0 disables through the library, 1
    // clears the active field, 2 sets the held field. The fields are written directly, so the test
    // covers the pointer handling and not the functions that normally set them.
    for (int which = 0; which < 3; ++which) {
        g_calls.clear();
        Button* b = make(u"Go");
        if (which == 0)
            ButtonEnable(b, 0);
        else if (which == 1)
            b->active = 0;
        else
            b->held = 1;
        testkit::send_down(b->window, 5, 5);
        EXPECT_TRUE(g_calls.empty()) << which;
        EXPECT_EQ(GetCapture(), nullptr);
        // The three kinds of button rest in different states, so the check is merely that none of
        // them became pressed.
        EXPECT_NE(b->state, 2);
    }
}

TEST_F(ButtonTest, FocusMovesOnFromADisabledButtonToItsNeighbour)
{
    Button* a = make(u"A", 10, 10);
    Button* b = make(u"B", 10, 40);
    Button* c = make(u"C", 10, 70);
    // The buttons stand in the order a, b, c, and b gets c as its first neighbour and a as its
    // second. Focus given to the disabled b must then land on c.
    ButtonSetNeighbours(b, c->window, a->window);
    ButtonSetFocus(a);
    EXPECT_EQ(a->focused, 1);
    ButtonEnable(b, 0);
    EXPECT_EQ(b->state, -1);
    ButtonSetFocus(b);
    EXPECT_EQ(GetFocus(), c->window);
    // Focus passes through b, yet a must lose its mark and c gain it, so that two buttons are not
    // drawn focused together.
    EXPECT_EQ(a->focused, 0);
    EXPECT_EQ(c->focused, 1);
    ButtonEnable(b, 1);
    // Enabling brings the state from -1 to 0, not to the 1 a new button starts with on these
    // builds.
    EXPECT_EQ(b->state, 0);
}
#endif

#if CONTROLS_HANZI
TEST_F(ButtonTest, BlinkingTogglesOnlyInRestingStatesAndAReleaseEndsIt)
{
    // Time stands still under this clock until advance is called, so the phases can be checked at
    // exact moments.
    testkit::TestClock clock;
    Button* b = make(u"Next");
    ButtonEnable(b, 1);
    ButtonSetBlink(b, 1);
    EXPECT_EQ(GetFocus(), b->window);
    EXPECT_EQ(b->blinkPhase, 1);
    // The phase changes every 400 ms between 1 and 2. The picture is taken in phase 2, and its
    // bottom edge of 32 is the top at 10 plus the height of 22.
    testkit::advance(400);
    EXPECT_EQ(b->blinkPhase, 2);
    ctest::expect_picture("button-blink", { 10, 10, 10 + b->width, 32 });
    testkit::advance(400);
    EXPECT_EQ(b->blinkPhase, 1);
    testkit::send_down(b->window, 3, 3);
    // A whole interval passes while the button is down. The phase must hold, since the pressed
    // look takes the place of the blink.
    testkit::advance(400);
    EXPECT_EQ(b->blinkPhase, 1) << "pressed: the phase stays";
    testkit::send_up(b->window, 3, 3);
    EXPECT_EQ(b->blinkPhase, 0);
    // Three more intervals pass without a change, so the release stopped the blinking for good and
    // did not just reset the phase.
    testkit::advance(1200);
    EXPECT_EQ(b->blinkPhase, 0);
}

TEST_F(ButtonTest, HeldPressedForATimeThenBack)
{
    testkit::TestClock clock;
    Button* b = make(u"Hold");
    ButtonHoldPressed(b, 500);
    EXPECT_EQ(b->state, 2);
    // A complete press and lift during the hold must neither call back nor end the hold early.
    testkit::send_down(b->window, 3, 3);
    testkit::send_up(b->window, 3, 3);
    EXPECT_TRUE(g_calls.empty()) << "a held button ignores the pointer";
    // Stops one millisecond short of the 500 asked for, then takes the last one, so both a hold
    // that ends early and one that ends late are caught.
    testkit::advance(499);
    EXPECT_EQ(b->held, 1);
    testkit::advance(1);
    EXPECT_EQ(b->held, 0);
    EXPECT_EQ(b->state, 0);
    // A time of -1 holds without an end: 5000 ms later the button is still held, and it takes a
    // call with 0 to let it go.
    ButtonHoldPressed(b, -1);
    testkit::advance(5000);
    EXPECT_EQ(b->held, 1);
    ButtonHoldPressed(b, 0);
    EXPECT_EQ(b->state, 0);
}
#endif

#if CONTROLS_DESKTOP
TEST_F(ButtonTest, DesktopPressAndEnterBothRelease)
{
    Button* b = make(u"Go");
    testkit::send_down(b->window, 5, 5);
    EXPECT_EQ(GetCapture(), nullptr) << "no capture in the desktop build";
    testkit::send_up(b->window, 5, 5);
    // Enter adds a release with no press before it, hence one press and two releases in the list.
    testkit::send_key_down(b->window, VK_RETURN);
    EXPECT_EQ(g_calls, (std::vector<std::string> { "press", "release", "release" }));
    EXPECT_EQ(b->state, 0) << "released with the pointer elsewhere: not drawn hovered";
    ButtonEnable(b, 0);
    testkit::send_down(b->window, 5, 5);
    testkit::send_key_down(b->window, VK_RETURN);
    // Neither the press nor Enter on the disabled button adds a call, so the count stays at 3.
    EXPECT_EQ(g_calls.size(), 3u);
}
#endif

#if CONTROLS_DESKTOP
// A button made to blink blinks from its first show, before any pointer has
// been near it, and only the button under the pointer looks hovered.
TEST_F(ButtonTest, DesktopBlinksFromItsFirstShowAndLooksHoveredOnlyUnderThePointer)
{
    testkit::TestClock clock;
    Button* blinking = make(u" Locate ", 10, 10);
    Button* other = make(u" Exit ", 10, 60);
    // No pointer event has come yet, so a blink that needed a hover to start would leave the phase
    // unchanged below.
    ButtonSetBlink(blinking, 1);
    EXPECT_EQ(blinking->state, 0);
    EXPECT_EQ(other->state, 0);
    testkit::advance(400);
    EXPECT_EQ(blinking->blinkPhase, 2);
    ctest::expect_picture("button-blink", { 10, 10, 10 + blinking->width, 10 + blinking->height });
    testkit::advance(400);
    EXPECT_EQ(blinking->blinkPhase, 1);

    // The stylus works in screen coordinates, so the point inside the button is converted first.
    // The event then goes through the normal input path instead of straight to one window.
    POINT over = testkit::client_to_screen(other->window, 5, 5);
    testkit::stylus(host::InputEvent::Kind::PointerMove, over.x, over.y);
    EXPECT_EQ(other->state, 1);
    EXPECT_EQ(blinking->state, 0);
    POINT away = testkit::client_to_screen(window(), 200, 200);
    testkit::stylus(host::InputEvent::Kind::PointerMove, away.x, away.y);
    // The end of the hover is noticed with a little delay, so the clock moves on before the state
    // is checked.
    testkit::advance(20);
    EXPECT_EQ(other->state, 0) << "the hover ends when the pointer leaves";
}

// Disabling a hovered button ends its hover: no tooltip comes later.
TEST_F(ButtonTest, DesktopDisablingAHoveredButtonEndsItsHover)
{
    testkit::TestClock clock;
    // Created by hand because make passes no tooltip text. Adding it to m_made leaves the clean-up
    // to TearDown as usual.
    auto* b = new Button;
    ButtonCreate(b, window(), 10, 10, u" Locate ", 11, nullptr, on_release, u"Click to locate it.", 0);
    m_made.push_back(b);
    testkit::pump();
    POINT over = testkit::client_to_screen(b->window, 5, 5);
    testkit::stylus(host::InputEvent::Kind::PointerMove, over.x, over.y);
    EXPECT_EQ(b->state, 1);
    // The button is disabled in the middle of a hover, 300 ms in. A tooltip timer still running
    // would have the next 2000 ms to fire.
    testkit::advance(300);
    ButtonEnable(b, 0);
    testkit::advance(2000);
    EXPECT_EQ(b->tooltipWindow, nullptr);
    // The record's handle alone could be null while a popup stays on the screen, so the window is
    // also looked for by its class.
    EXPECT_EQ(testkit::find_window(u"PopupExplain", nullptr), nullptr);
    EXPECT_EQ(b->state, -1);
}
#endif

// One column of buttons, 30 pixels apart so that neither build's height makes them overlap. Most
// states are written straight into the record, which draws nothing by itself, so ButtonRepaint
// follows each change.
TEST_F(ButtonTest, FacesInEveryState)
{
    Button* normal = make(u" Normal ", 10, 10);
    Button* released = make(u" Released ", 10, 40);
    Button* pressed = make(u" Pressed ", 10, 70);
    Button* disabled = make(u" Disabled ", 10, 100);
    Button* inactive = make(u" Inactive ", 10, 130);
    Button* alternate = make(u" Alternate ", 10, 160);
    // A new button starts in state 1 on the device builds; enabling it brings it to 0, so that the
    // first face differs from the released one.
    ButtonEnable(normal, 1);
    pressed->state = 2;
    ButtonRepaint(pressed);
    ButtonEnable(disabled, 0);
    inactive->active = 0;
    ButtonRepaint(inactive);
    alternate->alternateFace = 1;
    ButtonRepaint(alternate);
    // Released on the device builds, hovered on the desktop's.
    released->state = 1;
    ButtonRepaint(released);
    ctest::expect_picture("buttons", { 0, 0, 120, 195 });
}

TEST_F(ButtonTest, DestroyToleratesNullAndHalfMadeRecords)
{
    ButtonDestroy(nullptr);
    // All fields are zero, as in a record whose creation was not started, so ButtonDestroy has no
    // window or other handle to work with.
    Button b {};
    ButtonDestroy(&b);
    Button orphan {};
#if CONTROLS_DESKTOP
    // The parent handle is no real window, so creating the child fails. The record must end with a
    // null window, and the enabling and destroying below must cope with that.
    ButtonCreate(&orphan, reinterpret_cast<HWND>(0x1234), 0, 0, u"x", 11, nullptr, nullptr, nullptr, 0);
#else
    ButtonCreate(&orphan, reinterpret_cast<HWND>(0x1234), 0, 0, u"x", 11, nullptr, nullptr, nullptr, 0, 0);
#endif
    EXPECT_EQ(orphan.window, nullptr) << "no parent, no window";
    ButtonEnable(&orphan, 0);
    ButtonDestroy(&orphan);
}

}
