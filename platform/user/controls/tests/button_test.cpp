// Buttons and statics as scripted sessions: taps, presses dragged off, Space
// and messages, against the WM_COMMAND notifications the parent records and
// the check each button holds afterwards.
#include "platform/host/Input.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/input.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test gets a parent window whose messages are logged, and its buttons are children of that
// parent. Clicks are judged by the WM_COMMAND lines from told, owner drawing by the item states
// collected in drawn. Both keep growing through a test, so a test that wants only the effect of
// one step clears them first.
class Buttons : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        parent = log.create("parent", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
        log.on(WM_DRAWITEM, [this](HWND, UINT, WPARAM, LPARAM l) -> LRESULT {
            // The record belongs to the sender and lasts only as long as the message, so the state
            // is copied out at once.
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
            drawn.push_back(d->itemState);
            return TRUE;
        });
    }

    HWND make(const char16_t* text, DWORD style, int id, int x, int y, int w = 80, int h = 20)
    {
        // For a child window the menu parameter carries the control's id, which comes back in the
        // low word of WM_COMMAND's wParam.
        return CreateWindowExW(0, u"BUTTON", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }

    // The notifications as "id code" lines.
    std::vector<std::string> told() const
    {
        // The order of arrival is kept and the code is the high word: "10 0" is a click on control
        // 10, "10 6" and "10 7" are its focus gained and lost.
        std::vector<std::string> out;
        for (const auto& m : log.messages())
            if (m.message == WM_COMMAND)
                out.push_back(std::to_string(LOWORD(m.wparam)) + " " + std::to_string(HIWORD(m.wparam)));
        return out;
    }

    testkit::TestClock clock;
    testkit::MessageLog log;
    HWND parent { nullptr };
    std::vector<UINT> drawn;
};

POINT centre(HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    // In screen coordinates, as GetWindowRect gives them, and the injected pointer events use the
    // same ones.
    return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

void tap(HWND w)
{
    const POINT p = centre(w);
    testkit::tap(p.x, p.y);
    // The clock moves on a second after each tap, so that two calls in a row make two single
    // clicks and not a double click.
    testkit::advance(1000);
}

// One row of the table below: the button's style and first check, what is done to it, and the
// exact notifications and check expected afterwards. told must match as a whole, so an extra
// notification fails the session just as a missing one does.
struct Session {
    const char* name;
    DWORD style;
    UINT start_check;
    std::function<void(HWND)> act;
    std::vector<std::string> told;
    UINT end_check;
};

TEST_F(Buttons, SessionsOfOneButton)
{
    const std::vector<Session> sessions = {
        { "push button tapped", BS_PUSHBUTTON, 0, tap, { "10 0" }, 0 },
        { "push button pressed, dragged off and released", BS_PUSHBUTTON, 0,
            [](HWND b) {
                // The default button is 80 wide, so a point 100 to the right of its centre lies 60
                // past its edge. The pump after each event lets the button handle it before its
                // state is read.
                POINT p = centre(b);
                testkit::inject_pointer(host::InputEvent::Kind::PointerDown, p);
                testkit::pump();
                EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
                testkit::inject_pointer(host::InputEvent::Kind::PointerMove, { p.x + 100, p.y });
                testkit::pump();
                EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0u) << "shown up once the stylus left";
                testkit::inject_pointer(host::InputEvent::Kind::PointerUp, { p.x + 100, p.y });
                testkit::pump();
            },
            {}, 0 },
        { "dragged off and back", BS_PUSHBUTTON, 0,
            [](HWND b) {
                POINT p = centre(b);
                // This first drag ends off the button and adds no line; the one "10 0" expected
                // comes from the second press, which goes off, comes back and is lifted over the
                // button.
                testkit::drag(p, { p.x + 100, p.y }, 1);
                testkit::inject_pointer(host::InputEvent::Kind::PointerDown, p);
                testkit::inject_pointer(host::InputEvent::Kind::PointerMove, { p.x + 100, p.y });
                testkit::inject_pointer(host::InputEvent::Kind::PointerMove, p);
                testkit::inject_pointer(host::InputEvent::Kind::PointerUp, p);
                testkit::pump();
            },
            { "10 0" }, 0 },
        { "disabled push button", BS_PUSHBUTTON, 0,
            [](HWND b) {
                EnableWindow(b, FALSE);
                tap(b);
            },
            {}, 0 },
        { "Space on a focused push button", BS_DEFPUSHBUTTON, 0,
            [](HWND b) {
                // Without BS_NOTIFY the change of focus is not reported, so the click by Space is
                // the only line.
                SetFocus(b);
                testkit::press_key(VK_SPACE);
            },
            { "10 0" }, 0 },
        { "BM_CLICK", BS_PUSHBUTTON, 0, [](HWND b) { SendMessageW(b, BM_CLICK, 0, 0); }, { "10 0" }, 0 },
        { "automatic check box tapped twice", BS_AUTOCHECKBOX, 0,
            [](HWND b) {
                tap(b);
                // Read between the taps because the end check alone would be the same for a box
                // that never changed.
                EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
                tap(b);
            },
            { "10 0", "10 0" }, BST_UNCHECKED },
        { "automatic check box by Space", BS_AUTOCHECKBOX, 0,
            [](HWND b) {
                SetFocus(b);
                testkit::press_key(VK_SPACE);
            },
            { "10 0" }, BST_CHECKED },
        { "plain check box leaves the check to its parent", BS_CHECKBOX, 0, tap, { "10 0" }, BST_UNCHECKED },
        { "three-state box goes round", BS_AUTO3STATE, 0,
            [](HWND b) {
                // The check goes from unchecked to checked, then indeterminate, then back to
                // unchecked, with a click told at each tap.
                tap(b);
                tap(b);
                EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
                tap(b);
            },
            { "10 0", "10 0", "10 0" }, BST_UNCHECKED },
        { "plain check box holds only checked and unchecked", BS_CHECKBOX, 0,
            [](HWND b) { SendMessageW(b, BM_SETCHECK, BST_INDETERMINATE, 0); }, {}, BST_CHECKED },
        { "plain radio button", BS_RADIOBUTTON, 0, tap, { "10 0" }, BST_UNCHECKED },
        { "automatic radio button stays checked", BS_AUTORADIOBUTTON, 0,
            [](HWND b) {
                // The second tap finds the button already checked: it tells its parent again but
                // does not clear the check.
                tap(b);
                tap(b);
            },
            { "10 0", "10 0" }, BST_CHECKED },
        { "push-like automatic radio", BS_AUTORADIOBUTTON | BS_PUSHLIKE, 0, tap, { "10 0" }, BST_CHECKED },
        { "BM_SETSTATE shows it pressed without a click", BS_PUSHBUTTON, 0,
            [](HWND b) {
                SendMessageW(b, BM_SETSTATE, TRUE, 0);
                // Compared without a mask, so the focus and check bits must be clear as well.
                EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0), BST_PUSHED);
                SendMessageW(b, BM_SETSTATE, FALSE, 0);
            },
            {}, 0 },
        { "notifying button tells its focus", BS_PUSHBUTTON | BS_NOTIFY, 0,
            [](HWND b) {
                // The style BS_NOTIFY is what makes these two changes of focus reach the parent as
                // codes 6 and 7.
                SetFocus(b);
                SetFocus(nullptr);
            },
            { "10 6", "10 7" }, 0 },
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.name);
        HWND b = make(u"Button", s.style, 10, 20, 20);
        // The check is set and the queue emptied before the log is cleared, so notifications from
        // making and preparing the button cannot count towards the session.
        SendMessageW(b, BM_SETCHECK, s.start_check, 0);
        testkit::pump();
        log.clear();
        s.act(b);
        EXPECT_EQ(told(), s.told);
        EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(s.end_check));
        // The next session makes its button with the same id in the same place, so this one must
        // be gone first.
        DestroyWindow(b);
        testkit::pump();
    }
}

TEST_F(Buttons, AutomaticRadioClearsTheRestOfItsGroupOnly)
{
    // WS_GROUP on A opens the group and WS_GROUP on D opens the next, so A, B and C belong
    // together and D stands alone.
    HWND a = make(u"A", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10);
    HWND b = make(u"B", BS_AUTORADIOBUTTON, 2, 10, 40);
    HWND c = make(u"C", BS_AUTORADIOBUTTON, 3, 10, 70);
    HWND other = make(u"D", BS_AUTORADIOBUTTON | WS_GROUP, 4, 10, 100);
    // Children are made on top of each other: put them in the order they were made, as dialogs do.
    for (HWND w : { a, b, c, other })
        SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // D is checked by message, which tells the parent nothing, and gives the test something to
    // lose if the clearing ran past the end of the first group.
    SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
    tap(a);
    // A was checked by its own tap, so its unchecked state below shows that C cleared it.
    tap(c);
    EXPECT_EQ(told(), (std::vector<std::string> { "1 0", "3 0" }));
    EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group";
}

TEST_F(Buttons, OwnerDrawnButtonIsDrawnByItsParentInEachState)
{
    HWND b = make(u"", BS_OWNERDRAW, 10, 20, 20);
    testkit::pump();
    ASSERT_FALSE(drawn.empty());
    // State 0 means neither selected, focused nor disabled.
    EXPECT_EQ(drawn.back(), 0u);
    // Emptied so that the assertion after the press cannot be met by the first drawing.
    drawn.clear();
    POINT p = centre(b);
    testkit::inject_pointer(host::InputEvent::Kind::PointerDown, p);
    testkit::pump();
    ASSERT_FALSE(drawn.empty());
    // The press gives the button the focus as well as pushing it, so both bits are set. After the
    // lift only the focus is left, and disabling takes that away too.
    EXPECT_EQ(drawn.back(), ODS_SELECTED | ODS_FOCUS);
    testkit::inject_pointer(host::InputEvent::Kind::PointerUp, p);
    testkit::pump();
    EXPECT_EQ(drawn.back(), static_cast<UINT>(ODS_FOCUS));
    EnableWindow(b, FALSE);
    testkit::pump();
    EXPECT_EQ(drawn.back(), static_cast<UINT>(ODS_DISABLED));
    EXPECT_EQ(told(), (std::vector<std::string> { "10 0" }));
    for (const auto& m : log.messages()) {
        if (m.message == WM_DRAWITEM) {
            // WM_DRAWITEM's wParam is the id of the control, as draw_by_owner passes it.
            EXPECT_EQ(m.wparam, 10u);
        }
    }
}

TEST_F(Buttons, GroupBoxAndPlainStaticLetTapsThroughNotifyingStaticTells)
{
    HWND inner = make(u"Inside", BS_AUTOCHECKBOX, 11, 20, 40);
    HWND group = make(u"Group", BS_GROUPBOX, 12, 10, 10, 200, 100);
    // The group box lies above the box inside it, as a dialog's first control does.
    SetWindowPos(group, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The two statics differ only in SS_NOTIFY: without it the tap falls through to the parent,
    // with it the static takes the tap and reports it.
    HWND label = CreateWindowExW(0, u"STATIC", u"Label", WS_CHILD | WS_VISIBLE, 10, 150, 100, 20, parent,
        reinterpret_cast<HMENU>(13), nullptr, nullptr);
    HWND link = CreateWindowExW(0, u"STATIC", u"Link", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 180, 100, 20, parent,
        reinterpret_cast<HMENU>(14), nullptr, nullptr);
    testkit::pump();
    log.clear();
    // The centre of the check box also lies within the group box above it, so its click arrives
    // only if the group box lets the stylus through.
    tap(inner);
    tap(label);
    tap(link);
    const POINT p = centre(link);
    // testkit::tap is called directly here, without the second's pause, so the two taps make a
    // double click: "14 0" for the first and "14 1" for the second. The earlier "14 0" is the
    // separate tap on the link.
    testkit::tap(p.x, p.y);
    testkit::tap(p.x, p.y);
    EXPECT_EQ(told(), (std::vector<std::string> { "11 0", "14 0", "14 0", "14 1" }));
    EXPECT_EQ(SendMessageW(inner, BM_GETCHECK, 0, 0), BST_CHECKED);
    bool parent_tapped = false;
    // The window is checked too, since the log may hold presses for others.
    for (const auto& m : log.messages())
        if (m.message == WM_LBUTTONDOWN && m.hwnd == parent)
            parent_tapped = true;
    EXPECT_TRUE(parent_tapped) << "the plain static's tap reached the parent";
    EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), static_cast<LRESULT>(DLGC_STATIC));
}

TEST_F(Buttons, StaticBitmapIsSetAndReadBack)
{
    HWND picture = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 10, 10, 40, 40, parent,
        nullptr, nullptr, nullptr);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    // STM_SETIMAGE answers the image held before, which is none for a static with no text and no
    // earlier bitmap.
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
    EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
    // Type 1 is IMAGE_ICON, for which the static answers 0 even though it holds a bitmap.
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, 1, 0), 0) << "icons are not offered";
    DestroyWindow(picture);
    // The test made the bitmap and deletes it itself, after the window that showed it is gone.
    DeleteObject(bitmap);
}

}
