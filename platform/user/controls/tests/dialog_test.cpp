// Dialogs from templates: the layout in dialog units at two screen scales, the
// start-up, the keyboard of a dialog (Tab order, arrows in a group, Enter and
// Escape), modal runs ended by a command, at start-up and from another thread,
// the by-id forms and the item helpers.
#include "platform/core/errors.h"
#include "platform/core/modules.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/MessageBox.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/controls/look.h"
#include "platform/user/controls/edit.h"
#include "platform/user/input.h"
#include "platform/user/system.h"

#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using platform::DialogItem;
using platform::DialogTemplate;

namespace {

// The radio button ids run without a gap from 103 to 105, because CheckRadioButton takes the group
// as a range from first to last id. The numbers also appear as text in the expected command lines.
constexpr WORD kName = 100, kEdit = 101, kDaily = 102, kKmh = 103, kMph = 104, kMs = 105;

// Template shared by the tests, and the order of its items matters: it is the Tab order, items[1]
// must stay the edit box, and taking two off the end must remove OK and Cancel. Positions and
// sizes are in dialog units.
DialogTemplate form()
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_BORDER;
    t.x = 6;
    t.y = 10;
    t.cx = 120;
    t.cy = 100;
    t.title = u"Form";
    const DWORD v = WS_VISIBLE;
    // WS_GROUP on km/h opens the radio group and on OK closes it. Inside the group km/h alone has
    // WS_TABSTOP, so Tab stops there while nothing is checked.
    t.items = {
        { u"STATIC", u"Name:", kName, v | SS_LEFT, 0, 4, 4, 40, 8 },
        { u"EDIT", u"", kEdit, v | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 48, 2, 60, 12 },
        { u"BUTTON", u"Daily", kDaily, v | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 20, 60, 10 },
        { u"BUTTON", u"km/h", kKmh, v | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 4, 34, 36, 10 },
        { u"BUTTON", u"Mph", kMph, v | BS_AUTORADIOBUTTON, 0, 42, 34, 36, 10 },
        { u"BUTTON", u"m/s", kMs, v | BS_AUTORADIOBUTTON, 0, 80, 34, 36, 10 },
        { u"BUTTON", u"OK", IDOK, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 24, 80, 40, 14 },
        { u"BUTTON", u"Cancel", IDCANCEL, v | WS_TABSTOP | BS_PUSHBUTTON, 0, 76, 80, 40, 14 },
    };
    return t;
}

// What the dialog procedure saw, as short lines, and how it answers.
struct Record {
    std::vector<std::string> lines;
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> answer;
};
// A dialog procedure is a plain function, so it reaches the running test's record through this
// global. The fixture sets it in SetUp, before a test opens a dialog.
Record* g_record = nullptr;

// Logs the start-up parameter and the commands as id and code, so a click on Mph reads "command
// 104 0". Without an answer it returns TRUE for WM_INITDIALOG, which lets the dialog place the
// focus itself, and FALSE otherwise, which leaves the message to default handling.
INT_PTR recording_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    Record& r = *g_record;
    if (message == WM_INITDIALOG)
        r.lines.push_back("init " + std::to_string(lparam));
    // The edit box's focus reports are left out.
    if (message == WM_COMMAND && LOWORD(wparam) != kEdit)
        r.lines.push_back("command " + std::to_string(LOWORD(wparam)) + " " + std::to_string(HIWORD(wparam)));
    if (r.answer)
        return r.answer(dialog, message, wparam, lparam);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// A program's loop over the dialog: every queued message goes through IsDialogMessageW.
void run_loop(HWND dialog)
{
    for (int round = 0; round < 8; ++round) {
        MSG msg;
        bool any = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            // A true result means the message has been dealt with, dispatch included; dispatching
            // it again would deliver it twice.
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (!any)
            break;
    }
    testkit::pump();
}

// The key is put into the input queue and not sent to a window, so that IsDialogMessageW in
// run_loop sees it and can treat it as dialog navigation.
void key(HWND dialog, UINT vk)
{
    testkit::inject_key_press(vk);
    run_loop(dialog);
}

// Shift stays down until the loop has handled vk, because the direction of Tab is read from the
// state of Shift. Its release is worked off too, so the next key comes without it.
void shift_key(HWND dialog, UINT vk)
{
    testkit::inject_key(VK_SHIFT, true);
    key(dialog, vk);
    testkit::inject_key(VK_SHIFT, false);
    run_loop(dialog);
}

RECT rect_in(HWND dialog, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class Dialogs : public testkit::UiTest {
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        g_record = &record;
    }
    void TearDown() override
    {
        // Observers capture locals of the test body, which are gone by now, so the observer goes
        // first. g_record stays until the base class has finished, because recording_proc follows
        // it for whatever message a remaining dialog still gets.
        platform::set_dialog_observer({});
        testkit::UiTest::TearDown();
        g_record = nullptr;
        // The layout test leaves the device at scale 2; the next test is to start from 1.
        host::choose_device(host::DeviceKind::PocketPC, 1);
    }

    // Makes a modeless dialog and runs the loop until its start-up messages are done, so callers
    // can look at focus and pixels at once.
    HWND open(const DialogTemplate& t, HWND parent = nullptr, LPARAM init = 0)
    {
        HWND d = CreateDialogIndirectParamW(nullptr, &t, parent, recording_proc, init);
        run_loop(d);
        return d;
    }

    int focused_id() const { return GetFocus() ? GetDlgCtrlID(GetFocus()) : -1; }

    testkit::TestClock clock;
    Record record;
};

TEST_F(Dialogs, TemplateLaidOutInDialogUnitsAtTwoScales)
{
    struct Case {
        int scale;
        SIZE units;
        SIZE client;
        std::vector<std::pair<WORD, RECT>> controls;
    };
    // Base units of the dialog font: a quarter of the average letter width across, an eighth of its height down.
    const std::vector<Case> cases = {
        { 1, { 7, 14 }, { 210, 175 },
            { { kName, { 7, 7, 77, 21 } }, { kEdit, { 84, 4, 189, 25 } }, { kKmh, { 7, 60, 70, 78 } },
                { IDOK, { 42, 140, 112, 165 } } } },
        { 2, { 14, 27 }, { 420, 338 },
            { { kName, { 14, 14, 154, 41 } }, { kEdit, { 168, 7, 378, 48 } }, { kKmh, { 14, 115, 140, 149 } },
                { IDOK, { 84, 270, 224, 317 } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale));
        host::choose_device(host::DeviceKind::PocketPC, c.scale);
        ASSERT_EQ(platform::screen_scale(), c.scale);
        const SIZE u = platform::dialog_base_units();
        EXPECT_EQ(u.cx, c.units.cx);
        EXPECT_EQ(u.cy, c.units.cy);
        EXPECT_EQ(GetDialogBaseUnits(), static_cast<LONG>(MAKELONG(static_cast<WORD>(u.cx), static_cast<WORD>(u.cy))));
        HWND d = open(form());
        ASSERT_NE(d, nullptr);
        RECT client;
        GetClientRect(d, &client);
        EXPECT_EQ(client.right, c.client.cx);
        EXPECT_EQ(client.bottom, c.client.cy);
        // Without an owner the template's corner is in dialog units from the work area's corner; the border lies outside it.
        RECT window;
        GetWindowRect(d, &window);
        POINT origin { 0, 0 };
        ClientToScreen(d, &origin);
        // Adding 2 here and 4 below before the division rounds to the nearest: at scale 1, (42 +
        // 2) / 4 = 11 and (140 + 4) / 8 = 18.
        EXPECT_EQ(origin.x, (6 * u.cx + 2) / 4);
        EXPECT_EQ(origin.y, (10 * u.cy + 4) / 8 + platform::work_area().top);
        for (const auto& [id, expected] : c.controls) {
            SCOPED_TRACE("control " + std::to_string(id));
            const RECT r = rect_in(d, GetDlgItem(d, id));
            EXPECT_EQ(r.left, expected.left);
            EXPECT_EQ(r.top, expected.top);
            EXPECT_EQ(r.right, expected.right);
            EXPECT_EQ(r.bottom, expected.bottom);
        }
        // The name label in dialog units, given as edges: 4 + 40 = 44 and 4 + 8 = 12. Mapping must
        // land on the label's own pixels, left 7 and bottom 21 at scale 1.
        RECT mapped { 4, 4, 44, 12 };
        ASSERT_TRUE(MapDialogRect(d, &mapped));
        EXPECT_EQ(mapped.left, c.controls[0].second.left);
        EXPECT_EQ(mapped.bottom, c.controls[0].second.bottom);
        DestroyWindow(d);
        testkit::pump();
    }
}

TEST_F(Dialogs, CentredDialogStandsInTheMiddleOfTheWorkArea)
{
    DialogTemplate t = form();
    t.style |= DS_CENTER;
    HWND d = open(t);
    RECT r;
    GetWindowRect(d, &r);
    const RECT area = platform::work_area();
    // An odd amount of free space can't be split evenly, so the two margins may differ by one
    // pixel.
    EXPECT_LE(std::abs((r.left - area.left) - (area.right - r.right)), 1);
    EXPECT_LE(std::abs((r.top - area.top) - (area.bottom - r.bottom)), 1);
}

TEST_F(Dialogs, StartUpTellsTheParameterAndFocusesTheFirstTabStop)
{
    HWND d = open(form(), nullptr, 77);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(record.lines, (std::vector<std::string> { "init 77" }));
    EXPECT_TRUE(IsWindowVisible(d));
    // The label before it has no WS_TABSTOP, so the edit box is the first stop.
    EXPECT_EQ(focused_id(), kEdit);
    EXPECT_EQ(SendMessageW(d, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(platform::look::dialog_font()));
    EXPECT_EQ(SendDlgItemMessageW(d, kDaily, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(platform::look::dialog_font()));
    WCHAR text[16];
    EXPECT_EQ(GetDlgItemTextW(d, kName, text, 16), 5u);
    EXPECT_EQ(std::u16string(text), u"Name:");
}

TEST_F(Dialogs, StartUpThatSetsTheFocusItselfKeepsIt)
{
    record.answer = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            SetFocus(GetDlgItem(d, IDCANCEL));
            // FALSE tells the dialog that the focus is already placed; TRUE would move it to the
            // first tab stop.
            return FALSE;
        }
        return FALSE;
    };
    open(form());
    EXPECT_EQ(focused_id(), IDCANCEL);
}

TEST_F(Dialogs, FailedControlDestroysTheDialog)
{
    DialogTemplate t = form();
    t.items.push_back({ u"NoSuchClass", u"", 300, WS_VISIBLE, 0, 0, 0, 10, 10 });
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, &t, nullptr, recording_proc, 0), nullptr);
    EXPECT_EQ(testkit::find_window(WC_DIALOG, nullptr), nullptr);
    EXPECT_TRUE(record.lines.empty()) << "no start-up for a dialog that was not made";
}

TEST_F(Dialogs, TabOrderFollowsTheTemplateAndEntersARadioGroupAtItsCheck)
{
    record.answer = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG)
            CheckRadioButton(d, kKmh, kMs, kMph);
        return m == WM_INITDIALOG;
    };
    HWND d = open(form());
    EnableWindow(GetDlgItem(d, IDCANCEL), TRUE);
    struct Step {
        bool shift;
        int expected;
    };
    // Forward from Cancel wraps round to the edit box, and backward from there to Cancel. Both
    // ways the radio group is one stop, at the checked Mph.
    const std::vector<Step> steps = {
        { false, kDaily }, { false, kMph }, { false, IDOK }, { false, IDCANCEL }, { false, kEdit },
        { true, IDCANCEL }, { true, IDOK }, { true, kMph }, { true, kDaily },
    };
    ASSERT_EQ(focused_id(), kEdit);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        if (steps[i].shift)
            shift_key(d, VK_TAB);
        else
            key(d, VK_TAB);
        EXPECT_EQ(focused_id(), steps[i].expected);
    }
    // Hidden and disabled controls are passed over.
    ShowWindow(GetDlgItem(d, kDaily), SW_HIDE);
    // Mph is the checked one, through which Tab enters the group. With it disabled the whole group
    // is passed over, and the focus goes from the edit box past the hidden Daily to OK.
    EnableWindow(GetDlgItem(d, kMph), FALSE);
    SetFocus(GetDlgItem(d, kEdit));
    key(d, VK_TAB);
    EXPECT_EQ(focused_id(), IDOK);
    EXPECT_EQ(record.lines.size(), 1u) << "Tab sends no command";
}

TEST_F(Dialogs, ArrowsMoveWithinTheRadioGroupAndChooseAsTheyGo)
{
    HWND d = open(form());
    CheckRadioButton(d, kKmh, kMs, kKmh);
    SetFocus(GetDlgItem(d, kKmh));
    record.lines.clear();
    struct Step {
        UINT vk;
        int focus;
        int checked;
    };
    // Down and Right go forward, Up and Left back, and the ends of the group join: Down from m/s
    // leads to km/h, and Up from km/h to m/s.
    const std::vector<Step> steps = {
        { VK_DOWN, kMph, kMph }, { VK_RIGHT, kMs, kMs }, { VK_DOWN, kKmh, kKmh }, { VK_UP, kMs, kMs },
        { VK_LEFT, kMph, kMph },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        key(d, steps[i].vk);
        EXPECT_EQ(focused_id(), steps[i].focus);
        for (int id : { kKmh, kMph, kMs })
            EXPECT_EQ(IsDlgButtonChecked(d, id), id == steps[i].checked ? BST_CHECKED : BST_UNCHECKED) << id;
    }
    // The code 0 is BN_CLICKED: each arrow clicks the button it reaches, so the program hears of
    // the choice as if it had been tapped.
    EXPECT_EQ(record.lines, (std::vector<std::string> { "command 104 0", "command 105 0", "command 103 0",
                                "command 105 0", "command 104 0" }));
    // Only the checked button of the group is a tab stop now.
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(d, kMph), GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongW(GetDlgItem(d, kKmh), GWL_STYLE) & WS_TABSTOP);
    // An edit box keeps its arrows.
    SetFocus(GetDlgItem(d, kEdit));
    key(d, VK_DOWN);
    EXPECT_EQ(focused_id(), kEdit);
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    struct Session {
        const char* name;
        std::function<void(HWND)> act;
        std::vector<std::string> commands;
    };
    const std::vector<Session> sessions = {
        { "Enter in the edit box", [](HWND d) { key(d, VK_RETURN); }, { "command 1 0" } },
        { "Enter on a focused push button presses that one",
            [](HWND d) {
                SetFocus(GetDlgItem(d, IDCANCEL));
                key(d, VK_RETURN);
            },
            { "command 2 0" } },
        { "Enter on a check box presses the default",
            [](HWND d) {
                SetFocus(GetDlgItem(d, kDaily));
                key(d, VK_RETURN);
            },
            { "command 1 0" } },
        { "a new default",
            [](HWND d) {
                SendMessageW(d, DM_SETDEFID, IDCANCEL, 0);
                key(d, VK_RETURN);
            },
            { "command 2 0" } },
        { "a disabled default is not pressed",
            [](HWND d) {
                EnableWindow(GetDlgItem(d, IDOK), FALSE);
                key(d, VK_RETURN);
            },
            {} },
        { "Escape", [](HWND d) { key(d, VK_ESCAPE); }, { "command 2 0" } },
        { "Space presses the focused button",
            [](HWND d) {
                SetFocus(GetDlgItem(d, IDCANCEL));
                key(d, VK_SPACE);
            },
            { "command 2 0" } },
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.name);
        // A fresh dialog for each session, because some of them change the default button or
        // disable OK. Clearing the lines afterwards drops the start-up line.
        HWND d = open(form());
        ASSERT_EQ(focused_id(), kEdit);
        record.lines.clear();
        s.act(d);
        EXPECT_EQ(record.lines, s.commands);
        DestroyWindow(d);
        testkit::pump();
    }
}

TEST_F(Dialogs, DefaultIdFollowsTheTemplateAndDmSetDefId)
{
    HWND d = open(form());
    // The id is in the low word and DC_HASDEFID in the high word, which tells a real default
    // button from the plain 0 expected further down.
    EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    SendMessageW(d, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
    // Changing the default also swaps the styles of the two buttons, so the drawn ring and the
    // reported id stay in step.
    EXPECT_EQ(GetWindowLongW(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_PUSHBUTTON));
    EXPECT_EQ(GetWindowLongW(GetDlgItem(d, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
    DialogTemplate plain = form();
    plain.items.pop_back();
    plain.items.pop_back();
    HWND p = open(plain);
    EXPECT_EQ(SendMessageW(p, DM_GETDEFID, 0, 0), 0) << "no default push button";
    record.lines.clear();
    SetFocus(GetDlgItem(p, kEdit));
    key(p, VK_RETURN);
    // The command carries IDOK although the dialog has no control with that id, so a dialog
    // procedure can't count on finding the sender.
    EXPECT_EQ(record.lines, (std::vector<std::string> { "command 1 0" })) << "Enter still means OK";
}

// Tests of runs that block in DialogBoxIndirectParamW or DialogBoxParamW until EndDialog is
// called. While such a call lasts, the test has to act from the dialog procedure, the observer or
// another thread.
class ModalDialogs : public Dialogs {
protected:
    HWND make_owner()
    {
        WNDCLASSW wc {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"DialogOwner";
        RegisterClassW(&wc);
        HWND o = CreateWindowExW(0, u"DialogOwner", u"Owner", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
            nullptr, nullptr);
        testkit::pump();
        return o;
    }
};

TEST_F(ModalDialogs, CommandEndsTheDialogAndTheOwnerComesBack)
{
    HWND owner = make_owner();
    record.answer = [](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
            // The value given to EndDialog is what the blocked call returns: 7 stands for OK here,
            // 8 for Cancel.
            EndDialog(d, LOWORD(w) == IDOK ? 7 : 8);
            return TRUE;
        }
        return m == WM_INITDIALOG;
    };
    bool owner_disabled = false;
    HWND seen = nullptr;
    // Runs inside the modal call, once the dialog has its owner and focus, so the state during the
    // run is checked here. The Enter it queues is handled by the dialog's own loop and ends the
    // run.
    platform::set_dialog_observer([&](HWND d) {
        seen = d;
        owner_disabled = !IsWindowEnabled(owner);
        EXPECT_EQ(GetParent(d), owner);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kEdit));
        testkit::inject_key_press(VK_RETURN);
    });
    const DialogTemplate t = form();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, owner, recording_proc, 5), 7);
    EXPECT_TRUE(owner_disabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(record.lines, (std::vector<std::string> { "init 5", "command 1 0" }));

    // The close request of the dialog is its Cancel.
    record.lines.clear();
    platform::set_dialog_observer([&](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, owner, recording_proc, 0), 8);
    EXPECT_EQ(record.lines, (std::vector<std::string> { "init 0", "command 2 0" }));
}

TEST_F(ModalDialogs, EndedAtStartUpIsNeverShown)
{
    bool shown = false;
    // The template has WS_VISIBLE, yet ending in WM_INITDIALOG has to keep the dialog off the
    // screen. A WM_SHOWWINDOW with a nonzero wparam would give a showing away.
    record.answer = [&](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG)
            EndDialog(d, 3);
        if (m == WM_SHOWWINDOW && w)
            shown = true;
        return FALSE;
    };
    const DialogTemplate t = form();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, nullptr, recording_proc, 0), 3);
    EXPECT_FALSE(shown);
    EXPECT_EQ(testkit::find_window(WC_DIALOG, nullptr), nullptr);
}

TEST_F(ModalDialogs, EndedFromAWorkerThread)
{
    HWND owner = make_owner();
    std::thread worker;
    // Nothing fixes when the worker's EndDialog runs, so it may come before or after the modal
    // loop begins. The thread takes d by value, since the parameter is gone once the procedure
    // returns.
    record.answer = [&](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG)
            worker = std::thread([d] { EndDialog(d, 42); });
        return m == WM_INITDIALOG;
    };
    const DialogTemplate t = form();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, owner, recording_proc, 0), 42);
    // A std::thread that is still joinable when destroyed ends the program. By now the dialog call
    // has returned, so worker has been assigned.
    worker.join();
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(testkit::find_window(WC_DIALOG, nullptr), nullptr);
}

TEST_F(ModalDialogs, ByIdFromTheResourceTable)
{
    platform::register_dialog_resource(nullptr, 130, form());
    record.answer = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG)
            EndDialog(d, 9);
        return FALSE;
    };
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(130), nullptr, recording_proc, 0), 9);
    // Clears the old value, so the code read below was set by the failing call.
    SetLastError(0);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(131), nullptr, recording_proc, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // The modeless dialog made below must stay; the former answer would call EndDialog on it.
    record.answer = {};
    HWND d = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(130), nullptr, recording_proc, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(GetDlgItem(d, kMs), nullptr);
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(131), nullptr, recording_proc, 0), nullptr);
}

TEST_F(Dialogs, ItemTextsAndNumbers)
{
    HWND d = open(form());
    struct Case {
        const char16_t* text;
        BOOL is_signed;
        BOOL translated;
        UINT value;
    };
    // Blanks around the digits are accepted, letters after them are not, and a minus sign needs
    // is_signed. 4294967295 is the largest UINT and still passes, while 99999999999 overflows and
    // gives 0 with the flag FALSE.
    for (const Case& c : { Case { u"123", FALSE, TRUE, 123 }, Case { u" 42 ", FALSE, TRUE, 42 },
             Case { u"-5", TRUE, TRUE, static_cast<UINT>(-5) }, Case { u"-5", FALSE, FALSE, 0 },
             Case { u"4x", FALSE, FALSE, 0 }, Case { u"", FALSE, FALSE, 0 }, Case { u"99999999999", FALSE, FALSE, 0 },
             Case { u"4294967295", FALSE, TRUE, 4294967295u } }) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        ASSERT_TRUE(SetDlgItemTextW(d, kEdit, c.text));
        // 2 is neither TRUE nor FALSE, so a flag that was never written shows up.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(d, kEdit, &ok, c.is_signed), c.value);
        EXPECT_EQ(ok, c.translated);
    }
    WCHAR text[16];
    SetDlgItemInt(d, kEdit, static_cast<UINT>(-7), TRUE);
    GetDlgItemTextW(d, kEdit, text, 16);
    EXPECT_EQ(std::u16string(text), u"-7");
    // Above 2147483647, the largest signed value, so it comes out right only if it is formatted as
    // unsigned.
    SetDlgItemInt(d, kEdit, 4000000000u, FALSE);
    GetDlgItemTextW(d, kEdit, text, 16);
    EXPECT_EQ(std::u16string(text), u"4000000000");
    EXPECT_FALSE(SetDlgItemTextW(d, 999, u"x"));
    EXPECT_EQ(GetDlgItemTextW(d, 999, text, 16), 0u);
    // For a missing control the buffer is emptied and doesn't keep the text of the call before.
    EXPECT_EQ(text[0], 0);
}

TEST_F(Dialogs, CheckHelpers)
{
    HWND d = open(form());
    EXPECT_EQ(IsDlgButtonChecked(d, kDaily), BST_UNCHECKED);
    CheckDlgButton(d, kDaily, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, kDaily), BST_CHECKED);
    CheckRadioButton(d, kKmh, kMs, kMs);
    EXPECT_EQ(IsDlgButtonChecked(d, kMs), BST_CHECKED);
    CheckRadioButton(d, kKmh, kMs, kKmh);
    EXPECT_EQ(IsDlgButtonChecked(d, kKmh), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, kMs), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, IDOK), BST_UNCHECKED) << "a push button has no check";
}

TEST_F(Dialogs, ParentChoosesTheColoursOfStaticsAndEdits)
{
    static HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    static HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // For the WM_CTLCOLOR messages the dialog procedure returns the brush itself as its result; a
    // null result leaves the default colours.
    record.answer = [](HWND, UINT m, WPARAM, LPARAM l) -> INT_PTR {
        if (m == WM_CTLCOLORSTATIC && GetDlgCtrlID(reinterpret_cast<HWND>(l)) == kName)
            return reinterpret_cast<INT_PTR>(yellow);
        if (m == WM_CTLCOLOREDIT)
            return reinterpret_cast<INT_PTR>(blue);
        if (m == WM_CTLCOLORDLG)
            return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
        return m == WM_INITDIALOG;
    };
    HWND d = open(form());
    auto pixel_of = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(d, id), &r);
        // Three pixels in from the lower right corner, past the border of the edit box and clear
        // of the short label text.
        return host::Screen::instance().pixel(r.right - 3, r.bottom - 3);
    };
    EXPECT_EQ(pixel_of(kName), 0xFFFF00u);
    // Pixels are read with red in the high byte, the reverse of a COLORREF: RGB(0, 0, 255) is
    // 0xFF0000 as a COLORREF but 0x0000FF here.
    EXPECT_EQ(pixel_of(kEdit), 0x0000FFu);
    // Free of controls at scale 1: the radio row ends at y 78, and OK and Cancel begin at 140.
    POINT inside { 205, 100 };
    ClientToScreen(d, &inside);
    EXPECT_EQ(host::Screen::instance().pixel(inside.x, inside.y), 0xFFFFFFu) << "the dialog's own background";
}

TEST_F(Dialogs, ChildDialogFocusesItsFirstControlAtOnce)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"DialogHost";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, u"DialogHost", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
        nullptr, nullptr);
    DialogTemplate t = form();
    // Replaces the popup style altogether, so the dialog is a borderless child and its corner
    // counts from the host's client area.
    t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    HWND d = open(t, host);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetParent(d), host);
    RECT r = rect_in(host, d);
    const SIZE u = platform::dialog_base_units();
    EXPECT_EQ(r.left, (6 * u.cx + 2) / 4);
    EXPECT_EQ(focused_id(), kEdit);
}

}

namespace {

TEST_F(Dialogs, DialogWithoutATabStopTakesTheFocusItself)
{
    DialogTemplate t = form();
    // Leaves just the name label, which is no tab stop.
    t.items.resize(1);
    HWND d = open(t);
    EXPECT_EQ(GetFocus(), d);
    record.lines.clear();
    key(d, VK_ESCAPE);
    EXPECT_EQ(record.lines, (std::vector<std::string> { "command 2 0" })) << "Escape still cancels";
}

}

namespace {

// The type bits tell BS_DEFPUSHBUTTON, the ringed button, from BS_PUSHBUTTON.
LRESULT button_type(HWND d, int id) { return GetWindowLongW(GetDlgItem(d, id), GWL_STYLE) & BS_TYPEMASK; }

TEST_F(Dialogs, TheDefaultRingFollowsTheFocusAmongPushButtons)
{
    HWND d = open(form());
    ASSERT_EQ(focused_id(), kEdit);
    // Tab from the edit: Daily, the radio group, then OK and Cancel.
    struct Step {
        int focus;
        int ringed;
    };
    // A focused push button takes the ring; on the other controls it returns to OK, the template's
    // default. That is why the step from Cancel back to the edit box expects OK again.
    const std::vector<Step> steps = { { kDaily, IDOK }, { kKmh, IDOK }, { IDOK, IDOK }, { IDCANCEL, IDCANCEL },
        { kEdit, IDOK } };
    for (const Step& step : steps) {
        key(d, VK_TAB);
        SCOPED_TRACE(step.focus);
        EXPECT_EQ(focused_id(), step.focus);
        EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELRESULT(step.ringed, DC_HASDEFID));
        EXPECT_EQ(button_type(d, IDOK), static_cast<LRESULT>(step.ringed == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
        EXPECT_EQ(button_type(d, IDCANCEL),
            static_cast<LRESULT>(step.ringed == IDCANCEL ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    }
    // A tap gives the ring as the keys do; Enter then presses the ringed button.
    RECT r;
    GetWindowRect(GetDlgItem(d, IDCANCEL), &r);
    record.lines.clear();
    testkit::tap(r.left + 4, r.top + 4);
    run_loop(d);
    EXPECT_EQ(button_type(d, IDCANCEL), static_cast<LRESULT>(BS_DEFPUSHBUTTON));
    key(d, VK_RETURN);
    // The first line is the tap's own click, the second the Enter that follows.
    EXPECT_EQ(record.lines, (std::vector<std::string> { "command 2 0", "command 2 0" }));
}

TEST_F(ModalDialogs, TheFirstEditSelectsItsTextWhenTheDialogStarts)
{
    DialogTemplate t = form();
    t.items[1].text = u"Berlin";
    // Start values that differ from the expected 0 and 6, so a selection that was never filled in
    // is noticed.
    std::pair<DWORD, DWORD> selection { 9, 9 };
    platform::set_dialog_observer([&](HWND d) {
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kEdit));
        SendDlgItemMessageW(d, kEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&selection.first),
            reinterpret_cast<LPARAM>(&selection.second));
        EndDialog(d, 1);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, make_owner(), recording_proc, 0), 1);
    EXPECT_EQ(selection, (std::pair<DWORD, DWORD> { 0, 6 }));
}

TEST_F(ModalDialogs, AMultiLineEditTakesEnterButNotTabOrEscape)
{
    DialogTemplate t = form();
    // ES_WANTRETURN gives Enter to the edit box as a line break; without it Enter would press the
    // default button.
    t.items[1].style |= ES_MULTILINE | ES_WANTRETURN;
    std::u16string text;
    int focus_at_cancel = 0;
    record.answer = [&](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        // Escape arrives as IDCANCEL. Text and focus are read before EndDialog, while the controls
        // still exist.
        if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
            WCHAR buffer[16] {};
            GetDlgItemTextW(d, kEdit, buffer, 16);
            text = buffer;
            focus_at_cancel = GetFocus() ? GetDlgCtrlID(GetFocus()) : 0;
            EndDialog(d, 8);
        }
        return m == WM_INITDIALOG;
    };
    // The keys go through the dialog's own loop.
    platform::set_dialog_observer([&](HWND) {
        // The five keys are queued together. A without Shift types a small a, Enter breaks the
        // line, b follows, Tab moves on to Daily and Escape ends the run.
        for (UINT vk : { UINT('A'), UINT(VK_RETURN), UINT('B'), UINT(VK_TAB), UINT(VK_ESCAPE) }) {
            testkit::inject_key(vk, true);
            testkit::inject_key(vk, false);
        }
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, make_owner(), recording_proc, 0), 8);
    EXPECT_EQ(text, u"a\r\nb");
    EXPECT_EQ(focus_at_cancel, kDaily) << "Tab moved on";
    EXPECT_EQ(record.lines, (std::vector<std::string> { "init 0", "command 2 0" })) << "Enter pressed no button";
}

TEST_F(Dialogs, EndDialogOnAnotherWindowDoesNothingFromAnyThread)
{
    HWND plain = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(EndDialog(plain, 1));
    // Starts as TRUE, so a FALSE can come only from the worker's call.
    BOOL from_worker = TRUE;
    std::thread([&] { from_worker = EndDialog(plain, 1); }).join();
    EXPECT_FALSE(from_worker);
    MSG msg;
    // A call from another thread could have left a message in the queue of the window's own
    // thread; there must be none for it.
    EXPECT_FALSE(PeekMessageW(&msg, plain, 0, 0, PM_REMOVE)) << "nothing posted";
    EXPECT_FALSE(EndDialog(nullptr, 1));
    DestroyWindow(plain);
}

TEST_F(Dialogs, ClassNamesOfTemplatesMatchWithoutRegardToCase)
{
    // The factory makes an 8 by 8 picture when it is called; the screen DC is needed just for the
    // format and is released before the return.
    platform::register_bitmap_resource(nullptr, 321, [] {
        HDC screen = GetDC(nullptr);
        HBITMAP b = CreateCompatibleBitmap(screen, 8, 8);
        ReleaseDC(nullptr, screen);
        return b;
    });
    DialogTemplate t = form();
    // For an SS_BITMAP static the text #321 names the picture by its resource id and isn't kept as
    // window text, hence the length of 0 below.
    t.items.push_back({ u"static", u"#321", 120, WS_VISIBLE | SS_BITMAP, 0, 4, 50, 20, 20 });
    t.items.push_back({ u"Button", u"lower", 121, WS_VISIBLE | BS_PUSHBUTTON, 0, 30, 50, 30, 12 });
    HWND d = open(t);
    EXPECT_NE(SendDlgItemMessageW(d, 120, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "the picture of a \"static\"";
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(d, 120)), 0);
    EXPECT_TRUE(platform::is_window_of_class(GetDlgItem(d, 121), u"BUTTON"));
    // #32770 is the class name that Windows gives to dialog windows.
    EXPECT_TRUE(platform::is_window_of_class(d, u"#32770"));
    EXPECT_FALSE(platform::is_window_of_class(d, u"BUTTON"));
}

}
