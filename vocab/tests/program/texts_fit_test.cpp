// Every text of the program fits where it is drawn on its screen (the
// Pocket PC's 240x320, the one size its layout is made for), measured in the
// fonts it is drawn in.
#include "vocab/tests/program/LexiphonTestSupport.h"

#include "vocab/Options.h"
#include "vocab/Resources.h"
#include "vocab/Shell.h"
#include "vocab/Windows.h"
#include "vocab/WordFile.h"

#include "controls/Bfc.h"
#include "controls/Button.h"
#include "controls/Host.h"
#include "controls/Library.h"
#include "controls/Panes.h"

#include "platform/core/wformat.h"
#include "platform/core/wtext.h"
#include "platform/host/Screen.h"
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
    // The review of every word opened from the menu, drawn; its child of the class.
    static HWND ReviewChild(const std::u16string& window_class, HWND& review)
    {
        Command(kCommandReviewAll);
        review = testkit::find_window(u"ReviewWindow", nullptr);
        if (!review)
            return nullptr;
        testkit::pump();
        return ChildOfClass(review, window_class);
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
    // The most words a file can hold still stand whole, in a smaller size.
    {
        HDC dc = GetDC(nullptr);
        const std::u16string most = platform::format(u"%u words", kMostWordsInAFile);
        const LinePart value { most.c_str(), 0, 95, 0 };
        const int px = FittedLinePx(dc, u"Arial", 11, 0, &value, 1, 175 - 4);
        ReleaseDC(nullptr, dc);
        EXPECT_LE(95 + Measure(most, px, u"Arial", 0).cx, 175 - 4) << px;
    }
    // The to-do rows in their 70-pixel panel, and each row above the next.
    EXPECT_LE(Measure(u"999 to do", 12, u"Tahoma", 1).cx, 70);
    EXPECT_LE(Measure(u"999 to do", 12, u"Tahoma", 1).cy, 24);
}

TEST_F(TextsFit, TheReviewOfAFiveThousandWordFileShowsItsCountWhole)
{
    PutWordFile("Large", 5000);
    ASSERT_TRUE(Start());
    ASSERT_EQ(GetWordCount(), 5000);
    HWND review = nullptr;
    HWND counter = ReviewChild(u"ExerciseCounterClassWndClass", review);
    ASSERT_NE(counter, nullptr);
    RECT r {};
    GetWindowRect(counter, &r);
    // The navy digits of "Total Words: 5000" and "Current Word: 1", each row ending inside.
    for (int top : { 0, 14 }) {
        int last = -1, digits = 0;
        const auto& screen = host::Screen::instance();
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top + top; y < r.top + top + 13; ++y) {
                std::uint32_t p = screen.pixels()[y * screen.width() + x];
                if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == kNavy) {
                    last = x - r.left;
                    ++digits;
                }
            }
        EXPECT_GT(digits, 0) << top;
        EXPECT_LT(last, r.right - r.left - 1) << "row " << top << " cut at the counter's edge";
    }
    testkit::tap_middle(testkit::find_button(review, u"Close"));
}

TEST_F(TextsFit, TheReviewsMeaningBoxShowsWholeLines)
{
    // One word whose meaning wraps to more lines than the box holds.
    std::string meaning;
    for (int i = 0; i < 40; ++i)
        meaning += "HHHH ";
    Python("words write '" + HostPath(u"\\My Documents\\LXPN\\Long.xwf") + "'",
        "[[\"w0_W0\", \"p0\", \"" + meaning + "\", \"\", \"\"]]");
    ASSERT_TRUE(Start());
    HWND review = nullptr;
    HWND display = ReviewChild(u"ReviewDisplayWindow", review);
    ASSERT_NE(display, nullptr);
    RECT r {};
    GetWindowRect(display, &r);
    const auto& screen = host::Screen::instance();
    auto pixel = [&](int x, int y) { return screen.pixels()[(r.top + y) * screen.width() + r.left + x] & 0xffffff; };
    // The box: rows 124 to 175 of the display, its bevel two pixels wide.
    const int top = 124, bottom = 176, width = r.right - r.left;
    // The rows inside that hold text, as bands of touching rows: each band a whole line.
    std::vector<int> bands;
    bool in_band = false;
    for (int y = top + 2; y < bottom - 2; ++y) {
        bool text = false;
        for (int x = 7; x < width - 7 && !text; ++x) // clear of the rounded corners
            text = pixel(x, y) != 0xffffff;
        if (text && !in_band)
            bands.push_back(0);
        if (text)
            ++bands.back();
        in_band = text;
        if (y == bottom - 3) {
            EXPECT_FALSE(text) << "a line runs into the box's edge";
        }
    }
    ASSERT_GE(bands.size(), 2u);
    for (int height : bands)
        EXPECT_EQ(height, bands.front()) << "a line cut in the box";
    // The bevel's lower rows are untouched by text: one colour each along the
    // box, as at its right end, where no text reaches.
    for (int y = bottom - 2; y < bottom; ++y)
        for (int x = 7; x < width - 7; ++x)
            EXPECT_EQ(pixel(x, y), pixel(width - 7, y)) << x << ", " << y;
    testkit::tap_middle(testkit::find_button(review, u"Close"));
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

// No window's own drawing lies under one of its controls, and no two controls
// of a window lie over each other, in every window of the program, with the
// Simplified and with the Traditional character set (their faces differ).
namespace lexiphon {
namespace {

class NothingCovered : public ProgramTest, public testing::WithParamInterface<int> {
protected:
    static bool Background(COLORREF c) { return c == kWhite || c == kLightGrey || c == kInactiveRule; }
    static COLORREF Pixel(int x, int y)
    {
        const auto& screen = host::Screen::instance();
        if (x < 0 || y < 0 || x >= screen.width() || y >= screen.height())
            return kWhite;
        std::uint32_t p = screen.pixels()[y * screen.width() + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    static std::string Name(HWND window)
    {
        WCHAR cls[64] {};
        GetClassNameW(window, cls, 64);
        std::string name = platform::to_host_utf8(cls);
        if (auto* b = RecordFromId<Button>(window); b && name == "ButtonClassWndClass" && b->caption)
            name += " \"" + platform::to_host_utf8(b->caption) + "\"";
        return name;
    }
    // A framed box draws only its ring; what it frames (a counter, an About text) is meant to be inside.
    static bool InsideFrame(HWND child, int x, int y)
    {
        WCHAR cls[16] {};
        GetClassNameW(child, cls, 16);
        auto* b = RecordFromUserData<Bfc>(child);
        if (std::u16string(cls) != u"BFC" || !b)
            return false;
        RECT r {};
        GetWindowRect(child, &r);
        return x >= r.left + 6 && x < r.right - 6 && y >= r.top + b->band + 10 && y < r.bottom - 6;
    }
    static std::vector<HWND> Children(HWND parent)
    {
        std::vector<HWND> out;
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (IsWindowVisible(c))
                out.push_back(c);
        return out;
    }
    // Whether another visible control of the parent stands at the point (a framed box by its ring only).
    static bool UnderSibling(const std::vector<HWND>& siblings, HWND child, int x, int y)
    {
        for (HWND s : siblings) {
            RECT r {};
            GetWindowRect(s, &r);
            if (s != child && x >= r.left && x < r.right && y >= r.top && y < r.bottom && !InsideFrame(s, x, y))
                return true;
        }
        return false;
    }
    // Every control of the window at every depth: hidden in turn, what its
    // window drew under it is background only.
    void ExpectNothingUnder(HWND window, const std::string& where)
    {
        const std::vector<HWND> siblings = Children(window);
        for (HWND child : siblings) {
            RECT r {};
            GetWindowRect(child, &r);
            const std::string name = where + " > " + Name(child);
            ShowWindow(child, SW_HIDE);
            testkit::pump();
            int drawn = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (!InsideFrame(child, x, y) && !UnderSibling(siblings, child, x, y) && !Background(Pixel(x, y)))
                        ++drawn;
            EXPECT_EQ(drawn, 0) << "pixels of " << where << " drawn under " << name;
            ShowWindow(child, SW_SHOW);
            testkit::pump();
            ExpectNothingUnder(child, name);
        }
        // Side by side: a framed box holds what it frames, and nothing else overlaps.
        const std::vector<HWND> children = Children(window);
        for (size_t i = 0; i < children.size(); ++i)
            for (size_t j = i + 1; j < children.size(); ++j) {
                RECT a {}, b {}, both {};
                GetWindowRect(children[i], &a);
                GetWindowRect(children[j], &b);
                const bool framed = Name(children[i]) == "BFC" || Name(children[j]) == "BFC";
                if (IntersectRect(&both, &a, &b) && !(framed && (EqualRect(&both, &a) || EqualRect(&both, &b)
                        || Name(children[i]) == "ExerciseCounterClassWndClass" || Name(children[j]) == "ExerciseCounterClassWndClass")))
                    ADD_FAILURE() << where << ": " << Name(children[i]) << " and " << Name(children[j]) << " overlap";
            }
    }
    void StartWithSet()
    {
        SetCharacterSet(GetParam());
        SaveOptionSlots();
        PutWordFile("Sample", 12, { 0, 1, 2, 3, 4, 5 }, true);
        ASSERT_TRUE(Start());
    }
};

TEST_P(NothingCovered, TheMainWindowAndItsWindows)
{
    StartWithSet();
    ExpectNothingUnder(GetMainWindow(), "main window");
    struct Opened {
        const char* where;
        unsigned command;
        const char16_t* cls;
    } windows[] = {
        { "manager", kCommandManager, u"Options Window" },
        { "about", kCommandAbout, u"About Window" },
        { "review options", kCommandReviewOptions, u"ReviewOptionsWindow" },
        { "review", kCommandReviewAll, u"ReviewWindow" },
    };
    for (const Opened& w : windows) {
        Command(w.command);
        HWND window = testkit::find_window(w.cls, nullptr);
        ASSERT_NE(window, nullptr) << w.where;
        ExpectNothingUnder(window, w.where);
        testkit::tap_middle(testkit::find_button(window, u"Close"));
        ASSERT_FALSE(IsWindow(window) && IsWindowVisible(window)) << w.where;
    }
}

TEST_P(NothingCovered, TheExercises)
{
    StartWithSet();
    for (const char16_t* caption : { u"Word MC", u"Meaning MC", u"Listening MC", u"Grid Search" }) {
        testkit::tap_middle(testkit::find_button(GetMainWindow(), caption));
        HWND exercise = GetForegroundWindow();
        for (HWND t : { testkit::find_window(u"WordWordMCWindow", nullptr), testkit::find_window(u"MeaningMCWindow", nullptr),
                 testkit::find_window(u"ListeningMCWindow", nullptr), testkit::find_window(u"GridSearchWindow", nullptr) })
            if (t && IsWindowVisible(t))
                exercise = t;
        ASSERT_NE(exercise, GetMainWindow()) << platform::to_host_utf8(caption);
        ExpectNothingUnder(exercise, platform::to_host_utf8(caption));
        testkit::tap_middle(testkit::find_button(exercise, u"Close"));
    }
}

TEST_P(NothingCovered, AMessageBox)
{
    StartWithSet();
    testkit::BoxAnswers boxes;
    boxes.answer(u"Yes", [&](HWND box) { ExpectNothingUnder(box, "message box"); });
    Command(kCommandResetScores);
    EXPECT_EQ(boxes.answered(), 1);
}

INSTANTIATE_TEST_SUITE_P(CharacterSets, NothingCovered, testing::Values(0, 1));

}
}
