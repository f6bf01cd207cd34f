// Accelerator tables: loaded by id, matched by key and Ctrl, Shift and Alt,
// and sent to the window as commands.
#include "platform/core/errors.h"
#include "platform/core/modules.h"
#include "platform/testkit/UiTest.h"
#include "platform/testkit/ui.h"
#include "platform/user/accelerators.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that key messages run through an accelerator table become commands when the held
// modifiers are exactly those of an entry. A table is registered and loaded back by id, and a
// window whose procedure records command parameters receives the results. Each case injects its
// modifiers but hands the key over as a message built by hand. The recorded list is shared state,
// so it is cleared once the window exists and compared as a whole after the last case.
std::vector<WPARAM> g_commands;

LRESULT Recording(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND)
        g_commands.push_back(wparam);
    return DefWindowProcW(w, message, wparam, lparam);
}

using Accelerators = testkit::UiTest;

TEST_F(Accelerators, KeysWithTheirModifiersBecomeCommands)
{
    platform::register_accelerator_resource(nullptr, 77,
        { ACCEL { FVIRTKEY | FCONTROL, 'A', 500 }, ACCEL { FVIRTKEY | FCONTROL | FSHIFT, 'A', 501 }, ACCEL { FVIRTKEY, VK_F2, 502 } });
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(77));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorsW(nullptr, MAKEINTRESOURCEW(78)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

    WNDCLASSW wc {};
    wc.lpfnWndProc = Recording;
    wc.lpszClassName = u"AcceleratorTarget";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"AcceleratorTarget", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    g_commands.clear();
    struct Case {
        std::vector<unsigned> held;
        UINT message;
        unsigned key;
        int handled;
    };
    // An entry without FCONTROL does not match while Ctrl is down: F2 alone is handled, Ctrl+F2 is
    // not. Key-up messages are left alone even with the right modifier held.
    const Case cases[] = {
        { { VK_CONTROL }, WM_KEYDOWN, 'A', 1 },
        { { VK_CONTROL, VK_SHIFT }, WM_KEYDOWN, 'A', 1 },
        { {}, WM_KEYDOWN, 'A', 0 },
        { { VK_CONTROL }, WM_KEYUP, 'A', 0 },
        { {}, WM_KEYDOWN, VK_F2, 1 },
        { { VK_CONTROL }, WM_KEYDOWN, VK_F2, 0 },
    };
    for (const Case& c : cases) {
        for (unsigned k : c.held)
            testkit::inject_key(k, true);
        // The message below carries only the key, so the modifiers must come from the injected
        // input, which is processed here first.
        testkit::pump();
        MSG m {};
        m.hwnd = w;
        m.message = c.message;
        m.wParam = c.key;
        EXPECT_EQ(TranslateAcceleratorW(w, table, &m), c.handled) << c.key;
        for (unsigned k : c.held)
            testkit::inject_key(k, false);
        testkit::pump();
    }
    // The high word 1 marks a command as coming from an accelerator. Three entries for six cases
    // show that the refused ones sent nothing.
    EXPECT_EQ(g_commands, (std::vector<WPARAM> { MAKEWPARAM(500, 1), MAKEWPARAM(501, 1), MAKEWPARAM(502, 1) }));
    MSG m {};
    EXPECT_EQ(TranslateAcceleratorW(w, nullptr, &m), 0);
}

}
