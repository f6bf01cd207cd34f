/*
 * Lets tests find, press and check the library's buttons, and answers message boxes while the test
 * is still blocked inside the call that opened them. BoxAnswers keeps a queue of answers and a
 * hidden window whose timer runs as the box pumps messages. Each tick looks for an open,
 * unanswered box and spends one answer on it, recording its text on the way. The object switches
 * to the real clock for its lifetime and restores the earlier setting at its end.
 */
#include "controls/testkit/Controls.h"

#include "controls/MyMessageBox.h"

#include "platform/core/wtext.h"
#include "platform/host/Clock.h"
#include "platform/testkit/ui.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testkit {

namespace fs = std::filesystem;

namespace {

constexpr const WCHAR* kButtonClass = u"ButtonClassWndClass";
constexpr const WCHAR* kCheckBoxClass = u"CBCW";
constexpr const WCHAR* kScriptClass = u"TestBoxAnswers";
constexpr UINT_PTR kLookTimer = 1;
// Often enough for a test (the box looks at its queue every 10 ms); it runs only while answers wait.
constexpr UINT kLookMs = 5;

LRESULT script_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}

Button* button_record(HWND window)
{
    // The class is checked first, because the id of another kind of window is not the address of a
    // Button.
    return window && has_class(window, kButtonClass) ? RecordFromId<Button>(window) : nullptr;
}

HWND find_button(HWND parent, std::u16string_view caption)
{
    return find_child(parent, [&](HWND c) {
        Button* b = button_record(c);
        // Hidden buttons are passed over, so a caption that occurs twice finds the visible one.
        return b && b->caption && caption == b->caption && IsWindowVisible(c);
    });
}

Button* find_button_record(HWND parent, std::u16string_view caption) { return button_record(find_button(parent, caption)); }

bool button_enabled(HWND button)
{
    Button* b = button_record(button);
    // A missing button also gives false, the same as a disabled one.
    return b && b->enabled;
}

bool button_enabled(HWND parent, std::u16string_view caption) { return button_enabled(find_button(parent, caption)); }

void press_button(HWND parent, std::u16string_view caption)
{
    HWND b = find_button(parent, caption);
    ASSERT_TRUE(b) << "no button " << platform::to_host_utf8(std::u16string(caption));
    RECT r {};
    GetClientRect(b, &r);
    // A client rectangle starts at 0,0, so half of right and bottom is the middle: 80 by 20 is
    // tapped at 40,10.
    tap_window(b, r.right / 2, r.bottom / 2);
    pump();
}

int expect_buttons_fit(HWND window, const std::string& name)
{
    RECT client {};
    GetClientRect(window, &client);
    const POINT origin = client_to_screen(window, 0, 0);
    // GetWindowRect gives screen coordinates, so the client area is moved into them before
    // comparing.
    OffsetRect(&client, origin.x, origin.y);
    const RECT screen { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    const std::vector<HWND> buttons = find_children(window, kButtonClass);
    std::vector<RECT> rects;
    for (HWND b : buttons) {
        RECT r {};
        GetWindowRect(b, &r);
        rects.push_back(r);
    }
    auto caption = [&](size_t i) {
        Button* b = button_record(buttons[i]);
        return b && b->caption ? platform::to_host_utf8(b->caption) : std::string("?");
    };
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom)
            << name << ": " << caption(i) << " leaves the window (" << r.left << "," << r.top << "-" << r.right << ","
            << r.bottom << " in " << client.left << "," << client.top << "-" << client.right << "," << client.bottom << ")";
        EXPECT_TRUE(r.left >= screen.left && r.top >= screen.top && r.right <= screen.right && r.bottom <= screen.bottom)
            << name << ": " << caption(i) << " leaves the screen";
        // Starting at i + 1 tests each pair once and no button against itself.
        for (size_t j = i + 1; j < rects.size(); ++j) {
            RECT both {};
            // Touching edges are allowed: spans 10 to 50 and 50 to 90 share no area, so
            // IntersectRect returns false.
            EXPECT_FALSE(IntersectRect(&both, &r, &rects[j])) << name << ": " << caption(i) << " overlaps " << caption(j);
        }
    }
    // The count lets a test notice that no buttons were found, in which case nothing above was
    // checked.
    return static_cast<int>(buttons.size());
}

void install_library_files(const std::string& host_folder)
{
    fs::path folder = host_folder;
    fs::create_directories(folder / "res");
    fs::path files = SV_CONTROLS_FILES_DIR;
    std::error_code e;
    // With the error code argument a failed copy does not throw; the file is just absent from the
    // folder.
    fs::copy_file(files / "ag.dll", folder / "ag.dll", fs::copy_options::overwrite_existing, e);
    fs::copy_file(files / "picmain.dll", folder / "picmain.dll", fs::copy_options::overwrite_existing, e);
    for (auto& wav : fs::directory_iterator(files / "res"))
        fs::copy_file(wav.path(), folder / "res" / wav.path().filename(), fs::copy_options::overwrite_existing, e);
}

BoxAnswers::BoxAnswers()
    : m_was_manual(host::clock_is_manual())
{
    // The box sleeps between its looks at the queue, which only the real clock ends.
    host::set_manual_clock(false);
    WNDCLASSW wc {};
    wc.lpfnWndProc = script_procedure;
    wc.lpszClassName = kScriptClass;
    RegisterClassW(&wc);
    // Exists to own the timer and to carry the object's address to the static callback; it is not
    // shown.
    m_window = CreateWindowExW(0, kScriptClass, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // The window keeps this address, so the object must stay where it is until the destructor has
    // destroyed the window.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

BoxAnswers::BoxAnswers(std::initializer_list<std::u16string> captions)
    : BoxAnswers()
{
    for (const std::u16string& caption : captions)
        answer(caption);
}

BoxAnswers::~BoxAnswers()
{
    // An answer left over means an expected box never came, which fails the test.
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " message box answers left unused";
    KillTimer(m_window, kLookTimer);
    DestroyWindow(m_window);
    host::set_manual_clock(m_was_manual);
}

BoxAnswers& BoxAnswers::answer(std::u16string caption)
{
    m_answers.push_back({ std::move(caption), false, nullptr });
    // Setting the same timer id again replaces the timer, so one timer serves however many answers
    // wait.
    SetTimer(m_window, kLookTimer, kLookMs, &BoxAnswers::look);
    return *this;
}

BoxAnswers& BoxAnswers::answer_ticked(std::u16string caption)
{
    m_answers.push_back({ std::move(caption), true, nullptr });
    SetTimer(m_window, kLookTimer, kLookMs, &BoxAnswers::look);
    return *this;
}

// The function runs on the open box before the button is clicked, so it can inspect or change the
// box first.
BoxAnswers& BoxAnswers::answer(std::u16string caption, std::function<void(HWND box)> inside)
{
    m_answers.push_back({ std::move(caption), false, std::move(inside) });
    SetTimer(m_window, kLookTimer, kLookMs, &BoxAnswers::look);
    return *this;
}

BoxAnswers& BoxAnswers::close()
{
    // The empty caption means that no button is looked for afterwards.
    return answer(u"", [](HWND) { MyMessageBoxClose(); });
}

void BoxAnswers::look(HWND window, UINT, UINT_PTR, DWORD)
{
    if (auto* self = reinterpret_cast<BoxAnswers*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        self->answer_open_box();
}

void BoxAnswers::answer_open_box()
{
    HWND box = MyMessageBoxWindow();
    // The box just answered may still be closing: the next answer is for the next box.
    if (!box || MyMessageBoxAnswered() || m_answers.empty())
        return;
    // Taken off the queue before anything acts on the box: the steps below may pump messages and
    // come back here, and must not find the same answer again.
    Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    if (m_answers.empty())
        KillTimer(m_window, kLookTimer);
    // Read while the box is still open; a null text is kept as an empty one, so texts and spent
    // answers stay paired.
    m_texts.emplace_back(MyMessageBoxText() ? MyMessageBoxText() : u"");
    if (a.inside)
        a.inside(box);
    if (a.tick) {
        const std::vector<HWND> checks = find_children(box, kCheckBoxClass);
        EXPECT_FALSE(checks.empty()) << "the box has no tick";
        if (!checks.empty())
            send_click(checks.front(), 4, 4);
    }
    // The function or the tick may have closed the box already, and a click must not go to another
    // one.
    if (a.caption.empty() || MyMessageBoxWindow() != box)
        return;
    // The buttons' captions carry a space on each side: the answer "OK" looks for " OK ".
    HWND button = find_button(box, u" " + a.caption + u" ");
    EXPECT_TRUE(button) << "the box has no button " << platform::to_host_utf8(a.caption);
    // EXPECT_TRUE records a failure but goes on, so the null case still needs its own test.
    if (button)
        send_click(button, 4, 4);
}

}
