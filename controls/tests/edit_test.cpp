// The edit frame and the large-text panel.
#include "controls/MyEdit.h"
#include "controls/UnicodeDisplay.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/testkit/ui.h"
#include "platform/user/controls/edit.h"

#include <gtest/gtest.h>

#include <vector>

#if !CONTROLS_DESKTOP

namespace {

// Checks the edit frame by its geometry and by the lengths and Enter presses it reports, and the
// large-text panel by its picture and the position of its glyphs. The edit's callbacks write to
// two globals, which the fixture resets before a test. Text reaches the edit by message, by typed
// keys and through MyEditSetText, and the last reported length is compared after these. The panel
// tests need no log: they paint, pump and read pixels back.
std::vector<int> g_lengths;
int g_enters;
void on_change(std::int32_t* length) { g_lengths.push_back(*length); }
void on_enter() { ++g_enters; }

class EditTest : public ctest::ControlsTest {
protected:
    void SetUp() override
    {
        ctest::ControlsTest::SetUp();
        g_lengths.clear();
        g_enters = 0;
    }
};

TEST_F(EditTest, FrameSizeFontAndReports)
{
    MyEdit e;
    MyEditCreate(&e, window(), 10, 10, 150, 0, 12, 0, 0, on_change);
    e.enterCallback = on_enter;
    EXPECT_EQ(e.height, 20) << "font px + 8";
    LOGFONTW f {};
    GetObjectW(e.font, sizeof f, &f);
    // A negative lfHeight asks for a character height rather than a cell height. Size 12 is below
    // 15, so it becomes 14, while the frame's height still follows from the 12 passed in.
    EXPECT_EQ(f.lfHeight, -14) << "below 15 pixels the font is 2 larger";
    RECT r {};
    GetWindowRect(e.edit, &r);
    // The inner edit sits 1 pixel in from the left and 2 from the top. It is 3 narrower than the
    // frame's 150 and 4 lower than its 20.
    EXPECT_EQ(r.left, 11);
    EXPECT_EQ(r.top, 12);
    EXPECT_EQ(r.right - r.left, 147);
    EXPECT_EQ(r.bottom - r.top, 16);

    WCHAR buffer[256];
    // The filler shows that MyEditGetText really writes the terminator and does not just leave the
    // buffer alone.
    buffer[0] = u'x';
    MyEditGetText(&e, buffer);
    EXPECT_EQ(buffer[0], 0) << "nothing reported yet: empty";

    SendMessageW(e.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"abc"));
    // Emptied after the text is set, so that the entry found next is due to the focus change.
    g_lengths.clear();
    MyEditSetFocus(&e);
    testkit::pump();
    ASSERT_FALSE(g_lengths.empty()) << "focusing reports the length";
    EXPECT_EQ(g_lengths.back(), 3);
    testkit::type_text(u"de");
    EXPECT_EQ(g_lengths.back(), 5);
    MyEditGetText(&e, buffer);
    EXPECT_EQ(std::u16string(buffer).size(), 5u);
    testkit::press_key(VK_RETURN);
    // Enter is sent both as a key press and as a bare character 13. The count may depend on how
    // many of these reach the callback, so at least one is asked for.
    SendMessageW(e.edit, WM_CHAR, 13, 0);
    EXPECT_GE(g_enters, 1);
    MyEditSetText(&e, u"\u4e2d\u6587");
    testkit::pump();
    // The length counts characters, not bytes: two ideographs report 2.
    EXPECT_EQ(g_lengths.back(), 2);
    // Without the focus: no blinking caret in the picture.
    SetFocus(window());
    ctest::expect_picture("edit", { 0, 0, 170, 40 });
    MyEditDestroy(&e);
    MyEditDestroy(nullptr);
}

class DisplayTest : public ctest::ControlsTest { };

// The text's top row of blue pixels and its leftmost column in the panel.
[[maybe_unused]] POINT text_origin(RECT panel)
{
    // -1 means not found and also keeps the outer loops running, as each break leaves just the
    // inner loop. The topmost and the leftmost blue pixel may be different ones, hence two scans.
    // Both skip 2 pixels at the panel's edges, and the result is relative to the panel.
    POINT p { -1, -1 };
    for (int y = panel.top + 2; y < panel.bottom - 2 && p.y < 0; ++y)
        for (int x = panel.left + 2; x < panel.right - 2; ++x)
            if (ctest::pixel(x, y) == kBlue) {
                p.y = y - panel.top;
                break;
            }
    for (int x = panel.left + 2; x < panel.right - 2 && p.x < 0; ++x)
        for (int y = panel.top + 2; y < panel.bottom - 2; ++y)
            if (ctest::pixel(x, y) == kBlue) {
                p.x = x - panel.left;
                break;
            }
    return p;
}

TEST_F(DisplayTest, TextIsAsLargeAsThePanelAllows)
{
    UnicodeDisplay big, wide, wrapped, empty;
    UnicodeDisplayCreate(&big, window(), 10, 10, 100, 60, u"\u5b57", 1, 0, 10);
#if CONTROLS_VOCAB
    const WCHAR* shrinks = u"\u4e2d\u6587\u5b57";
    const WCHAR* wraps = u"\u4e2d\u6587\u5b57\u5e55\u4e2d\u6587";
#else
    // The character trainer's panel draws one line whatever its width: it shows single characters.
    const WCHAR* shrinks = u"\u4e2d";
    const WCHAR* wraps = u"\u6587";
#endif
    UnicodeDisplayCreate(&wide, window(), 120, 10, 110, 60, shrinks, 1, 0, 10);
    UnicodeDisplayCreate(&wrapped, window(), 10, 80, 100, 60, wraps, 1, 0, 10);
    UnicodeDisplayCreate(&empty, window(), 120, 80, 60, 40, nullptr, 0, 0, 0);
    testkit::pump();
    ctest::expect_picture("unicodedisplay", { 0, 0, 240, 150 });
#if CONTROLS_VOCAB
    // The rectangles are position plus size: a panel at (10, 10) of 100 x 60 ends at (110, 70). If
    // no blue pixel is found the origin is -1, which fails the lower bounds too.
    POINT a = text_origin({ 10, 10, 110, 70 });
    EXPECT_GE(a.x, 5) << "one character fits at full size: drawn from (5, 5)";
    EXPECT_LE(a.x, 9);
    EXPECT_GE(a.y, 5);
    POINT b = text_origin({ 120, 10, 230, 70 });
    EXPECT_GE(b.x, 3) << "three characters fit once shrunk: one line from x 3";
    EXPECT_LE(b.x, 10) << "the glyph's own side bearing at most";
    EXPECT_GT(b.y, 8) << "vertically centred";
#endif
    for (UnicodeDisplay* u : { &big, &wide, &wrapped, &empty })
        UnicodeDisplayDestroy(u);
    UnicodeDisplayDestroy(nullptr);
}

}

#endif
