// The platform gallery headless: every page of its table is shown through the
// page chooser and draws its controls; a few are operated as a person would,
// through the program's own loop of IsDialogMessageW.
#include "tools/platform-gallery/Gallery.h"

#include "platform/host/Screen.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/input.h"
#include "platform/user/scroll.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Drives a gallery window without the program's main function: input is queued, run handles it as
// the main loop would, and the tests then read the controls' state or the screen.
class Gallery : public testkit::UiTest {
protected:
    // What the program's loop does with what is queued.
    void run(HWND gallery)
    {
        // Each round empties the queue, and the first round that finds nothing ends the loop. The
        // limit of eight keeps a window that goes on posting messages from holding the test
        // forever.
        for (int round = 0; round < 8; ++round) {
            MSG msg;
            bool any = false;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                any = true;
                HWND page = gallery_page(gallery);
                if (page && IsDialogMessageW(page, &msg))
                    continue;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (!any)
                break;
        }
        testkit::pump();
    }

    // The key goes through the queue and then through run, so Tab and the arrows reach
    // IsDialogMessageW and get their dialog meaning.
    void key(HWND gallery, UINT vk)
    {
        testkit::inject_key_press(vk);
        run(gallery);
    }

    // Counts direct children only, visible or not; windows inside a child are not included.
    static int children(HWND page)
    {
        int n = 0;
        for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            ++n;
        return n;
    }

    // Distinct colours in the page's area of the screen: a drawn page has many.
    static size_t colours(HWND page)
    {
        RECT r;
        GetWindowRect(page, &r);
        std::set<std::uint32_t> seen;
        // Every second pixel of every second line, a quarter of the area, is enough to tell a
        // drawn page from an empty one.
        for (int y = r.top; y < r.bottom; y += 2)
            for (int x = r.left; x < r.right; x += 2)
                seen.insert(host::Screen::instance().pixel(x, y));
        return seen.size();
    }

    testkit::TestClock clock;
};

TEST_F(Gallery, EveryPageIsChosenByTheChooserAndDrawsItsControls)
{
    HWND gallery = make_gallery();
    ASSERT_NE(gallery, nullptr);
    run(gallery);
    HWND chooser = GetDlgItem(gallery, 1);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(SendMessageW(chooser, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(gallery_pages().size()));
    for (size_t i = 0; i < gallery_pages().size(); ++i) {
        // Narrows the name unit by unit for the failure message, which suits plain ASCII names.
        SCOPED_TRACE(std::string(gallery_pages()[i].name, gallery_pages()[i].name
            + std::char_traits<char16_t>::length(gallery_pages()[i].name)));
        // The first page is up from the start, so the chooser is worked only for the later ones.
        // Each step goes down one row from the page before, which is why the pages are visited in
        // order.
        if (i > 0) {
            // Chosen as a person does: the chooser dropped, the next row by a key, Enter.
            SetFocus(chooser);
            SendMessageW(chooser, CB_SHOWDROPDOWN, TRUE, 0);
            testkit::press_key(VK_DOWN);
            testkit::press_key(VK_RETURN);
            run(gallery);
        }
        HWND page = gallery_page(gallery);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(SendMessageW(chooser, CB_GETCURSEL, 0, 0), static_cast<LRESULT>(i));
        EXPECT_GE(children(page), 3);
        EXPECT_GE(colours(page), 4u);
    }
}

TEST_F(Gallery, APageChosenByTheStylusIsTheOnlyPageUp)
{
    HWND gallery = make_gallery();
    run(gallery);
    HWND chooser = GetDlgItem(gallery, 1);
    // Goes to a later page, back to the first and on again, so the table needs at least five
    // pages.
    for (int row : { 2, 0, 4 }) {
        SCOPED_TRACE(row);
        RECT face;
        GetWindowRect(chooser, &face);
        // Moves the test clock on before each choice, so that the tap on the chooser is set apart
        // in time from the tap on the previous row.
        testkit::advance(1000);
        testkit::tap(face.left + 20, (face.top + face.bottom) / 2);
        run(gallery);
        HWND list = testkit::find_window(u"LISTBOX", nullptr);
        ASSERT_TRUE(list && IsWindowVisible(list)) << "the chooser dropped";
        const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        // Aims at the middle of the row, counted from the top of the list: with rows 12 high, row
        // 2 is tapped at y = 2 * 12 + 6 = 30. This holds as long as the dropped list is not
        // scrolled.
        const POINT p = testkit::client_to_screen(list, 20, row * height + height / 2);
        testkit::tap(p.x, p.y);
        run(gallery);
        EXPECT_EQ(SendMessageW(chooser, CB_GETCURSEL, 0, 0), row);
        EXPECT_FALSE(SendMessageW(chooser, CB_GETDROPPEDSTATE, 0, 0));
        // The pages are the gallery's children besides the chooser: one.
        EXPECT_EQ(children(gallery), 2);
        HWND page = gallery_page(gallery);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(IsWindowVisible(page));
    }
}

TEST_F(Gallery, ButtonsPageWorksByTheStylusAndKeys)
{
    HWND gallery = make_gallery();
    run(gallery);
    HWND page = gallery_page(gallery);
    ASSERT_NE(page, nullptr);
    // The starting state matters below: button 21 must be the checked one for Tab to land on it.
    EXPECT_EQ(IsDlgButtonChecked(page, 21), BST_CHECKED);
    RECT r;
    GetWindowRect(GetDlgItem(page, 11), &r);
    testkit::tap(r.left + 5, (r.top + r.bottom) / 2);
    run(gallery);
    EXPECT_EQ(IsDlgButtonChecked(page, 11), BST_CHECKED);
    // Into the radio group with Tab, then along it with the arrows.
    SetFocus(GetDlgItem(page, 14 - 3));
    key(gallery, VK_TAB);
    key(gallery, VK_TAB);
    key(gallery, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(page, 21)) << "the group's checked button";
    // An arrow inside a radio group moves the focus and the check together, so 22 becomes checked
    // and 21 loses its check.
    key(gallery, VK_RIGHT);
    EXPECT_EQ(IsDlgButtonChecked(page, 22), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, 21), BST_UNCHECKED);
}

TEST_F(Gallery, ListsPageTellsTheChoiceAndBarsPageMovesItsBars)
{
    HWND gallery = make_gallery();
    show_gallery_page(gallery, 2);
    run(gallery);
    HWND page = gallery_page(gallery);
    // Down in control 10 changes its choice, and the page is expected to tell it in the text of
    // control 14.
    SetFocus(GetDlgItem(page, 10));
    key(gallery, VK_DOWN);
    WCHAR text[64];
    GetDlgItemTextW(page, 14, text, 64);
    EXPECT_EQ(std::u16string(text), u"Chosen: Oslo");

    show_gallery_page(gallery, 3);
    run(gallery);
    page = gallery_page(gallery);
    RECT r;
    GetWindowRect(GetDlgItem(page, 10), &r);
    // Three pixels inside the right edge, at half height, is where a horizontal scroll bar has its
    // end arrow. The text of control 12 shows whether the page followed the move.
    testkit::tap(r.right - 3, (r.top + r.bottom) / 2);
    run(gallery);
    GetDlgItemTextW(page, 12, text, 64);
    EXPECT_EQ(std::u16string(text), u"31, 30");
}

}
