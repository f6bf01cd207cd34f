// InitCommonControlsEx as the trainers call it: a record of 8 bytes naming
// the classes; any other size is refused.
#include "platform/commctrl/commctrl.h"
#include "platform/core/errors.h"
#include "platform/testkit/UiTest.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

namespace {

// Asks for the list view class with a missing record, a record of the wrong size and a right one,
// then creates windows to show that the classes are there to use. The second test goes through the
// call that takes no record and tries four classes one after another.
class Init : public testkit::UiTest {};

TEST_F(Init, TheRecordMustBeEightBytes)
{
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    INITCOMMONCONTROLSEX wrong { 12, ICC_LISTVIEW_CLASSES };
    // Cleared first, so that the code read below can only come from the refused call.
    SetLastError(0);
    EXPECT_FALSE(InitCommonControlsEx(&wrong));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    INITCOMMONCONTROLSEX lists { 8, ICC_LISTVIEW_CLASSES };
    EXPECT_TRUE(InitCommonControlsEx(&lists));
    // Twice is as once.
    EXPECT_TRUE(InitCommonControlsEx(&lists));
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(list);
    WCHAR name[32] = {};
    GetClassNameW(list, name, 32);
    EXPECT_EQ(std::u16string(name), u"SysListView32");
}

TEST_F(Init, EveryClassOnce)
{
    InitCommonControls();
    for (LPCWSTR cls : { WC_LISTVIEWW, WC_TREEVIEWW, PROGRESS_CLASSW, TOOLTIPS_CLASSW }) {
        // The class names are plain ASCII, so cutting each char16_t to a char loses nothing.
        SCOPED_TRACE(std::string(cls, cls + std::char_traits<char16_t>::length(cls)));
        HWND h = CreateWindowExW(0, cls, u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(h);
        DestroyWindow(h);
    }
}

}
