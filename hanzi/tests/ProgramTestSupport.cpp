#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/LearningList.h"
#include "hanzi/MainWindow.h"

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
    if (!testkit::ChildProcess::role().empty())
        return;
    InstallData();
    testkit::install_library_files(HostFile(""));
}

void ProgramTest::TearDown()
{
    HanziTest::TearDown();
}

bool ProgramTest::Start()
{
    int ok = InitInstance(GetModuleHandleW(nullptr), SW_SHOW);
    testkit::pump();
    return ok && GetMainWindow();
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
    RECT r { LVIR_BOUNDS, 0, 0, 0 };
    SendMessageW(lv, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    testkit::tap_window(lv, r.left + 10, (r.top + r.bottom) / 2);
    testkit::pump();
}

UINT ProgramTest::MenuState(UINT command)
{
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(GetMainMenuBar(), SHCMBM_GETMENU, 0, 0));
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
    return { -1, -1 };
}

void ProgramTest::ExpectPicture(const std::string& name)
{
    testkit::pump();
    std::string path = std::string(SV_TESTS_DIR) + "/golden/" + name + ".png";
    if (testkit::updating_golden())
        fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(testkit::screen_matches_golden(path));
}

}
