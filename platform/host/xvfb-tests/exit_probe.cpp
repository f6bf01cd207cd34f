// A device program that ends while the window host is drawing: it keeps the
// screen changing, then ends the way its command line says ("return N",
// "exit N", "ExitProcess N", or "close N": the window's close box, which
// asks the front window to close; it quits with N).
#include "platform/entry/winmain.h"

#include "platform/core/threads.h"
#include "platform/core/wtext.h"
#include "platform/host/Input.h"
#include "platform/host/Screen.h"
#include "platform/user/messages.h"
#include "platform/user/windows.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

int g_code = 0;

LRESULT probe_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(g_code);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The host's thread has a frame to show for the whole of the end.
void keep_changing(int ms)
{
    auto& screen = host::Screen::instance();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (std::uint32_t i = 0; std::chrono::steady_clock::now() < until; ++i) {
        {
            std::lock_guard guard(screen.lock());
            std::fill_n(screen.pixels(), static_cast<size_t>(screen.width()) * screen.height(), i * 0x010203u);
        }
        screen.changed({ 0, 0, screen.width(), screen.height() });
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}

int WinMain(HINSTANCE, HINSTANCE, LPWSTR command_line, int)
{
    const std::string line = platform::to_host_utf8(command_line);
    const std::string how = line.substr(0, line.find(' '));
    g_code = std::atoi(line.substr(line.find(' ') + 1).c_str());
    WNDCLASSW wc {};
    wc.lpfnWndProc = probe_proc;
    wc.lpszClassName = u"ExitProbe";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"ExitProbe", u"Probe", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
        nullptr, nullptr);
    keep_changing(300);
    if (how == "close") {
        // As the window host does for the close box.
        host::InputEvent close;
        close.kind = host::InputEvent::Kind::CloseRequest;
        host::deliver_input(close);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
            keep_changing(1);
        }
        return static_cast<int>(msg.wParam);
    }
    keep_changing(5);
    if (how == "exit")
        std::exit(g_code);
    if (how == "ExitProcess")
        ExitProcess(static_cast<UINT>(g_code));
    DestroyWindow(window);
    return g_code;
}
