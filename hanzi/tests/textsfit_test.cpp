// Every text of the program fits where it is drawn: the panels' labels and
// values in their columns, the buttons inside their windows and clear of each
// other, the menu bar's entries whole on the screen.
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/AboutWindow.h"
#include "hanzi/AddWordWindow.h"
#include "hanzi/MainWindow.h"
#include "hanzi/ReviewWindow.h"

#include "controls/Button.h"

#include "platform/shell/menubar.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace htest {
namespace {

// One text with the room it has, in pixels. The row "1001 words" starts at 95 and may end at 158
// at the latest, so it has 63 pixels.
struct Placed {
    const char* where;
    std::u16string text;
    int px;
    bool bold;
    int left;
    int right; // the first column the text must not reach
};

// Measures the text in a bold or plain Arial of the row's size on the screen's device context, so
// no window has to be open.
int Width(const Placed& p)
{
    HDC dc = GetDC(nullptr);
    HFONT font = CreateLibraryFont(p.px, u"Arial", p.bold ? 1 : 0);
    HGDIOBJ old = SelectObject(dc, font);
    int w = TextWidth(dc, p.text.c_str());
    // The old font goes back first, because GDI does not properly delete a font that is still
    // selected into a device context.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return w;
}

TEST(TextsFit, PanelTextsStayInTheirColumns)
{
    // The positions are literals, not read from the panels, so a panel whose layout changes needs
    // its rows here changed with it.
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
        int w = Width(p);
        // Ending exactly at the limit passes, since right is the first column outside. A text at
        // 10 with limit 95 may be 85 wide. The message narrows each UTF-16 unit to a char, which
        // is readable for these ASCII texts.
        EXPECT_LE(p.left + w, p.right) << p.where << ": " << std::string(p.text.begin(), p.text.end()) << " is " << w
                                       << " wide";
    }
}

class TextsFitWindows : public ProgramTest {
protected:
    // The window's buttons inside its client area and clear of each other.
    static void ExpectButtonsFit(HWND window, const char* name)
    {
        RECT client {};
        GetClientRect(window, &client);
        std::vector<std::pair<std::u16string, RECT>> buttons;
        // The lambda captures nothing, so that it converts to the plain callback Windows expects;
        // the vector travels through the LPARAM instead. Returning TRUE for a skipped child keeps
        // the enumeration going, where FALSE would end it.
        EnumChildWindows(window, [](HWND h, LPARAM l) -> BOOL {
            WCHAR cls[64] {};
            GetClassNameW(h, cls, 64);
            if (std::u16string(cls) != u"ButtonClassWndClass" || !IsWindowVisible(h))
                return TRUE;
            RECT r {};
            GetWindowRect(h, &r);
            // GetWindowRect answers in screen coordinates, so both corners are brought into the
            // parent's client coordinates before they are compared with the client area.
            POINT tl { r.left, r.top }, br { r.right, r.bottom };
            ScreenToClient(GetParent(h), &tl);
            ScreenToClient(GetParent(h), &br);
            // A missing record or caption becomes an empty text. The caption serves only the
            // failure messages, so the geometry is still checked.
            auto* b = RecordFromId<Button>(h);
            reinterpret_cast<std::vector<std::pair<std::u16string, RECT>>*>(l)->push_back(
                { b && b->caption ? b->caption : u"", RECT { tl.x, tl.y, br.x, br.y } });
            return TRUE;
        }, reinterpret_cast<LPARAM>(&buttons));
        // With no buttons found the loops below would check nothing and the test would pass, for
        // example after a change of the window class name.
        ASSERT_FALSE(buttons.empty()) << name;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const RECT& r = buttons[i].second;
            std::string caption(buttons[i].first.begin(), buttons[i].first.end());
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                << name << ": " << caption << " leaves the window (" << r.left << "," << r.top << "-" << r.right << "," << r.bottom
            << " in " << client.right << "x" << client.bottom << ")";
            // Starting at i + 1 compares each pair once and no button with itself.
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const RECT& o = buttons[j].second;
                // Two rectangles are apart when one ends at or before the start of the other on
                // either axis. Columns 0-80 and 80-160 touch at 80 and still count as apart,
                // because right and bottom are exclusive.
                bool apart = r.right <= o.left || o.right <= r.left || r.bottom <= o.top || o.bottom <= r.top;
                EXPECT_TRUE(apart) << name << ": " << caption << " overlaps "
                                   << std::string(buttons[j].first.begin(), buttons[j].first.end());
            }
        }
    }
};

TEST_F(TextsFitWindows, ButtonsAndTheMenuBar)
{
    ASSERT_TRUE(Start());
    ExpectButtonsFit(GetMainWindow(), "main window");

    auto bar = platform::menu_bar_state(GetMainMenuBar());
    ASSERT_TRUE(bar);
    int screen = GetSystemMetrics(SM_CXSCREEN);
    HDC dc = GetDC(nullptr);
    for (const auto& b : bar->buttons) {
        std::string text(b.text.begin(), b.text.end());
        // An entry whose rectangle has no width counts as hidden, so the check on the right edge
        // alone would let it through.
        EXPECT_GT(b.rect.right, b.rect.left) << text << " is hidden";
        EXPECT_LE(b.rect.right, screen) << text;
        SIZE size {};
        // No font is selected here, so the width is that of the device context's default font.
        GetTextExtentPoint32W(dc, b.text.c_str(), static_cast<int>(b.text.size()), &size);
        EXPECT_GE(b.rect.right - b.rect.left, size.cx) << text << " is cut";
    }
    ReleaseDC(nullptr, dc);
    // Only when the bar has an input panel button does the room for entries end at that button's
    // left edge instead of the screen's.
    if (bar->input_panel_button)
        for (const auto& b : bar->buttons)
            EXPECT_LE(b.rect.right, bar->input_panel_rect.left) << "under the input panel's button";

    // Review and Add Word are each closed before the main window is used again. About is opened by
    // its command instead of a button and stays open when the test ends.
    testkit::press_button(GetMainWindow(), u"Review List");
    ExpectButtonsFit(GetReviewWindow(), "review");
    testkit::press_button(GetReviewWindow(), u"Close");
    testkit::press_button(GetMainWindow(), u"Add Word");
    ExpectButtonsFit(GetAddWordWindow(), "add word");
    testkit::press_button(GetAddWordWindow(), u"Close");
    Command(kCommandAbout);
    ExpectButtonsFit(GetAboutWindow(), "about");
}

}
}
