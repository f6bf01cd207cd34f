// Every text of the program fits where it is drawn on its screen (the
// Pocket PC's 240x320, the one size its layout is made for), measured in the
// fonts it is drawn in.
#include "vocab/tests/program/LexiphonTestSupport.h"

#include "vocab/Resources.h"
#include "vocab/Shell.h"
#include "vocab/Windows.h"

#include "controls/Host.h"
#include "controls/Library.h"

#include "platform/core/wtext.h"
#include "platform/testkit/ui.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <string>

namespace lexiphon {
namespace {

class TextsFit : public ProgramTest {
protected:
    // Width and height of a text in a font of the library.
    static SIZE Measure(const std::u16string& text, int px, const char16_t* face, int bold)
    {
        HDC dc = GetDC(nullptr);
        HFONT font = CreateLibraryFont(px, face, bold);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
        return size;
    }
    // Every library button of the window lies inside its client area.
    static void ExpectButtonsInside(HWND window, const std::vector<std::u16string>& captions)
    {
        RECT client {};
        GetClientRect(window, &client);
        for (const auto& caption : captions) {
            HWND b = testkit::find_button(window, caption);
            ASSERT_NE(b, nullptr);
            RECT r {};
            GetWindowRect(b, &r);
            POINT tl { r.left, r.top }, br { r.right, r.bottom };
            ScreenToClient(window, &tl);
            ScreenToClient(window, &br);
            EXPECT_GE(tl.x, 0);
            EXPECT_LE(br.x, client.right) << "button cut at the right";
            EXPECT_LE(br.y, client.bottom) << "button cut at the bottom";
        }
    }
};

TEST_F(TextsFit, MainWindow)
{
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    RECT client {};
    GetClientRect(GetMainWindow(), &client);
    ASSERT_EQ(client.right, 240);
    ExpectButtonsInside(GetMainWindow(), { u"Find", u"Review Words", u"Word MC", u"Meaning MC", u"Listening MC", u"Grid Search" });
    // Labels (class 2: Tahoma bold).
    EXPECT_LE(10 + Measure(u"Word File Details:", 11, u"Tahoma", 1).cx, 240);
    EXPECT_LE(127 + Measure(u"Incomplete Words:", 11, u"Arial", 1).cx, 240);
    EXPECT_LE(127 + Measure(u"Learning List", 11, u"Arial", 1).cx, 240);
    // The statistics: labels end before the values' column, values inside the panel (175 wide).
    for (const char16_t* label : { u"Learning List:", u"Total:", u"Completed:", u"Incomplete:" })
        EXPECT_LT(10 + Measure(label, 11, u"Arial", 1).cx, 95) << platform::to_host_utf8(label);
    EXPECT_LE(95 + Measure(u"99999 words", 11, u"Arial", 0).cx, 175 - 4);
    // The to-do rows in their 70-pixel panel, and each row above the next.
    EXPECT_LE(Measure(u"999 to do", 12, u"Tahoma", 1).cx, 70);
    EXPECT_LE(Measure(u"999 to do", 12, u"Tahoma", 1).cy, 24);
}

TEST_F(TextsFit, ManagerAndAbout)
{
    PutWordFile("Sample", 12);
    ASSERT_TRUE(Start());
    Command(kCommandManager);
    HWND manager = testkit::find_window(u"Options Window", nullptr);
    ASSERT_NE(manager, nullptr);
    ExpectButtonsInside(manager, { u"Add a Word", u"Drop this Word", u"Close" });
    // "Add a Word" ends before "Drop this Word" begins.
    RECT add {}, drop {};
    GetWindowRect(testkit::find_button(manager, u"Add a Word"), &add);
    GetWindowRect(testkit::find_button(manager, u"Drop this Word"), &drop);
    EXPECT_LE(add.right, drop.left);
    EXPECT_LE(10 + Measure(u"Learning List Manager:", 11, u"Tahoma", 1).cx, 240);
    testkit::tap_middle(testkit::find_button(manager, u"Close"));

    Command(kCommandAbout);
    HWND about = testkit::find_window(u"About Window", nullptr);
    ASSERT_NE(about, nullptr);
    ExpectButtonsInside(about, { u"Close" });
    RECT client {};
    GetClientRect(about, &client);
    // The description wraps inside its box and ends above the build line.
    HDC dc = GetDC(about);
    HFONT font = CreateLibraryFont(11, u"Arial", 0);
    HGDIOBJ old = SelectObject(dc, font);
    RECT text { 22, 28, client.right - 24, 500 };
    DrawTextW(dc, AboutDescription(), -1, &text, DT_WORDBREAK | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(about, dc);
    EXPECT_LE(text.bottom, client.bottom - 27);
    EXPECT_LE(text.right, client.right - 24);
    EXPECT_LE(22 + Measure(u"Build: 1.4.691", 10, u"Arial", 0).cx, 170) << "left of the Close button";
}

}
}
