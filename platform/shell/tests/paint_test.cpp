// What the layer draws of its own: the menu bar with a popup open (captured as
// a PNG and checked at key pixels), and the edit control.
#include "platform/gdi/gdi.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/shell/menubar.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/menus.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <fstream>
#include <vector>

using testkit::MessageLog;

namespace {

// The screen holds 0x00RRGGBB; system colours are 0x00BBGGRR.
std::uint32_t rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
// Gives a system colour in the byte order of the screen, so that it can be compared directly with
// a pixel.
std::uint32_t sys(int index) { return rgb(GetSysColor(index)); }

// A copy of the whole screen, stored row by row. It stays as it was when later drawing changes the
// screen, so pictures taken inside a menu can be checked after the menu has closed.
struct Shot {
    int w { 0 };
    int h { 0 };
    std::vector<std::uint32_t> pixels;
    // Does not check its range. On a screen 240 wide, the point 3, 317 is element 317 * 240 + 3 =
    // 76083.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * w + x)]; }
    // The right and bottom edges are excluded, and an empty rectangle gives 0. The rectangle must
    // lie within the screen. Text is checked by such counts because the exact pixels depend on the
    // font.
    int count_in(const RECT& r, const std::function<bool(std::uint32_t)>& pred) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += pred(at(x, y)) ? 1 : 0;
        return n;
    }
};

Shot take()
{
    auto& s = host::Screen::instance();
    // Held until the copy is complete, so that the picture is not a mix of two states of the
    // screen.
    std::lock_guard guard(s.lock());
    Shot shot;
    shot.w = s.width();
    shot.h = s.height();
    shot.pixels.assign(s.pixels(), s.pixels() + shot.w * shot.h);
    return shot;
}

// Each channel must be below 0x50, which leaves a gap to the greys from 0x60 that mid_grey
// accepts; no pixel is counted as both.
bool dark(std::uint32_t p) { return ((p >> 16) & 0xFF) < 0x50 && ((p >> 8) & 0xFF) < 0x50 && (p & 0xFF) < 0x50; }

// A grey that is neither white nor near black: antialiased grey text.
bool mid_grey(std::uint32_t p)
{
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r == g && g == b && r >= 0x60 && r <= 0xD0;
}

// The tests build windows, let them paint, take a Shot and compare chosen pixels or counts with
// the system colours. The log serves mainly to make windows and to answer their paint and colour
// messages.
class Painted : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        // The pixel positions below hold for this device, so it is set before any window is made.
        host::profile().kind = host::DeviceKind::PocketPC;
        host::profile().os_major = 5;
        log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT });
    }

    MessageLog log;
};

// Red and blue are equal, so the value is the same in both byte orders.
constexpr COLORREF kFormColour = 0xDCF0DC;

TEST_F(Painted, MenuBarWithItsPopupOpen)
{
    RECT wa = platform::work_area();
    HWND form = log.create("form", WS_POPUP | WS_VISIBLE, wa.left, wa.top, wa.right - wa.left, wa.bottom - wa.top,
        nullptr, 0, u"Ringtones");
    log.on(WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM) {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint mark the window as painted; without them WM_PAINT would keep
        // coming.
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        HBRUSH b = CreateSolidBrush(kFormColour);
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return LRESULT(0);
    });
    SetActiveWindow(form);
    SHMENUBARINFO mb {};
    mb.cbSize = sizeof(mb);
    mb.hwndParent = form;
    mb.nToolBarId = 1117;
    ASSERT_TRUE(SHCreateMenuBar(&mb));
    HWND bar = mb.hwndMB;
    // The template's keys are removed, so the two added below are buttons 0 and 1.
    while (SendMessageW(bar, TB_BUTTONCOUNT, 0, 0) > 0)
        SendMessageW(bar, TB_DELETEBUTTON, 0, 0);
    HMENU popup = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    AppendMenuW(recent, MF_STRING, 30, u"one.mp3");
    // The checks below use the positions in this order: 0 Open, 1 Loop, 2 Recent, 3 the separator,
    // 4 Exit.
    AppendMenuW(popup, MF_STRING, 10, u"&Open");
    AppendMenuW(popup, MF_STRING | MF_CHECKED, 11, u"Loop");
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"Recent");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING | MF_GRAYED, 12, u"Exit");
    TBBUTTON keys[2] = {};
    keys[0] = { I_IMAGENONE, 100, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, reinterpret_cast<INT_PTR>(u"Select") };
    keys[1] = { I_IMAGENONE, 101, TBSTATE_ENABLED, TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN | TBSTYLE_AUTOSIZE, {},
        reinterpret_cast<DWORD_PTR>(popup), reinterpret_cast<INT_PTR>(u"Menu") };
    SendMessageW(bar, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(keys));
    testkit::pump();

    Shot shot;
    RECT menu {};
    std::vector<RECT> items;
    const std::string path = "menubar_popup.png";
    Shot nested_shot;
    RECT nested {};
    // Runs once for each menu level while that menu is on the screen. Pictures and rectangles must
    // be taken here, as the menus are gone when the tap below returns.
    auto previous = platform::set_menu_observer([&](const platform::MenuShown& shown) {
        if (shown.level == 0) {
            shot = take();
            EXPECT_TRUE(testkit::capture_screen_png(path));
            GetWindowRect(shown.window, &menu);
            items = shown.item_rects;
            // Open the popup entry; its popup comes up as the next level.
            const RECT& r = shown.item_rects.at(2);
            // Only injected: the open menu takes the tap after this call returns, and then calls
            // the observer again for the next level.
            testkit::inject_tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return;
        }
        nested_shot = take();
        EXPECT_TRUE(testkit::capture_screen_png("menubar_popup_nested.png"));
        GetWindowRect(shown.window, &nested);
        // One Escape for each open level, first the nested popup and then the menu; otherwise the
        // tap that opened them would not return.
        for (int i = 0; i < 2; ++i) {
            testkit::inject_key_press(VK_ESCAPE);
        }
    });
    auto s = platform::menu_bar_state(bar);
    ASSERT_TRUE(s);
    RECT right = s->buttons[1].rect;
    testkit::tap((right.left + right.right) / 2, (right.top + right.bottom) / 2);
    platform::set_menu_observer(previous);
    // Also proves that the observer ran, before the entries are indexed.
    ASSERT_EQ(items.size(), 5u);

    // The bar: dark with the left key, light under the held right key, the panel's keyboard in between.
    EXPECT_EQ(shot.at(3, 317), sys(COLOR_ACTIVECAPTION));
    EXPECT_EQ(shot.at(237, 317), sys(COLOR_BTNFACE));
    EXPECT_GT(shot.count_in(s->buttons[0].rect, [](std::uint32_t p) { return p == 0xFFFFFF; }), 10) << "the label";
    EXPECT_GT(shot.count_in(s->input_panel_rect, [](std::uint32_t p) { return p == 0xFFFFFF; }), 20) << "the keyboard";
    // The popup rises from the bar at the right edge of the screen.
    EXPECT_EQ(menu.right, 240);
    EXPECT_EQ(menu.bottom, 294);
    EXPECT_EQ(shot.at(menu.left, menu.top + 4), sys(COLOR_WINDOWFRAME)) << "its border";
    EXPECT_EQ(shot.at(menu.right - 1, 293), sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(shot.at(menu.left - 1, menu.top + 4), rgb(kFormColour)) << "the form beside it";
    // The strip of 11 pixels at the left of an entry where the tick goes, kept two rows away from
    // the neighbouring entries.
    auto check_column = [&](const RECT& r) { return RECT { r.left + 1, r.top + 2, r.left + 12, r.bottom - 2 }; };
    EXPECT_EQ(shot.count_in(check_column(items[0]), dark), 0) << "no tick before Open";
    EXPECT_GT(shot.count_in(check_column(items[1]), dark), 6) << "the tick before Loop";
    EXPECT_GT(shot.count_in(items[0], dark), 10) << "Open's label";
    EXPECT_EQ(shot.count_in(items[4], dark), 0) << "Exit is grey";
    // The label is there, but drawn in grey: enough grey pixels together with no dark ones.
    EXPECT_GT(shot.count_in(items[4], mid_grey), 10);
    EXPECT_GT(shot.count_in({ items[2].right - 12, items[2].top, items[2].right - 1, items[2].bottom }, dark), 4)
        << "the arrow of the popup entry";
    const int mid = (items[3].top + items[3].bottom) / 2;
    EXPECT_EQ(shot.at((items[3].left + items[3].right) / 2, mid), sys(COLOR_BTNSHADOW)) << "the separator";
    // The top bar with the active window's title.
    EXPECT_EQ(shot.at(1, 1), sys(COLOR_ACTIVECAPTION));
    EXPECT_GT(shot.count_in({ 0, 0, 100, 26 }, [](std::uint32_t p) { return p == 0xFFFFFF; }), 20);

    // The popup of the entry opens beside the menu, on its left where the screen ends on the right,
    // level with the entry, while the entry keeps its highlight.
    EXPECT_EQ(nested.right, menu.left + 2);
    EXPECT_EQ(nested.top, items[2].top - 1);
    EXPECT_EQ(nested_shot.at(items[2].left + 4, items[2].top + 2), sys(COLOR_HIGHLIGHT));
    EXPECT_GT(nested_shot.count_in(nested, dark), 20);

    // The file is a PNG of the screen's size.
    std::ifstream png(path, std::ios::binary);
    // The first 24 bytes of a PNG reach to the end of the width, at offset 16, and the height, at
    // offset 20, both with the high byte first.
    std::vector<unsigned char> head(24);
    png.read(reinterpret_cast<char*>(head.data()), 24);
    ASSERT_TRUE(png);
    EXPECT_EQ(head[1], 'P');
    auto be32 = [&](size_t at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    EXPECT_EQ(be32(16), 240);
    EXPECT_EQ(be32(20), 320);
    // Destroys the nested popup as well, since it is attached as an entry.
    DestroyMenu(popup);
}

TEST_F(Painted, EditBoxesShowTheirMaskSelectionCaretAndColours)
{
    HWND form = log.create("form", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
    SetActiveWindow(form);
    // The boxes differ only in height on the form, style and text, so their client areas can be
    // compared pixel by pixel.
    auto make = [&](int y, DWORD style, LPCWSTR text) {
        return CreateWindowExW(0, u"EDIT", text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, y, 120, 22, form,
            nullptr, nullptr, nullptr);
    };
    HWND masked = make(10, ES_PASSWORD, u"abc");
    HWND stars = make(40, 0, u"***");
    HWND plain = make(70, 0, u"abc");
    HWND fixed = make(100, ES_READONLY, u"abc");
    // A box of its own takes the focus, so no caret disturbs the comparison of the others.
    HWND focused = make(130, 0, u"");
    SetFocus(focused);
    testkit::pump();
    // Gives the client area in screen coordinates, which is what a Shot is indexed by.
    auto client_of = [](HWND e) {
        RECT r;
        GetClientRect(e, &r);
        POINT o { 0, 0 };
        ClientToScreen(e, &o);
        return platform::rect_offset(r, o.x, o.y);
    };
    // Takes a new picture each time and compares over the size of the first box, so both must be
    // equally large.
    auto same = [&](HWND a, HWND b) {
        Shot shot = take();
        RECT ra = client_of(a), rb = client_of(b);
        for (int y = 0; y < ra.bottom - ra.top; ++y)
            for (int x = 0; x < ra.right - ra.left; ++x)
                if (shot.at(ra.left + x, ra.top + y) != shot.at(rb.left + x, rb.top + y))
                    return false;
        return true;
    };
    // Three masked letters must look exactly like three typed asterisks; the next line shows that
    // the comparison can fail.
    EXPECT_TRUE(same(masked, stars)) << "a masked box shows only its mask";
    EXPECT_FALSE(same(masked, plain));
    Shot shot = take();
    RECT rf = client_of(fixed), rp = client_of(plain);
    // Near the upper right corner, beyond the short text, only the background shows.
    EXPECT_EQ(shot.at(rf.right - 3, rf.top + 2), sys(COLOR_STATIC)) << "read only";
    EXPECT_EQ(shot.at(rp.right - 3, rp.top + 2), sys(COLOR_WINDOW));
    // The caret of the focused, empty box stands at its left margin.
    RECT rc = client_of(focused);
    const int mid = (rc.top + rc.bottom) / 2;
    EXPECT_EQ(shot.at(rc.left + 2, mid), sys(COLOR_WINDOWTEXT));
    // Four pixels further right the background is back, so the dark pixel was a thin caret and not
    // a filled box.
    EXPECT_EQ(shot.at(rc.left + 6, mid), sys(COLOR_WINDOW));
    // A selection of the focused box is highlighted; the parent may colour the box.
    SetWindowTextW(focused, u"select me");
    // From 0 to -1 selects the whole text.
    SendMessageW(focused, EM_SETSEL, 0, -1);
    testkit::pump();
    shot = take();
    EXPECT_GT(shot.count_in(rc, [](std::uint32_t p) { return p == sys(COLOR_HIGHLIGHT); }), 100);
    // As a system colour this is full red and green, which the screen holds as 0xFFFF00.
    HBRUSH yellow = CreateSolidBrush(0x00FFFF);
    log.on(WM_CTLCOLOREDIT, [&](HWND, UINT, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(yellow); });
    // The handler answers for every edit box, but only this one is made to repaint.
    InvalidateRect(plain, nullptr, FALSE);
    testkit::pump();
    shot = take();
    EXPECT_EQ(shot.at(rp.right - 3, rp.top + 2), 0xFFFF00u);
    // The handler goes before the brush does, so no later paint is given a deleted brush.
    log.on(WM_CTLCOLOREDIT, DefWindowProcW);
    DeleteObject(yellow);
}

}
