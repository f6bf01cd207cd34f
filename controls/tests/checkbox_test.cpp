// Check box and radio button: layout from the caption, pointer sessions
// against the callback, locked and inactive looks.
#include "controls/CheckBox.h"
#include "controls/RadioButton.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/host/Input.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if !CONTROLS_DESKTOP

namespace {

// Pairs of context and checked, in the callback's argument order. The callback is a plain
// function, so the list is file-wide and is emptied in SetUp.
std::vector<std::pair<int, int>> g_checks;
void on_check(int context, int checked) { g_checks.emplace_back(context, checked); }

class CheckBoxTest : public ctest::ControlsTest {
protected:
    void SetUp() override
    {
        ctest::ControlsTest::SetUp();
        g_checks.clear();
    }
    void TearDown() override
    {
        // CheckBoxDestroy runs while the record is still valid, since the window keeps a pointer
        // to it; the memory is freed afterwards.
        for (CheckBox* c : m_made) {
            CheckBoxDestroy(c);
            delete c;
        }
        ctest::ControlsTest::TearDown();
    }
    // Makes a box on the host window with no background to copy and with 9 as the context its
    // reports carry. A max_width of -1 sets no limit. The record stays at one heap address and
    // belongs to m_made.
    CheckBox* make(const WCHAR* caption, int x, int y, int max_width = -1, int checked = 0, int line_phase = 0)
    {
        auto* c = new CheckBox;
        CheckBoxCreate(c, window(), nullptr, caption, x, y, max_width, line_phase, checked, on_check, 9);
        m_made.push_back(c);
        testkit::pump();
        return c;
    }
    // Width of the first n characters, or of the whole text for -1, in the font the captions are
    // expected to use. The stock font goes back into the device context before the font is
    // deleted.
    int extent(const WCHAR* text, int px, int n = -1)
    {
        HDC dc = GetDC(window());
        HFONT font = CreateLibraryFont(px, u"Arial", 0);
        SelectObject(dc, font);
        int w = TextWidth(dc, text, n);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        ReleaseDC(window(), dc);
        return w;
    }
    std::vector<CheckBox*> m_made;
};

TEST_F(CheckBoxTest, LayoutFromTheCaption)
{
    const WCHAR* caption = u"Show the meaning first";
    int w = extent(caption, 12);
    // A caption adds 22 pixels to its text width, and a box without one is 14 by 14. With w at
    // 130, a limit of 170 leaves the width at 152 on one line, while 151 cuts it to 151, still on
    // one line. In the wrapping case wrap is 16, the index of the space after "Show the meaning",
    // and the height grows from 16 to 30. A text without spaces gets the second line's height but
    // keeps wrap at 0.
    struct Case {
        const char* name;
        const WCHAR* caption;
        int max_width;
        int width, height, wrap;
    } cases[] = {
        { "no caption", nullptr, -1, 14, 14, 0 },
        { "one line", caption, -1, w + 22, 16, 0 },
        { "narrower than the maximum", caption, w + 40, w + 22, 16, 0 },
        { "slightly wider, every prefix fits", caption, w + 21, w + 21, 16, 0 },
        { "wraps at the last space that fits", caption, extent(u"Show the meaning", 12) + 22, extent(u"Show the meaning", 12) + 22, 30, 16 },
        { "no spaces", u"Supercalifragilistic", 40, 40, 30, 0 },
    };
    // Each box starts 34 pixels below the last, enough to clear the tallest at 30.
    int y = 0;
    for (const auto& c : cases) {
        CheckBox* box = make(c.caption, 0, y, c.max_width);
        EXPECT_EQ(box->width, c.width) << c.name;
        EXPECT_EQ(box->height, c.height) << c.name;
        EXPECT_EQ(box->wrapIndex, c.wrap) << c.name;
        RECT r {};
        // The real window is measured as well, since the record could hold the right numbers while
        // the window was created with others.
        GetWindowRect(box->window, &r);
        EXPECT_EQ(r.right - r.left, c.width) << c.name;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.name;
        EXPECT_EQ(reinterpret_cast<CheckBox*>(GetWindowLongW(box->window, GWL_USERDATA)), box);
        y += 34;
    }
}

TEST_F(CheckBoxTest, PointerSessionsToggleAndReport)
{
    CheckBox* c = make(u"Tick", 10, 10);
    // The states run 0 unchecked, 1 unchecked and pressed, 2 checked, 3 checked and pressed. Two
    // taps go once round, and the box reports on the lifts, so four steps give two reports.
    struct Step {
        bool down;
        int state;
    } steps[] = { { true, 1 }, { false, 2 }, { true, 3 }, { false, 0 } };
    for (const auto& s : steps) {
        s.down ? testkit::send_down(c->window, 3, 3) : testkit::send_up(c->window, 3, 3);
        EXPECT_EQ(c->state, s.state);
    }
    EXPECT_EQ(g_checks, (std::vector<std::pair<int, int>> { { 9, 1 }, { 9, 0 } }));
    EXPECT_EQ(GetFocus(), c->window);
    g_checks.clear();
    testkit::send_up(c->window, 3, 3);
    EXPECT_EQ(c->state, 2) << "a pointer-up without a pointer-down checks it";
    EXPECT_EQ(g_checks, (std::vector<std::pair<int, int>> { { 9, 1 } }));
    g_checks.clear();
    // The field is set after the box is checked, so the test also shows that a locked box keeps
    // its tick: state 2 stays through a full tap.
    c->locked = 1;
    testkit::send_down(c->window, 3, 3);
    testkit::send_up(c->window, 3, 3);
    EXPECT_EQ(c->state, 2);
    EXPECT_TRUE(g_checks.empty()) << "locked ignores taps";
}

// A press dragged off the box ends untoggled, drawn as it was, and the next
// tap toggles as any tap does.
TEST_F(CheckBoxTest, APressDraggedOffTheBoxIsTakenBack)
{
    for (int checked = 0; checked < 2; ++checked) {
        g_checks.clear();
        // The second round's box stands 30 pixels lower. The stylus finds its window by screen
        // position, so it must not lie over the first round's box.
        CheckBox* c = make(u"Tick", 10, 10 + 30 * checked, -1, checked);
        // Pressing adds 1 to the resting state, 0 to 1 or 2 to 3, and taking the press back must
        // return to this value.
        const int rest = checked ? 2 : 0;
        POINT inside = testkit::client_to_screen(c->window, 3, 3);
        testkit::stylus(host::InputEvent::Kind::PointerDown, inside.x, inside.y);
        EXPECT_EQ(c->state, rest + 1);
        // The state is checked right after the move, before the lift, because the box must already
        // look untouched while the pointer is still down outside it.
        testkit::stylus(host::InputEvent::Kind::PointerMove, inside.x + 150, inside.y + 60);
        EXPECT_EQ(c->state, rest) << "drawn as before the press";
        testkit::stylus(host::InputEvent::Kind::PointerUp, inside.x + 150, inside.y + 60);
        EXPECT_EQ(c->state, rest);
        EXPECT_TRUE(g_checks.empty()) << "no toggle, no report";
        EXPECT_EQ(GetCapture(), nullptr);
        // A tap after the broken-off press toggles once and reports once, so no half-finished
        // press is left over to swallow or double it.
        testkit::tap(inside.x, inside.y);
        EXPECT_EQ(c->state, checked ? 0 : 2);
        EXPECT_EQ(g_checks, (std::vector<std::pair<int, int>> { { 9, checked ? 0 : 1 } }));
    }
    // Released outside without moving first: also taken back.
    g_checks.clear();
    CheckBox* c = make(u"Tock", 10, 80);
    testkit::send_down(c->window, 3, 3);
    // The lift is sent to the box itself with a point far to its right. No move came before it, so
    // the box has to judge by the lift's own position.
    testkit::send_up(c->window, 200, 3);
    EXPECT_EQ(c->state, 0);
    EXPECT_TRUE(g_checks.empty());
}

TEST_F(CheckBoxTest, LooksInEveryState)
{
    make(u"Unchecked", 10, 10);
    make(u"Checked", 10, 30, -1, 1);
    CheckBox* pressed = make(u"Pressed", 10, 50);
    // No lift follows, so the box stays in its pressed state for the picture.
    testkit::send_down(pressed->window, 3, 3);
    CheckBox* hover = make(u"Hover", 10, 70, -1, 1);
    // Fields such as this one are written directly and cause no repaint, which is why every box is
    // invalidated before the picture is taken.
    hover->hover = 1;
    CheckBox* locked = make(u"Locked", 10, 90, -1, 1);
    locked->locked = 1;
    CheckBox* inactive = make(u"Inactive", 10, 110, -1, 1);
    inactive->inactive = 1;
    // The limit of 120 makes this caption wrap, so the picture also covers a box with two lines,
    // together with line phase 1.
    make(u"Do not show this warning again.", 10, 130, 120, 0, 1);
    for (CheckBox* c : m_made)
        InvalidateRect(c->window, nullptr, FALSE);
    ctest::expect_picture("checkboxes", { 0, 0, 140, 165 });
}

TEST_F(CheckBoxTest, ABackgroundCopyAndLinePhase)
{
    HDC dc = GetDC(window());
    // Colours a patch from 100,200 to 139,239, so that a box at 110,210 lies wholly on it and any
    // copied pixel can be told from the white around it.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            SetPixel(dc, 100 + x, 200 + y, RGB(255, 230, 200));
    ReleaseDC(window(), dc);
    // The host window covers the screen from 0,0, so the box's position means the same place in
    // this device context as in its parent.
    HDC screen = GetDC(nullptr);
    auto* c = new CheckBox;
    CheckBoxCreate(c, window(), screen, nullptr, 110, 210, -1, 0, 0, on_check, 0);
    // The device context is given back before the box has painted, so the background must have
    // been copied during creation.
    ReleaseDC(nullptr, screen);
    m_made.push_back(c);
    // The second box has no source to copy from and draws its own ruled background. It starts at y
    // 210, so with phase 1 the line falls on 211 and row 210 stays white.
    make(nullptr, 150, 210, -1, 0, 1);
    testkit::pump();
    EXPECT_EQ(ctest::pixel(110, 210), RGB(255, 230, 200)) << "the copied background shows at the corner";
    EXPECT_EQ(ctest::pixel(150, 211), RGB(0xdc, 0xdc, 0xdc)) << "line phase 1: lines at y 1, 3, ...";
    EXPECT_EQ(ctest::pixel(150, 210), RGB(255, 255, 255));
}

TEST_F(CheckBoxTest, DestroyToleratesNullAndHalfMadeRecords)
{
    CheckBoxDestroy(nullptr);
    // A zeroed record stands for a box that was not created; destroying it must do nothing harmful
    // with its null handles.
    CheckBox empty {};
    CheckBoxDestroy(&empty);
}

#if CONTROLS_HANZI
// Here the pair is checked first and context second, the reverse of the check box's list, because
// the radio button's callback passes them that way round.
std::vector<std::pair<int, int>> g_radio;
void on_radio(int checked, int context) { g_radio.emplace_back(checked, context); }

TEST_F(CheckBoxTest, RadioButtonsCheckOnceAndLeaveUncheckingToTheOwner)
{
    g_radio.clear();
    // These records are locals and not in m_made, so the test destroys them itself before they go
    // out of scope.
    RadioButton a, b;
    RadioButtonCreate(&a, window(), nullptr, u"Meaning", 10, 10, -1, 1, 1, on_radio, 1);
    RadioButtonCreate(&b, window(), nullptr, u"Pinyin", 10, 30, -1, 0, 0, on_radio, 2);
    testkit::pump();
    EXPECT_EQ(a.height, 14);
    testkit::send_down(a.window, 3, 3);
    EXPECT_EQ(a.state, 3) << "pressed while checked";
    testkit::send_up(a.window, 3, 3);
    EXPECT_EQ(a.state, 2) << "and checked again when lifted";
    testkit::tap_window(a.window, 3, 3);
    EXPECT_EQ(a.state, 2) << "a second tap leaves it checked";
    EXPECT_TRUE(g_radio.empty()) << "tapping a checked radio button calls nothing";
    testkit::send_down(b.window, 3, 3);
    testkit::send_up(b.window, 3, 3);
    // The value 1 with context 2 says that b was checked. No report comes for a, since taking its
    // mark away is left to the owner, done here with RadioButtonSetChecked.
    EXPECT_EQ(g_radio, (std::vector<std::pair<int, int>> { { 1, 2 } }));
    // A press on an unchecked one dragged off it is taken back.
    POINT on_a = testkit::client_to_screen(a.window, 3, 3);
    // Puts b back to unchecked for the drag. The list is cleared afterwards so that it holds only
    // what the pointer causes.
    RadioButtonSetChecked(&b, 0);
    g_radio.clear();
    // b stands 20 pixels below a at the same x, so a's point moved down by 20 lands on the same
    // spot inside b.
    testkit::stylus(host::InputEvent::Kind::PointerDown, on_a.x, on_a.y + 20);
    EXPECT_EQ(b.state, 1);
    testkit::stylus(host::InputEvent::Kind::PointerMove, on_a.x + 150, on_a.y + 100);
    testkit::stylus(host::InputEvent::Kind::PointerUp, on_a.x + 150, on_a.y + 100);
    EXPECT_EQ(b.state, 0);
    EXPECT_TRUE(g_radio.empty());
    // After the press was taken back, an ordinary tap must still check b and report it once.
    testkit::tap(on_a.x, on_a.y + 20);
    EXPECT_EQ(b.state, 2);
    EXPECT_EQ(g_radio, (std::vector<std::pair<int, int>> { { 1, 2 } }));
    RadioButtonSetChecked(&a, 0);
    EXPECT_EQ(a.state, 0);
    EXPECT_EQ(ctest::pixel(60, 30), RGB(255, 255, 255)) << "line flag 0 is plain white";
    ctest::expect_picture("radiobuttons", { 0, 0, 100, 50 });
    RadioButtonDestroy(&a);
    RadioButtonDestroy(&b);
    RadioButtonDestroy(nullptr);
}
#endif

}

#endif
