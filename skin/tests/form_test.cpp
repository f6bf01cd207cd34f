// Forms and their windows: placement by the start-position rules, form
// timers, nested modal runs (each ends only with its own form, a quit ends
// them all), keys on a Pocket PC, the hand-over of a command line, hooks on
// a window, and a dialog of the test skin painted into the frame buffer.
#include "skin/ControlSubclass.h"
#include "skin/FormImpl.h"
#include "skin/PlatformQueries.h"
#include "skin/tests/FormTestSupport.h"
#include "skin/tests/SkinTestSupport.h"

#include "platform/user/paint.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Input.h"
#include "platform/host/Screen.h"
#include "platform/user/MessageBox.h"
#include "platform/user/system.h"
#include "platform/testkit/LogSwitch.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/testkit/StepScript.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/input.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace skinner;
using skintest::Box;
using skintest::journal;
using skintest::RecordingForm;
using skintest::use_device;
using Lines = std::vector<std::string>;

namespace {

using Script = testkit::StepScript;

using FormTest = skintest::FormFixture;

RECT window_rect(HWND hwnd)
{
    RECT r {};
    GetWindowRect(hwnd, &r);
    return r;
}

}

TEST(FormPlacement, StartPositionRulesAsATable)
{
    // Work area (0, 26) of (240, 268); a parent at 30 of 100; the window now at 7 of 150.
    struct Case {
        // Position and size on one axis by rule: 0 takes the skin's position, 1 centres in the
        // work area, (240 - 200) / 2 = 20, 2 centres on the parent, 30 + (100 - 60) / 2 = 50, 3
        // fills the area or keeps a larger required size, 4 goes to its start, 5 to its end, 240 -
        // 200 = 40. Rule 7 leaves the window as it is, and -1 keeps its position but takes the
        // required size.
        int rule;
        int required;
        int skin_position;
        Form::Placement expected;
    } cases[] = {
        { 0, 200, 12, { 12, 200 } },  { 1, 200, 0, { 20, 200 } },  { 2, 60, 0, { 50, 60 } },
        { 3, 200, 0, { 0, 240 } },    { 3, 300, 0, { 0, 300 } },   { 4, 200, 0, { 0, 200 } },
        { 5, 200, 0, { 40, 200 } },   { 7, 100, 0, { 7, 150 } },   { -1, 180, 0, { 7, 180 } },
        { 1, 241, 0, { 0, 241 } }, // (240 - 241) / 2 truncates toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(Form::place_on_axis(c.rule, 7, 150, c.required, c.skin_position, 0, 240, 30, 100), c.expected)
            << "rule " << c.rule;
    // Down, against the bottom edge of the work area.
    EXPECT_EQ(Form::place_on_axis(5, 0, 0, 100, 0, 26, 268, 0, 0), (Form::Placement { 194, 100 }));
}

TEST_F(FormTest, TheDialogIsCentredAcrossAndAgainstTheBottom)
{
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    testkit::pump();
    RECT r = window_rect(form.hwnd());
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 194);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
    EXPECT_EQ(form.size(), Point(200, 100));
    EXPECT_EQ(form.window_position(), Point(20, 194));
    WCHAR title[32] {};
    GetWindowTextW(form.hwnd(), title, 32);
    EXPECT_EQ(std::u16string(title), u"Loading...");
}

TEST_F(FormTest, FormTimersRepeatWithIdsFromOneCounter)
{
    testkit::TestClock clock;
    RecordingForm one(nullptr, m_properties.get(), u"Dialog");
    RecordingForm two(nullptr, m_properties.get(), u"Dialog");
    std::vector<platform::TimerEvent> events;
    platform::set_timer_observer([&](const platform::TimerEvent& e) { events.push_back(e); });
    // Seconds go in and milliseconds come out, 0.3 as 300.
    int a = one.start_timer(0.3);
    int b = two.start_timer(2.5);
    EXPECT_EQ(b, a + 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].hwnd, one.hwnd());
    EXPECT_EQ(events[0].elapse_ms, 300u);
    EXPECT_EQ(events[1].elapse_ms, 2500u);
    events.clear();
    // Id 0 names no timer here: stopping it must not reach the platform.
    two.stop_timer(0);
    EXPECT_TRUE(events.empty());
    two.stop_timer(b);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].set);
    // The observer refers to the local list, so it is taken away before the list goes.
    platform::set_timer_observer(nullptr);
    one.stop_timer(a);
}

// A close notice of the main form dispatched by the dialog's loop does not end
// the dialog's run; the main form's run ends once control comes back to it.
TEST_F(FormTest, EachModalRunEndsOnlyWithItsOwnForm)
{
    RecordingForm main(nullptr, m_properties.get(), u"Dialog");
    main.name = "main";
    Script script;
    // Declared after main, so the dialog is destroyed before the form it has as parent.
    std::unique_ptr<RecordingForm> dialog;
    script.post([&] {
        journal().push_back("main runs");
        dialog = std::make_unique<RecordingForm>(&main, m_properties.get(), u"Dialog");
        dialog->name = "dialog";
        script.post([&] {
            journal().push_back("main closes while the dialog runs");
            main.close();
            // Posted from within the dialog's run, after main was closed. That this step still
            // finds the dialog current and running shows that the close of main left it alone;
            // closing the dialog then lets both runs end.
            script.post([&] {
                journal().push_back(std::string("dialog still runs: ")
                                    + (Form::current_modal_form() == dialog.get() && dialog->in_modal_run() ? "yes" : "no"));
                dialog->close();
            });
        });
        // do_modal() returns only after its nested loop has ended, so the line after it marks the
        // end of the dialog's run inside this step of main's loop.
        dialog->do_modal();
        journal().push_back("dialog run ended");
    });
    main.do_modal();
    journal().push_back("main run ended");
    EXPECT_EQ(journal(), (Lines { "main runs", "main closes while the dialog runs", "dialog still runs: yes",
                                  "dialog run ended", "main run ended" }));
    EXPECT_FALSE(IsWindowVisible(main.hwnd()));
    EXPECT_EQ(Form::current_modal_form(), nullptr);
}

TEST_F(FormTest, AQuitEndsEveryModalRunAndStaysPending)
{
    RecordingForm main(nullptr, m_properties.get(), u"Dialog");
    Script script;
    std::unique_ptr<RecordingForm> dialog;
    script.post([&] {
        dialog = std::make_unique<RecordingForm>(&main, m_properties.get(), u"Dialog");
        // The quit reaches the dialog's loop first. That loop has to leave it for main's loop,
        // which would otherwise go on, as nothing here closes main.
        script.post([&] { PostQuitMessage(7); });
        dialog->do_modal();
        journal().push_back("dialog run ended");
    });
    main.do_modal();
    journal().push_back("main run ended");
    EXPECT_EQ(journal(), (Lines { "dialog run ended", "main run ended" }));
    MSG msg {};
    // The quit is still in the queue for a loop further out, with its code of 7. PM_REMOVE takes
    // it out, so it can't end a run of a later test.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(FormTest, ADialogDisablesTheOtherFormsForItsRun)
{
    RecordingForm main(nullptr, m_properties.get(), u"Dialog");
    Script script;
    std::unique_ptr<RecordingForm> first, second;
    // Two digits, main and then first, with 1 for enabled: 01 while first runs, 00 while second
    // runs above it, and 01 again once second has ended. The function reads first, so it may be
    // called only after that form is made.
    auto states = [&] {
        return std::string(IsWindowEnabled(main.hwnd()) ? "1" : "0") + (IsWindowEnabled(first->hwnd()) ? "1" : "0");
    };
    script.post([&] {
        first = std::make_unique<RecordingForm>(&main, m_properties.get(), u"Dialog");
        script.post([&] {
            journal().push_back("first runs: " + states());
            second = std::make_unique<RecordingForm>(first.get(), m_properties.get(), u"Dialog");
            script.post([&] {
                journal().push_back("second runs: " + states());
                second->close();
            });
            second->do_modal();
            journal().push_back("second ended: " + states());
            first->closable = false;
            first->close(); // refused: the run goes on, the window stays
            journal().push_back(std::string("refused close keeps it shown: ") + (IsWindowVisible(first->hwnd()) ? "yes" : "no"));
            first->closable = true;
            first->close();
        });
        first->do_modal();
        // main is enabled again by the time first's run returns; the end of second had not done
        // this, as its 01 shows.
        journal().push_back("first ended: " + std::string(IsWindowEnabled(main.hwnd()) ? "1" : "0"));
        main.close();
    });
    main.do_modal();
    EXPECT_EQ(journal(), (Lines { "first runs: 01", "second runs: 00", "second ended: 01",
                                  "refused close keeps it shown: yes", "first ended: 1" }));
}

TEST_F(FormTest, PocketPcKeysReachTheFormThroughTheResentKeyMessage)
{
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    form.name = "F";
    Script script;
    auto keys = [&](unsigned vk) {
        SetFocus(form.hwnd());
        testkit::inject_key_press(vk);
    };
    // Each key press gets a step of its own, so the messages of one press are handled before the
    // marker line and the next press.
    script.post([&] {
        keys(VK_RETURN);
        script.post([&] {
            journal().push_back("--");
            keys('A');
            script.post([&] {
                journal().push_back("--");
                // With the character consumed, the key down no longer follows it, while the key up
                // still comes. Here the character comes before the key down; on the Smartphone it
                // is the other way round.
                form.chars_consumed = true;
                keys('A');
                script.post([&] { form.close(); });
            });
        });
    });
    form.do_modal();
    EXPECT_EQ(journal(), (Lines { "F key_down 9", "F key_up 9", "--", "F char a", "F key_down 20", "F key_up 20", "--",
                                  "F char a", "F key_up 20" }));
}

TEST_F(FormTest, TheHandedOverCommandLineIsCheckedBeforeUse)
{
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    form.name = "F";
    std::u16string line = u"\\My Documents\\a.mp3";
    COPYDATASTRUCT data { 0, DWORD((line.size() + 1) * 2), line.data() };
    EXPECT_EQ(SendMessageW(form.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 1);
    // The length comes from the byte count and not from a closing zero: 5 / 2 gives 2 characters,
    // a backslash and the M.
    COPYDATASTRUCT odd { 0, 5, line.data() }; // two whole characters
    SendMessageW(form.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&odd));
    // Refused with 0: a tag of 1, a size without data, and a size far beyond the real text, which
    // must be turned down before that much is read.
    COPYDATASTRUCT tagged { 1, 4, line.data() };
    COPYDATASTRUCT no_data { 0, 40, nullptr };
    COPYDATASTRUCT huge { 0, 0x7FFFFFF0u, line.data() };
    for (COPYDATASTRUCT* refused : { &tagged, &no_data, &huge })
        EXPECT_EQ(SendMessageW(form.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(refused)), 0);
    // No structure at all: this must neither fail nor add a line to the journal.
    SendMessageW(form.hwnd(), WM_COPYDATA, 0, 0);
    EXPECT_EQ(journal(), (Lines { "F bring_to_front \\My Documents\\a.mp3", "F bring_to_front \\M" }));
}

namespace {

// Records its name when the probe message WM_USER + 7 comes and, if handles is set, stops that
// message from going further. The result is returned for other messages too, with pass_on left
// alone.
struct Hook : ControlSubclass {
    Hook(std::string n, bool handles, LRESULT r)
        : name(std::move(n))
        , handles(handles)
        , result(r)
    {
    }
    LRESULT handle(UINT message, WPARAM, LPARAM, bool& pass_on) override
    {
        if (message == WM_USER + 7) {
            journal().push_back(name);
            if (handles)
                pass_on = false;
        }
        return result;
    }
    std::string name;
    bool handles;
    LRESULT result;
};

// Serves as the window's own procedure: its journal line and its 99 show when the probe got past
// the hooks.
LRESULT plain_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_USER + 7) {
        journal().push_back("previous");
        return 99;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}

TEST_F(FormTest, HooksRunLastAttachedFirstAndTheEarlierResultWins)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = &plain_procedure;
    wc.lpszClassName = u"HookTarget";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, u"HookTarget", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Hook first("first", true, 1), second("second", true, 2), watcher("watcher", false, 3);
    first.attach(hwnd);
    second.attach(hwnd);
    // second runs first and clears pass_on, yet first still runs and its 1 replaces the 2. pass_on
    // holds back only the window's procedure, so "previous" is missing from the journal.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER + 7, 0, 0), 1);
    EXPECT_EQ(journal(), (Lines { "second", "first" }));
    journal().clear();
    first.detach();
    second.detach();
    EXPECT_EQ(ControlSubclass::handler_count(hwnd), 0);
    // With the last handler gone, the window must have its own procedure back.
    EXPECT_EQ(GetWindowLongW(hwnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&plain_procedure));
    watcher.attach(hwnd); // hooked again; passes everything on
    // watcher returns 3 but passes the message on, so the 99 of the window's procedure is the
    // result.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER + 7, 0, 0), 99);
    EXPECT_EQ(journal(), (Lines { "watcher", "previous" }));
    DestroyWindow(hwnd); // the destroy message detaches every handler
    EXPECT_EQ(watcher.hwnd(), nullptr);
    EXPECT_EQ(ControlSubclass::handler_count(hwnd), 0);
}

TEST_F(FormTest, TapsOnTheWindowReachTheControlsWithDoubleClicks)
{
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    form.add(u"ctlA"); // (30, 204) on the screen
    testkit::pump();
    journal().clear();
    // The window starts at (20, 194), so ctlA lies at (10, 10) in it and 15, 15 falls inside. The
    // second tap follows at once and counts as a double click: the last number of its lines is 1.
    testkit::tap_window(form.hwnd(), 15, 15);
    testkit::tap_window(form.hwnd(), 15, 15);
    Lines clicks;
    for (const auto& line : journal())
        if (line.find("click") != std::string::npos || line.find("left_") != std::string::npos)
            clicks.push_back(line);
    EXPECT_EQ(clicks, (Lines { "ctlA left_down 15,15 0", "ctlA left_up 15,15 0", "Dialog click ctlA 15,15 0",
                               "ctlA left_down 15,15 1", "ctlA left_up 15,15 1", "Dialog click ctlA 15,15 1" }));
}

// The stylus goes down on a control and a message box comes up before it lifts: the
// box takes the stylus, the control is released at once outside the window, and the
// lift where the stylus went down reaches nothing.
TEST_F(FormTest, ACaptureLostToAMessageBoxReleasesOutsideTheWindow)
{
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    form.add(u"ctlA");
    testkit::pump();
    const POINT p = testkit::client_to_screen(form.hwnd(), 15, 15);
    auto stylus = [&](host::InputEvent::Kind kind) { testkit::stylus(kind, p); };
    // Keeps the press, release and click lines only; enter and leave lines would make the
    // comparisons depend on more than they test.
    auto presses = [] {
        Lines out;
        for (const std::string& line : journal())
            if (line.find("left_") != std::string::npos || line.find("click") != std::string::npos)
                out.push_back(line);
        return out;
    };
    journal().clear();
    stylus(host::InputEvent::Kind::PointerDown);
    EXPECT_EQ(GetCapture(), form.hwnd());
    EXPECT_EQ(journal(), (Lines { "ctlA enter", "ctlA left_down 15,15 0" }));

    testkit::MessageBoxScript boxes;
    // The answer is queued first, as MessageBoxW doesn't return until the box is closed.
    boxes.answer(IDOK, u"Held");
    EXPECT_EQ(MessageBoxW(form.hwnd(), u"Held down", u"Box", MB_OK), IDOK);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, u"Box");
    EXPECT_NE(GetCapture(), form.hwnd());
    // At -1, -1 the lift lies outside ctlA, so it counts as a release without a click.
    EXPECT_EQ(presses(), (Lines { "ctlA left_down 15,15 0", "ctlA left_up -1,-1 0" }))
        << "released outside the window when the box came up";

    stylus(host::InputEvent::Kind::PointerUp);
    EXPECT_EQ(presses(), (Lines { "ctlA left_down 15,15 0", "ctlA left_up -1,-1 0" })) << "no second release, no click";
}

TEST_F(FormTest, TwoDirtyRectanglesRepaintTheirBoundingBoxOnce)
{
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    // The first paint must be over, or its dirty area would be joined with the two rectangles.
    testkit::pump();
    form.add_dirty_rect(Point(10, 10), Point(20, 20));
    form.add_dirty_rect(Point(100, 50), Point(10, 10));
    EXPECT_EQ(form.impl()->dirty_position(), Point(10, 10));
    // The rectangles reach from 10 to 30 and from 100 to 110 across, and from 10 to 30 and from 50
    // to 60 down. Together that is 10 to 110 by 10 to 60, a size of 100 by 50.
    EXPECT_EQ(form.impl()->dirty_size(), Point(100, 50));
    RECT update {};
    GetUpdateRect(form.hwnd(), &update, FALSE);
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 10);
    EXPECT_EQ(update.right, 110);
    EXPECT_EQ(update.bottom, 60);
    testkit::pump();
    EXPECT_EQ(form.impl()->dirty_size(), Point());
}

TEST_F(FormTest, TheFlickerSettingIsReadWhenTheWindowIsMade)
{
    RecordingForm plain(nullptr, m_properties.get(), u"Dialog");
    EXPECT_FALSE(plain.impl()->flicker());
    // Set between the two forms: plain's window was made without it, direct's is made with it.
    ASSERT_TRUE(testkit::set_program_dword(u"Flicker", 1));
    RecordingForm direct(nullptr, m_properties.get(), u"Dialog");
    EXPECT_TRUE(direct.impl()->flicker());
    direct.add(u"ctlA");
    testkit::pump();
    EXPECT_EQ(host::Screen::instance().pixel(20 + 15, 194 + 15), 0x00FF00u); // painted straight to the window
    // Set back to 0, so that windows of later tests aren't made with it.
    EXPECT_TRUE(testkit::set_program_dword(u"Flicker", 0));
}

// The dialog of the test skin, built, shown, painted into the frame buffer
// and saved as a PNG picture.
TEST_F(FormTest, ADialogOfTheTestSkinIsPaintedIntoTheFrameBuffer)
{
    host::Screen::instance().resize(240, 320);
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    form.add(u"ctlA");
    form.add(u"ctlB");
    form.add(u"ctlC");
    form.add(u"ctlMax");
    form.set_active(true);
    form.find_control(u"ctlB")->set_focus();
    testkit::pump();
    ASSERT_TRUE(skintest::save_screen_png("dialog.png"));

    const auto& screen = host::Screen::instance();
    auto at = [&](int x, int y) { return screen.pixel(20 + x, 194 + y); };
    struct Pixel {
        int x, y;
        std::uint32_t rgb;
        const char* what;
    } pixels[] = {
        { 0, 0, 0xFF0000, "background border" },     { 199, 99, 0xFF0000, "background border, far corner" },
        { 100, 50, 0x0000FF, "background centre" },   { 4, 4, 0x0000FF, "inside the border" },
        { 20, 20, 0x00FF00, "ctlA" },                 { 95, 20, 0x0000FF, "the focus picture's centre over ctlB" },
        { 71, 11, 0xFF0000, "ctlB focus frame" },     { 155, 20, 0x000000, "ctlC" },
        { 15, 75, 0x008080, "ctlMax" },               { 170, 80, 0xFFFF00, "auto button" },
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(at(p.x, p.y), p.rgb) << p.what << " at " << p.x << "," << p.y;
    EXPECT_EQ(screen.pixel(10, 100), screen.pixel(10, 101)); // outside the window: untouched by it
}

TEST_F(FormTest, WorkAreasOfTheDevices)
{
    // The same height is taken off at the top and the bottom: 320 - 2 * 26 = 268, 640 - 2 * 52 =
    // 536, 320 - 2 * 27 = 266 and 220 - 2 * 20 = 180.
    struct Case {
        host::DeviceKind kind;
        int width, height;
        Point origin, size;
    } cases[] = {
        { host::DeviceKind::PocketPC, 240, 320, { 0, 26 }, { 240, 268 } },
        { host::DeviceKind::PocketPC, 480, 640, { 0, 52 }, { 480, 536 } },
        { host::DeviceKind::Smartphone, 240, 320, { 0, 27 }, { 240, 266 } },
        { host::DeviceKind::Smartphone, 176, 220, { 0, 20 }, { 176, 180 } },
    };
    for (const Case& c : cases) {
        use_device(c.kind, c.width, c.height);
        Point origin, size;
        FormImpl::work_area(true, origin, size);
        EXPECT_EQ(origin, c.origin) << c.width;
        EXPECT_EQ(size, c.size) << c.width;
    }
    use_device(host::DeviceKind::PocketPC, 240, 320);
}

TEST_F(FormTest, SmartphoneKeysReachTheFormDirectly)
{
    use_device(host::DeviceKind::Smartphone, 240, 320);
    {
        // The form lives in a block, so it is gone before the device changes back.
        RecordingForm form(nullptr, m_properties.get(), u"Dialog");
        form.name = "F";
        SetFocus(form.hwnd());
        journal().clear();
        testkit::inject_key_press('A');
        testkit::pump();
        EXPECT_EQ(journal(), (Lines { "F key_down 20", "F char a", "F key_up 20" }));
        EXPECT_EQ(form.skin_size(), Point(200, 80)); // the size without soft-key buttons
    }
    use_device(host::DeviceKind::PocketPC, 240, 320);
}

TEST_F(FormTest, WindowMessagesReachTheForm)
{
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    Box* max = form.add(u"ctlMax");
    SendMessageW(form.hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 150));
    EXPECT_EQ(form.size(), Point(300, 150));
    // The window grows from 200 to 300, and ctlMax moves right by the same 100, from 10 to 110,
    // while its y stays at 60.
    EXPECT_EQ(max->position(), Point(110, 60));
    EXPECT_EQ(form.impl()->dirty_size(), Point(300, 150));
    // Minimizing comes with a size of 0 by 0, which the form must not take over as its own.
    SendMessageW(form.hwnd(), WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(form.size(), Point(300, 150));
    journal().clear();
    // Of the two setting changes only the reset becomes a command; the one for the input panel is
    // dropped.
    SendMessageW(form.hwnd(), WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
    SendMessageW(form.hwnd(), WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
    EXPECT_EQ(journal(), (Lines { "Dialog command #ScreenResolution#" }));
    // 1 tells the system that the background is taken care of, so it isn't erased before painting.
    EXPECT_EQ(SendMessageW(form.hwnd(), WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(FormTest, AReplacedSkinReloadsTheLiveForms)
{
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    Box* a = form.add(u"ctlA");
    // A colour the skin doesn't give, so its return to green shows that the properties were read
    // again.
    a->face = Colour { 1, 2, 3, 0 };
    Control* auto_before = form.find_control(u"btnAuto");
    m_properties->refresh_skin();
    EXPECT_EQ(a->face, (Colour { 0, 255, 0, 0 }));
    EXPECT_NE(form.find_control(u"btnAuto"), nullptr);
    // ctlA and btnAuto: the reload must not leave a second automatic button beside the first.
    EXPECT_EQ(form.children().size(), 2u);
    (void)auto_before;
}

TEST_F(FormTest, APictureThatFailedIsReportedByTheMainFormAndClosesTheDialog)
{
    testkit::MessageBoxScript boxes;
    boxes.answer(IDOK);
    RecordingForm main(nullptr, m_properties.get(), u"Dialog");
    Script script;
    std::unique_ptr<RecordingForm> dialog;
    script.post([&] {
        dialog = std::make_unique<RecordingForm>(&main, m_properties.get(), u"Dialog");
        // The call comes from within the dialog's run. Nothing here closes the dialog, so its
        // do_modal() returns only if the failure itself ends the run, and main.close() comes after
        // that.
        script.post([&] { dialog->on_picture_failed_to_load(dialog->background()); });
        dialog->do_modal();
        main.close();
    });
    main.do_modal();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, u"Out of memory");
    EXPECT_EQ(boxes.shown()[0].text.rfind(u"name=frame", 0), 0u) << platform::to_host_utf8(boxes.shown()[0].text);
    EXPECT_NE(boxes.shown()[0].text.find(u"\nscale=1\nbase_path="), std::u16string::npos);
}

namespace {

// Writes each call to the journal. on_command() stops the message and answers 5, so the result of
// SendMessageW shows that the bar's answer reaches the sender.
struct RecordingMenuBar : MenuManagerImpl {
    void mark_dirty(Form&) override { journal().push_back("bar mark_dirty"); }
    void update(Form&) override { journal().push_back("bar update"); }
    LRESULT on_command(Form&, WPARAM w, LPARAM, bool& pass_on) override
    {
        journal().push_back("bar command " + std::to_string(w));
        pass_on = false;
        return 5;
    }
};

}

TEST_F(FormTest, TheMenuBarOfTheWindowComesFromItsMaker)
{
    MenuManagerImpl::set_maker([](HWND, bool smartphone, bool wm5) -> std::unique_ptr<MenuManagerImpl> {
        journal().push_back(std::string("bar made ") + (smartphone ? "1" : "0") + (wm5 ? "1" : "0"));
        return std::make_unique<RecordingMenuBar>();
    });
    {
        RecordingForm form(nullptr, m_properties.get(), u"Dialog");
        Box* menu = form.add(u"ctlA");
        form.register_menu_main(menu);
        EXPECT_EQ(SendMessageW(form.hwnd(), WM_COMMAND, 17, 0), 5);
        // The first digit is the smartphone flag, 0 here, and the second wm5, 1 here. The bar is
        // updated after the command, not as soon as it is marked dirty.
        EXPECT_EQ(journal(), (Lines { "bar made 01", "bar mark_dirty", "bar command 17", "bar update" }));
        // EXPECT_EXIT runs its statement in a child process: the exit with code 3 ends that
        // process, and the form here keeps its one menu for the steps that follow.
        EXPECT_EXIT(form.register_menu_main(menu), ::testing::ExitedWithCode(3), "Menu main is already exists");
        EXPECT_EXIT(form.unregister_menu_main(nullptr), ::testing::ExitedWithCode(3), "Menus do not match");
        form.unregister_menu_main(menu);
        EXPECT_EQ(form.menu_main(), nullptr);
    }
    // The maker is set for the whole program, so it is taken away once the form that used it is
    // gone.
    MenuManagerImpl::set_maker(nullptr);
}

TEST_F(FormTest, TapAndHoldOnAControlWithGesturesIsAContextClick)
{
    // The recognizer gives the same answer for each press, so the controls differ just by their
    // own gesture setting: ctlMax turns one press into a right press, release and leave, without a
    // button up being sent, and ctlA keeps its left click.
    FormImpl::set_gesture_recognizer([](HWND, POINT) { return 1000; });
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    form.add(u"ctlMax"); // gestures on, at (10, 60)
    form.add(u"ctlA");   // gestures off
    testkit::pump();
    journal().clear();
    SendMessageW(form.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 65));
    SendMessageW(form.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    SendMessageW(form.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
    FormImpl::set_gesture_recognizer(nullptr);
    EXPECT_EQ(journal(), (Lines { "ctlMax enter", "ctlMax right_down 15,65 0", "ctlMax right_up 15,65 0", "ctlMax leave",
                                  "ctlA enter", "ctlA left_down 15,15 0", "ctlA left_up 15,15 0", "Dialog click ctlA 15,15 0" }));
}

TEST_F(FormTest, AModalRunAndItsCloseAreLogged)
{
    RecordingForm form(nullptr, m_properties.get(), u"Dialog");
    testkit::set_log_switch(1);
    Script script;
    script.post([&] { form.close(); });
    form.do_modal();
    std::u16string log = testkit::log_text();
    testkit::delete_log_switch();
    std::vector<std::u16string> expected { u" Form::do_modal: 1\n", u" Form::do_modal: 2\n", u" Form::do_modal: 3\n",
                                           u"Form WM_CLOSE sent\n", u" WM_CLOSE received\n" };
    size_t at = 0;
    for (const auto& line : expected) {
        // Each search starts behind the line found before, so the order is checked while other
        // lines may stand between.
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::u16string::npos) << platform::to_host_utf8(line) << " in " << platform::to_host_utf8(log);
        at = found + line.size();
    }
}

TEST_F(FormTest, ActivationOnAPocketPcMakesTheFormActive)
{
    RecordingForm one(nullptr, m_properties.get(), u"Dialog");
    Box* a = one.add(u"ctlA");
    RecordingForm two(nullptr, m_properties.get(), u"Dialog");
    SetActiveWindow(one.hwnd());
    testkit::pump();
    EXPECT_TRUE(one.is_active());
    EXPECT_TRUE(a->has_focus());
    // Activating the other form makes the first inactive and takes the focus from ctlA, which had
    // gained it with the first activation.
    SetActiveWindow(two.hwnd());
    testkit::pump();
    EXPECT_FALSE(one.is_active());
    EXPECT_FALSE(a->has_focus());
    EXPECT_TRUE(two.is_active());
}
