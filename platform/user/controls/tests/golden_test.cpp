// Each standard control in its states on a 240 x 320 screen, compared pixel
// for pixel with a reviewed golden picture in platform/user/controls/tests/golden/.
// After a reviewed change of drawing:
//   SV_UPDATE_GOLDEN=1 build/asan/platform/user/controls/platform_user_controls_tests --gtest_filter='Golden*'
// then look at every changed PNG before committing it.
#include "platform/gdi/gdi.h"
#include "platform/host/Screen.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <string>

using platform::DialogTemplate;

namespace {

// Builds dialogs of standard controls from templates in memory, brings the controls into the
// states to be shown and compares the screen with a stored PNG. A test passes its template to
// show(), which creates the dialog and takes the focus away, then sets states by messages and,
// where wanted, the focus, and ends in expect_matches(). That call pumps first, so the paints
// caused by the state changes are on the screen before the comparison. States must be set after
// show(), since the control windows do not exist before it.
std::string golden(const std::string& name) { return std::string(SV_TESTS_DIR) + "/golden/" + name + ".png"; }

// Answers FALSE to every message and so leaves the handling to the dialog manager. For
// WM_INITDIALOG, FALSE also means that the manager sets no focus of its own.
INT_PTR quiet_proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? FALSE : FALSE; }

class Golden : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        // The pictures fit this screen size only. A fatal failure in SetUp skips the test body, so
        // a wrong size is reported as such and not as a mass of differing pixels.
        ASSERT_EQ(host::Screen::instance().width(), 240);
        ASSERT_EQ(host::Screen::instance().height(), 320);
    }

    // A dialog over the work area with the template's controls.
    HWND show(DialogTemplate t)
    {
        // The template is passed by value, so its style, place and size can be overwritten here.
        // Tests fill in the items alone.
        t.style = WS_POPUP | WS_VISIBLE;
        t.x = t.y = 0;
        t.cx = 137;
        t.cy = 153;
        HWND d = CreateDialogIndirectParamW(nullptr, &t, nullptr, quiet_proc, 0);
        // No control has the focus when show() returns, so a focus mark in a picture comes from
        // the test that asked for it.
        SetFocus(nullptr);
        testkit::pump();
        return d;
    }

    // Only rows 26 to 293 are compared, the 268 rows of the band the dialogs are shown in; the 26
    // rows above and below it have no say in the result.
    void expect_matches(const std::string& name)
    {
        testkit::pump();
        const RECT area { 0, 26, 240, 294 };
        EXPECT_TRUE(testkit::screen_matches_golden(golden(name), &area));
    }

    testkit::TestClock clock;
};

TEST_F(Golden, PushButtons)
{
    const DWORD v = WS_VISIBLE | WS_TABSTOP;
    DialogTemplate t;
    // WS_GROUP on item 7 starts a radio group and on item 9 starts the next, so km/h and Mph form
    // a pair of their own.
    t.items = {
        { u"BUTTON", u"Normal", 1, v | BS_PUSHBUTTON, 0, 4, 4, 60, 14 },
        { u"BUTTON", u"Default", 2, v | BS_DEFPUSHBUTTON, 0, 70, 4, 60, 14 },
        { u"BUTTON", u"Pressed", 3, v | BS_PUSHBUTTON, 0, 4, 24, 60, 14 },
        { u"BUTTON", u"Disabled", 4, v | BS_PUSHBUTTON | WS_DISABLED, 0, 70, 24, 60, 14 },
        { u"BUTTON", u"Focused", 5, v | BS_PUSHBUTTON, 0, 4, 44, 60, 14 },
        { u"BUTTON", u"Two lines of text", 6, v | BS_PUSHBUTTON | BS_MULTILINE, 0, 70, 44, 40, 22 },
        { u"BUTTON", u"km/h", 7, v | BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP, 0, 4, 72, 30, 14 },
        { u"BUTTON", u"Mph", 8, v | BS_AUTORADIOBUTTON | BS_PUSHLIKE, 0, 36, 72, 30, 14 },
        { u"BUTTON", u"Left", 9, v | BS_PUSHBUTTON | BS_LEFT | WS_GROUP, 0, 4, 92, 60, 14 },
        { u"BUTTON", u"Right", 10, v | BS_PUSHBUTTON | BS_RIGHT, 0, 70, 92, 60, 14 },
    };
    HWND d = show(t);
    // BM_SETSTATE gives the pressed look without a click. No release follows, so the button is
    // still down when the picture is taken.
    SendDlgItemMessageW(d, 3, BM_SETSTATE, TRUE, 0);
    CheckRadioButton(d, 7, 8, 7);
    SetFocus(GetDlgItem(d, 5));
    expect_matches("push-buttons");
}

TEST_F(Golden, CheckBoxesRadioButtonsAndGroupBox)
{
    const DWORD v = WS_VISIBLE | WS_TABSTOP;
    DialogTemplate t;
    t.items = {
        { u"BUTTON", u"Units", 20, WS_VISIBLE | BS_GROUPBOX, 0, 2, 2, 132, 74 },
        { u"BUTTON", u"Unchecked", 1, v | BS_AUTOCHECKBOX, 0, 8, 14, 60, 10 },
        { u"BUTTON", u"Checked", 2, v | BS_AUTOCHECKBOX, 0, 70, 14, 60, 10 },
        { u"BUTTON", u"Third state", 3, v | BS_AUTO3STATE, 0, 8, 28, 60, 10 },
        { u"BUTTON", u"Disabled", 4, v | BS_AUTOCHECKBOX | WS_DISABLED, 0, 70, 28, 60, 10 },
        { u"BUTTON", u"Radio", 5, v | BS_AUTORADIOBUTTON | WS_GROUP, 0, 8, 44, 60, 10 },
        { u"BUTTON", u"Chosen", 6, v | BS_AUTORADIOBUTTON, 0, 70, 44, 60, 10 },
        { u"BUTTON", u"Focused", 7, v | BS_AUTOCHECKBOX | WS_GROUP, 0, 8, 58, 60, 10 },
        { u"BUTTON", u"Text left", 8, v | BS_AUTOCHECKBOX | BS_LEFTTEXT, 0, 70, 58, 60, 10 },
        { u"BUTTON", u"Pressed", 9, v | BS_AUTOCHECKBOX, 0, 8, 84, 60, 10 },
        { u"BUTTON", u"Off radio", 10, v | BS_AUTORADIOBUTTON | WS_GROUP | WS_DISABLED, 0, 70, 84, 60, 10 },
    };
    HWND d = show(t);
    CheckDlgButton(d, 2, BST_CHECKED);
    // The third state needs a three-state style, which item 3 alone has here.
    CheckDlgButton(d, 3, BST_INDETERMINATE);
    // Disabling a box blocks the user, not the program, so its check can still be set by message.
    CheckDlgButton(d, 4, BST_CHECKED);
    // The first two numbers are the range to clear and the last the button to check: 5 is cleared
    // and 6 chosen.
    CheckRadioButton(d, 5, 6, 6);
    CheckDlgButton(d, 10, BST_CHECKED);
    SendDlgItemMessageW(d, 9, BM_SETSTATE, TRUE, 0);
    SetFocus(GetDlgItem(d, 7));
    expect_matches("check-boxes");
}

TEST_F(Golden, Statics)
{
    const DWORD v = WS_VISIBLE;
    DialogTemplate t;
    t.items = {
        { u"STATIC", u"Left text", 1, v | SS_LEFT, 0, 4, 4, 128, 8 },
        { u"STATIC", u"Centred text", 2, v | SS_CENTER, 0, 4, 16, 128, 8 },
        { u"STATIC", u"Right text", 3, v | SS_RIGHT, 0, 4, 28, 128, 8 },
        { u"STATIC", u"A longer text that is wrapped by words onto the next line", 4, v | SS_LEFT, 0, 4, 40, 128, 16 },
        { u"STATIC", u"Sunken", 5, v | SS_LEFT | SS_SUNKEN, 0, 4, 62, 60, 10 },
        { u"STATIC", u"Disabled", 6, v | SS_LEFT | WS_DISABLED, 0, 70, 62, 60, 10 },
        { u"STATIC", u"", 7, v | SS_BLACKRECT, 0, 4, 78, 20, 10 },
        { u"STATIC", u"", 8, v | SS_GRAYRECT, 0, 28, 78, 20, 10 },
        { u"STATIC", u"", 9, v | SS_BITMAP | SS_CENTERIMAGE, 0, 70, 78, 40, 24 },
    };
    HWND d = show(t);
    // A bitmap of four coloured squares.
    HDC screen = GetDC(nullptr);
    // Made to match the screen's DC and not the memory DC below: a new memory DC holds a
    // monochrome bitmap, and a bitmap made to match that would lose the colours.
    HBITMAP b = CreateCompatibleBitmap(screen, 24, 24);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    const COLORREF colours[4] = { RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(240, 200, 0) };
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2 the row, so i = 3 gives the square from (12, 12) to (24,
        // 24).
        RECT r { (i % 2) * 12, (i / 2) * 12, (i % 2) * 12 + 12, (i / 2) * 12 + 12 };
        HBRUSH brush = CreateSolidBrush(colours[i]);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // The bitmap has to be selected out of the memory DC before that DC is deleted and before the
    // control draws it.
    SelectObject(dc, old);
    DeleteDC(dc);
    SendDlgItemMessageW(d, 9, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(b));
    expect_matches("statics");
    // The control uses the bitmap it was given and the test still owns it, so the dialog is
    // destroyed first and the bitmap deleted after.
    DestroyWindow(d);
    DeleteObject(b);
}

}

namespace {

TEST_F(Golden, ListBoxesAndComboBoxes)
{
    const DWORD v = WS_VISIBLE | WS_TABSTOP;
    DialogTemplate t;
    t.items = {
        { u"LISTBOX", u"", 1, v | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 4, 4, 62, 50 },
        { u"LISTBOX", u"", 2, v | WS_BORDER | LBS_EXTENDEDSEL, 0, 70, 4, 62, 50 },
        { u"LISTBOX", u"", 3, v | WS_BORDER | WS_DISABLED, 0, 4, 58, 62, 26 },
        { u"COMBOBOX", u"", 4, v | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 70, 58, 62, 60 },
        { u"COMBOBOX", u"", 5, v | CBS_DROPDOWNLIST | WS_DISABLED, 0, 70, 74, 62, 60 },
        { u"COMBOBOX", u"", 6, v | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 4, 90, 128, 50 },
    };
    HWND d = show(t);
    const char16_t* cities[] = { u"Berlin", u"Lisbon", u"Madrid", u"Oslo", u"Paris", u"Prague", u"Rome", u"Vienna" };
    for (int id : { 1, 2, 3 })
        for (const char16_t* c : cities)
            SendDlgItemMessageW(d, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
    for (int id : { 4, 5, 6 })
        for (const char16_t* c : cities)
            SendDlgItemMessageW(d, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
    SendDlgItemMessageW(d, 1, LB_SETCURSEL, 5, 0);
    // The range is packed with its first row in the low word: rows 1 and 2. LB_SETSEL then adds
    // row 4, so the picture shows a selection with a gap at row 3, Oslo.
    SendDlgItemMessageW(d, 2, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 2));
    SendDlgItemMessageW(d, 2, LB_SETSEL, TRUE, 4);
    SendDlgItemMessageW(d, 3, LB_SETCURSEL, 0, 0);
    SendDlgItemMessageW(d, 4, CB_SETCURSEL, 3, 0);
    SendDlgItemMessageW(d, 5, CB_SETCURSEL, 1, 0);
    SendDlgItemMessageW(d, 6, CB_SETCURSEL, 2, 0);
    SetFocus(GetDlgItem(d, 2));
    testkit::pump();
    // Dropped last, after the focus has been set and its messages handled, so that no later step
    // of the test can close the list before the picture.
    SendDlgItemMessageW(d, 6, CB_SHOWDROPDOWN, TRUE, 0);
    expect_matches("lists");
}

}

namespace {

TEST_F(Golden, EditBoxes)
{
    const DWORD v = WS_VISIBLE | WS_TABSTOP | WS_BORDER;
    DialogTemplate t;
    // The multi-line text holds an empty row, from two line ends in a row, and a run long enough
    // to wrap. ES_NOHIDESEL on item 5 keeps its selection drawn although no control has the focus.
    t.items = {
        { u"EDIT", u"Plain text", 1, v | ES_AUTOHSCROLL, 0, 4, 4, 128, 12 },
        { u"EDIT", u"Read-only", 2, v | ES_READONLY, 0, 4, 20, 62, 12 },
        { u"EDIT", u"Disabled", 3, v | WS_DISABLED, 0, 70, 20, 62, 12 },
        { u"EDIT",
            u"Rows of a multi-line box are broken at line ends\r\n\r\nand wrapped at spaces, and scroll through the "
            u"window's bar when they are more than the box shows.",
            4, v | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 4, 36, 128, 50 },
        { u"EDIT", u"Selected words", 5, v | ES_AUTOHSCROLL | ES_NOHIDESEL, 0, 4, 90, 128, 12 },
    };
    HWND d = show(t);
    // The end is not included: 0 to 8 covers the eight letters of the first word.
    SendDlgItemMessageW(d, 5, EM_SETSEL, 0, 8);
    // EC_LEFTMARGIN makes the control take the low word, 8, alone; the 0 in the high word does not
    // touch the right margin.
    SendDlgItemMessageW(d, 1, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(8, 0));
    expect_matches("edits");
}

}
