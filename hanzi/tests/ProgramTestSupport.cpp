/*
 * Drives the whole program in tests: ProgramTest installs the data and control files, starts the
 * program through InitInstance and works it by taps, commands and messages, pumping after each so
 * that the effects are in place when the helper returns. BoxAnswers covers the message boxes that
 * come up meanwhile. Its answers are queued before the step that opens the box, and a timer on its
 * own window gives them in order, one to a box.
 */
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"

#include "controls/Button.h"
#include "controls/MyMessageBox.h"

#include "platform/audio/AudioSink.h"
#include "platform/commctrl/listview.h"
#include "platform/host/DeviceProfile.h"
#include "platform/shell/menubar.h"
#include "platform/testkit/ChildProcess.h"
#include "platform/testkit/Golden.h"
#include "platform/testkit/ui.h"
#include "platform/user/menus.h"

#include <filesystem>

namespace htest {

namespace fs = std::filesystem;

void ProgramTest::SetUp()
{
    HanziTest::SetUp();
    platform::set_audio_sink(platform::AudioSinkKind::Virtual);
    // A child process works on the folder as its parent left it, so nothing is installed over it.
    if (!testkit::ChildProcess::role().empty())
        return;
    InstallData();
    InstallControlsFiles();
}

void ProgramTest::TearDown()
{
    HanziTest::TearDown();
}

void ProgramTest::InstallControlsFiles()
{
    fs::path folder = HostFile("");
    fs::create_directories(folder / "res");
    fs::path files = SV_CONTROLS_FILES_DIR;
    std::error_code e;
    fs::copy_file(files / "ag.dll", folder / "ag.dll", fs::copy_options::overwrite_existing, e);
    fs::copy_file(files / "picmain.dll", folder / "picmain.dll", fs::copy_options::overwrite_existing, e);
    for (auto& wav : fs::directory_iterator(files / "res"))
        fs::copy_file(wav.path(), folder / "res" / wav.path().filename(), fs::copy_options::overwrite_existing, e);
}

bool ProgramTest::Start()
{
    int ok = InitInstance(GetModuleHandleW(nullptr), SW_SHOW);
    testkit::pump();
    // Both are asked for: InitInstance must report success and the main window must still stand
    // after the pump.
    return ok && GetMainWindow();
}

namespace {

struct Search {
    std::u16string caption;
    HWND found;
};

BOOL FindCaption(HWND child, LPARAM l)
{
    auto* s = reinterpret_cast<Search*>(l);
    WCHAR name[64] {};
    GetClassNameW(child, name, 64);
    if (std::u16string(name) == u"ButtonClassWndClass") {
        auto* b = RecordFromId<Button>(child);
        // Hidden buttons are passed over, so a caption used twice finds the one on show.
        if (b && b->caption && s->caption == b->caption && IsWindowVisible(child)) {
            s->found = child;
            // FALSE ends the enumeration at the first match.
            return FALSE;
        }
    }
    return TRUE;
}

}

HWND ProgramTest::FindButton(HWND parent, const std::u16string& caption)
{
    Search s { caption, nullptr };
    // Goes through children at every depth, so the button may sit inside a pane or frame of
    // parent.
    EnumChildWindows(parent, FindCaption, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

bool ProgramTest::ButtonEnabled(HWND parent, const std::u16string& caption)
{
    HWND b = FindButton(parent, caption);
    // A missing button counts as not enabled, so false alone doesn't show that the button exists.
    return b && RecordFromId<Button>(b)->enabled;
}

void ProgramTest::Press(HWND parent, const std::u16string& caption)
{
    HWND b = FindButton(parent, caption);
    // A failed ASSERT leaves only Press; the calling test runs on.
    ASSERT_TRUE(b) << "no button " << std::string(caption.begin(), caption.end());
    RECT r {};
    GetClientRect(b, &r);
    testkit::tap_window(b, r.right / 2, r.bottom / 2);
    testkit::pump();
}

HWND ProgramTest::LearningListView()
{
    return testkit::find_window(u"SysListView32", nullptr);
}

int ProgramTest::ListRows()
{
    return static_cast<int>(SendMessageW(LearningListView(), LVM_GETITEMCOUNT, 0, 0));
}

void ProgramTest::SelectRow(int row)
{
    HWND lv = LearningListView();
    // LVM_GETITEMRECT reads the wanted kind of rectangle from left before it fills the structure,
    // so LVIR_BOUNDS must stand there on the way in.
    RECT r { LVIR_BOUNDS, 0, 0, 0 };
    SendMessageW(lv, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    testkit::tap_window(lv, r.left + 10, (r.top + r.bottom) / 2);
    testkit::pump();
}

UINT ProgramTest::MenuState(UINT command)
{
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(GetMainMenuBar(), SHCMBM_GETMENU, 0, 0));
    // A command that isn't in the menu gives 0xFFFFFFFF, in which every flag appears set.
    return GetMenuState(menu, command, MF_BYCOMMAND);
}

void ProgramTest::Command(UINT command)
{
    SendMessageW(GetMainWindow(), WM_COMMAND, command, 0);
    testkit::pump();
}

POINT ProgramTest::MenuButton(const std::u16string& text)
{
    auto state = platform::menu_bar_state(platform::menu_bar_of(GetMainWindow()));
    if (state)
        for (const auto& b : state->buttons)
            if (b.text == text)
                return { (b.rect.left + b.rect.right) / 2, (b.rect.top + b.rect.bottom) / 2 };
    ADD_FAILURE() << "no menu-bar button " << std::string(text.begin(), text.end());
    // The failure is recorded without ending the test, so the caller gets a point outside the
    // screen.
    return { -1, -1 };
}

void ProgramTest::ExpectPicture(const std::string& name)
{
    testkit::pump();
    std::string path = std::string(SV_TESTS_DIR) + "/golden/" + name + ".png";
    // The name may hold a subfolder, which must exist before a new picture can be written.
    if (testkit::updating_golden())
        fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(testkit::screen_matches_golden(path));
}

namespace {

// Looks for a box waiting for its answer every few milliseconds of the real
// clock; a box that never comes leaves its answer unused, which fails the test.
constexpr UINT_PTR kTryAnswer = 1;
constexpr UINT kTryEveryMs = 5;

void Click(HWND button)
{
    // Sent straight to the control, so both messages have been handled on return.
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

}

BoxAnswers::BoxAnswers()
{
    RegisterControlClass(GetAppInstance(), u"BoxAnswers", Proc);
    m_window = CreateWindowExW(0, u"BoxAnswers", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetAppInstance(), nullptr);
    // Proc finds the object through this pointer, so the object has to stay at its address while
    // the window lives.
    SetWindowLongW(m_window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

BoxAnswers::~BoxAnswers()
{
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " message box answers left unused";
    // Takes the timer with it, so Proc isn't called for an object that is gone.
    DestroyWindow(m_window);
}

BoxAnswers& BoxAnswers::answer(const std::u16string& caption, bool tick)
{
    return answer(caption, tick, nullptr);
}

BoxAnswers& BoxAnswers::answer(const std::u16string& caption, std::function<void(HWND box)> inside)
{
    return answer(caption, false, std::move(inside));
}

BoxAnswers& BoxAnswers::answer(const std::u16string& caption, bool tick, std::function<void(HWND box)> inside)
{
    m_answers.push_back({ caption, tick, std::move(inside) });
    // Only the first answer in an empty queue starts the timer; later ones are served by the one
    // running. If it hasn't been stopped yet, setting the same id just replaces it.
    if (m_answers.size() == 1)
        SetTimer(m_window, kTryAnswer, kTryEveryMs, nullptr);
    return *this;
}

LRESULT BoxAnswers::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_TIMER || wparam != kTryAnswer)
        return DefWindowProcW(window, message, wparam, lparam);
    auto* self = RecordFromUserData<BoxAnswers>(window);
    if (!self || self->m_answers.empty()) {
        KillTimer(window, kTryAnswer);
        return 0;
    }
    HWND box = MyMessageBoxWindow();
    // The box just answered may still be closing: the next answer is for the next box.
    if (!box || MyMessageBoxAnswered())
        return 0;
    // Copied and removed before it is acted on: the function or the click may lead to another box,
    // whose message loop can run Proc again, and that call must find the next answer.
    Answer a = self->m_answers.front();
    self->m_answers.pop_front();
    ++self->m_answered;
    if (a.inside)
        a.inside(box);
    if (a.tick) {
        if (HWND check = testkit::find_window(u"CBCW", nullptr))
            Click(check);
    }
    // An empty caption presses nothing and leaves the box to the function inside, which may also
    // have closed it already.
    if (a.caption.empty() || !MyMessageBoxWindow())
        return 0;
    // The box's captions carry a space on each side, so the answer "OK" looks for " OK ".
    HWND button = ProgramTest::FindButton(box, u" " + a.caption + u" ");
    EXPECT_TRUE(button) << "the box has no such button";
    if (button)
        Click(button);
    return 0;
}

}
