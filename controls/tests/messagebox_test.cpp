// The message box: its size and its buttons' places, answers by the pointer,
// the suppression tick, and what happens when it is asked for while open.
#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/MyMessageBox.h"
#include "controls/tests/ControlsTestSupport.h"

#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// What to do inside the box's loop; posted so that it runs while the box waits.
std::function<void()> g_inside;
LRESULT AnswerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_USER + 1 && g_inside) {
        auto act = std::move(g_inside);
        g_inside = nullptr;
        act();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

std::vector<HWND> children_of_class(HWND parent, const WCHAR* name)
{
    struct Search {
        const WCHAR* name;
        std::vector<HWND> found;
    } s { name, {} };
    EnumChildWindows(parent, [](HWND h, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        WCHAR cls[64];
        GetClassNameW(h, cls, 64);
        if (std::u16string(cls) == s->name)
            s->found.push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&s));
    // Left to right, as the user sees them.
    std::sort(s.found.begin(), s.found.end(), [](HWND a, HWND b) {
        RECT ra {}, rb {};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return s.found;
}

void click(HWND h)
{
    ctest::send_down(h, 4, 4);
    ctest::send_up(h, 4, 4);
}

class MessageBoxTest : public ctest::ControlsTest {
protected:
    void SetUp() override
    {
        ctest::ControlsTest::SetUp();
        RegisterControlClass(GetAppInstance(), u"AnswerWindow", AnswerProc);
        m_answer = CreateWindowExW(0, u"AnswerWindow", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetAppInstance(),
            nullptr);
    }
    // Shows the box; inside its loop, `act` runs with the box's window.
    int show(const WCHAR* text, int type, int slot, std::function<void(HWND)> act)
    {
        g_inside = [act] { act(MyMessageBoxWindow()); };
        PostMessageW(m_answer, WM_USER + 1, 0, 0);
#if CONTROLS_DESKTOP
        (void)slot;
        return MyMessageBoxShow(window(), text, type);
#else
        return MyMessageBoxShow(window(), text, type, slot);
#endif
    }
    HWND m_answer { nullptr };
};

TEST_F(MessageBoxTest, SizeAndButtonPlacesFollowTheText)
{
    RECT box {};
    std::vector<RECT> buttons;
    bool owner_enabled = true;
    int result = show(u"The word file is saved.", 1, -1, [&](HWND w) {
        GetWindowRect(w, &box);
        for (HWND b : children_of_class(w, u"ButtonClassWndClass")) {
            RECT r {};
            GetWindowRect(b, &r);
            buttons.push_back(r);
        }
        owner_enabled = IsWindowEnabled(window());
        testkit::pump();
        ctest::expect_picture("messagebox-ok", box);
        click(children_of_class(w, u"ButtonClassWndClass")[0]);
    });
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(owner_enabled) << "the owner takes no input while the box is open";
    EXPECT_TRUE(IsWindowEnabled(window()));
    ASSERT_EQ(buttons.size(), 1u);
    int w = box.right - box.left, h = box.bottom - box.top;
#if CONTROLS_DESKTOP
    HDC dc = GetDC(window());
    HFONT font = CreateLibraryFont(12, u"Tahoma", 1);
    SelectObject(dc, font);
    int widest = TextWidth(dc, u"The word file is saved.");
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    ReleaseDC(window(), dc);
    EXPECT_EQ(w, std::max(widest + 110, 260));
    EXPECT_EQ(h % 2, 1);
    EXPECT_EQ(buttons[0].top - box.top, h - 1 - 32);
#else
    // One line of text: the measured height and the Part's formula.
    HDC dc = GetDC(window());
    HFONT font = CreateLibraryFont(11, u"Tahoma", 1);
    SelectObject(dc, font);
    RECT measure { 0, 0, 120, 0 };
    DrawTextW(dc, u"The word file is saved.", -1, &measure, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    ReleaseDC(window(), dc);
    int text_height = measure.bottom;
    EXPECT_EQ(w, 210);
    EXPECT_EQ(h, text_height + 62);
    EXPECT_EQ(buttons[0].left - box.left, 80);
    EXPECT_EQ(buttons[0].top - box.top, (h + (h & 1)) - 31);
    if (text_height == 26)
        EXPECT_EQ(h, 88);
#endif
    RECT owner {};
    GetWindowRect(window(), &owner);
    EXPECT_EQ(box.left, owner.left + (owner.right - owner.left - w) / 2) << "centred on the owner";
    EXPECT_EQ(box.top, owner.top + (owner.bottom - owner.top - h) / 2);
    EXPECT_EQ(MyMessageBoxWindow(), nullptr);
}

TEST_F(MessageBoxTest, YesNoAndTheCloseButton)
{
    struct Case {
        const char* name;
        int button; // 0 Yes, 1 No, -1 the caption's close button
        int result;
    } cases[] = { { "Yes", 0, 2 }, { "No", 1, 1 }, { "close", -1, 0 } };
    for (const auto& c : cases) {
        int result = show(u"Drop this word from the list?", 2, -1, [&](HWND w) {
            auto buttons = children_of_class(w, u"ButtonClassWndClass");
            ASSERT_EQ(buttons.size(), 2u);
            if (c.button == 0)
                ctest::expect_picture("messagebox-yesno", [&] { RECT r; GetWindowRect(w, &r); return r; }());
            if (c.button >= 0) {
                click(buttons[c.button]);
            } else {
                RECT r {};
                GetClientRect(w, &r);
                SendMessageW(w, WM_LBUTTONDOWN, 0, point_lparam(r.right - 20, 10));
                SendMessageW(w, WM_LBUTTONUP, 0, point_lparam(r.right - 20, 10));
            }
        });
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(MessageBoxTest, ASecondBoxAskedForWhileOneIsOpenIsRefused)
{
    int inner = 99;
    int result = show(u"First", 1, -1, [&](HWND w) {
#if CONTROLS_DESKTOP
        inner = MyMessageBoxShow(window(), u"Second", 1);
#else
        inner = MyMessageBoxShow(window(), u"Second", 1, -1);
#endif
        EXPECT_EQ(MyMessageBoxWindow(), w) << "the open box keeps its state";
        click(children_of_class(w, u"ButtonClassWndClass")[0]);
    });
    EXPECT_EQ(inner, -1);
    EXPECT_EQ(result, 2);
}

#if CONTROLS_DESKTOP
TEST_F(MessageBoxTest, DesktopNarrowTextsGetTheSmallestWidth)
{
    RECT box {};
    show(u"Done.", 1, -1, [&](HWND w) {
        GetWindowRect(w, &box);
        click(children_of_class(w, u"ButtonClassWndClass")[0]);
    });
    EXPECT_EQ(box.right - box.left, 260);
}
#endif

// Answers the open box from a timer of another window.
int g_ticks;
void answer_by_timer(HWND window, UINT, UINT_PTR id, DWORD)
{
    ++g_ticks;
    KillTimer(window, id);
    if (HWND box = MyMessageBoxWindow())
        click(children_of_class(box, u"ButtonClassWndClass")[0]);
}

TEST_F(MessageBoxTest, OtherWindowsTimersRunWhileTheBoxWaits)
{
    g_ticks = 0;
    SetTimer(m_answer, 3, 30, answer_by_timer);
#if CONTROLS_DESKTOP
    int result = MyMessageBoxShow(window(), u"Waiting", 1);
#else
    int result = MyMessageBoxShow(window(), u"Waiting", 1, -1);
#endif
    EXPECT_EQ(g_ticks, 1);
    EXPECT_EQ(result, 2);
}

TEST_F(MessageBoxTest, AQuitRequestWhileTheBoxWaitsEndsItAndStaysForTheProgramsLoop)
{
    int result = show(u"Waiting", 2, -1, [&](HWND) { PostQuitMessage(3); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(MyMessageBoxWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(window()));
    MSG msg {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageBoxTest, ANullOwnerShowsNothing)
{
#if CONTROLS_DESKTOP
    EXPECT_EQ(MyMessageBoxShow(nullptr, u"x", 1), -1);
#else
    EXPECT_EQ(MyMessageBoxShow(nullptr, u"x", 1, -1), -1);
#endif
    EXPECT_EQ(MyMessageBoxWindow(), nullptr);
}

#if !CONTROLS_DESKTOP
TEST_F(MessageBoxTest, TheSuppressionTickIsRememberedInItsSlot)
{
    struct Case {
        const char* name;
        int slot;
        bool tick;
        int result;
        std::vector<std::pair<int, int>> set_calls;
    } cases[] = {
        { "ticked", 4, true, 12, { { 4, 1 } } },
        { "not ticked", 4, false, 2, {} },
        { "ticked without a slot", -1, true, 12, {} },
    };
    for (const auto& c : cases) {
        ctest::host().set_calls.clear();
        ctest::host().options.clear();
        RECT box {};
        int height_without = 0;
        int result = show(u"The sound file is missing.", 11, c.slot, [&](HWND w) {
            GetWindowRect(w, &box);
            auto checks = children_of_class(w, u"CBCW");
            ASSERT_EQ(checks.size(), 1u);
            if (c.tick)
                click(checks[0]);
            if (std::string(c.name) == "ticked")
                ctest::expect_picture("messagebox-check", box);
            click(children_of_class(w, u"ButtonClassWndClass")[0]);
        });
        show(u"The sound file is missing.", 1, -1, [&](HWND w) {
            RECT r {};
            GetWindowRect(w, &r);
            height_without = r.bottom - r.top;
            click(children_of_class(w, u"ButtonClassWndClass")[0]);
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(ctest::host().set_calls, c.set_calls) << c.name;
        EXPECT_EQ(box.bottom - box.top, height_without + 48) << c.name;
    }
}
#endif

#if CONTROLS_HANZI
TEST_F(MessageBoxTest, ASuppressedWarningAnswersYesAtOnce)
{
    ctest::host().options[7] = 1;
    EXPECT_EQ(MyMessageBoxShow(window(), u"Suppressed", 11, 7), 2);
    EXPECT_EQ(MyMessageBoxWindow(), nullptr);
}
#endif

}
