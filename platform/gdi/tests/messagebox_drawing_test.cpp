// A message box as people see it: drawn by the window layer through the
// drawing layer into the frame buffer, and the owner painted again after it.
#include "platform/host/Screen.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/MessageBox.h"
#include "platform/user/paint.h"
#include "platform/user/system.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// COLORREF (0x00BBGGRR) as the frame buffer holds it (0x00RRGGBB).
std::uint32_t on_screen(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

using MessageBoxDrawing = testkit::UiTest;

// The pixels of the box can be read only while MessageBoxW is still running, so the observer takes
// the samples and then ends the box itself; the expectations on them follow after the call has
// returned.
TEST_F(MessageBoxDrawing, CaptionTextAndButtonsReachTheScreenAndTheOwnerRepaintsAfter)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    // A system colour passed as a class brush is its index plus one, which keeps index 0 apart
    // from a null brush. DefWindowProcW erases with it, before the box and again after it.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"BoxOwner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, u"BoxOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr,
        nullptr);
    testkit::pump();
    auto& screen = host::Screen::instance();
    ASSERT_EQ(screen.pixel(120, 160), 0xFFFFFFu) << "the owner erased itself white";

    // These outlive the observer, which fills them by reference; box_rect is needed again once the
    // box is gone, to search the same area.
    RECT box_rect {}, ok {};
    std::uint32_t caption = 0, face = 0;
    int dark = 0;
    auto previous = platform::set_message_box_observer([&](const platform::MessageBoxInfo& info) {
        GetWindowRect(info.box, &box_rect);
        ASSERT_TRUE(platform::message_box_button_rect(info.box, IDOK, ok));
        caption = screen.pixel(box_rect.left + 3, box_rect.top + 3);
        face = screen.pixel(ok.left + 3, ok.top + 3);
        // The comparison is on the packed 0x00RRGGBB number, so red weighs first: 0x3FFFFF counts
        // as dark and 0x500000 does not.
        for (int y = box_rect.top; y < box_rect.bottom; ++y)
            for (int x = box_rect.left; x < box_rect.right; ++x)
                if (screen.pixel(x, y) < 0x404040u)
                    ++dark;
        // SV_SCREENSHOT=file.png keeps the screen for a look by eye.
        if (const char* shot = std::getenv("SV_SCREENSHOT"))
            testkit::capture_screen_png(shot);
        // The tap has to come from inside the observer, since MessageBoxW does not return until a
        // button is chosen.
        testkit::inject_tap((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    });
    EXPECT_EQ(MessageBoxW(owner, u"The file could not be saved.", u"Warning", MB_OK | MB_ICONEXCLAMATION), IDOK);
    // The observer refers to locals of this test, so it must not stay installed after it.
    platform::set_message_box_observer(previous);

    EXPECT_EQ(caption, on_screen(GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_EQ(face, on_screen(GetSysColor(COLOR_BTNFACE)));
    EXPECT_GT(dark, 100) << "the frame, the text and the button labels are drawn";
    // Lets the owner handle the paint message for the area the box uncovered.
    testkit::pump();
    int left_over = 0;
    for (int y = box_rect.top; y < box_rect.bottom; ++y)
        for (int x = box_rect.left; x < box_rect.right; ++x)
            if (screen.pixel(x, y) != 0xFFFFFFu)
                ++left_over;
    EXPECT_EQ(left_over, 0) << "the owner painted over where the box was";
    DestroyWindow(owner);
}

}
