#include "platform/testkit/StepScript.h"

#include "platform/user/messages.h"
#include "platform/user/windows.h"

namespace testkit {

StepScript::StepScript()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = &StepScript::procedure;
    wc.lpszClassName = u"TestStepScript";
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, u"TestStepScript", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Each script finds itself through its own window, so scripts may live side by side.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

StepScript::~StepScript()
{
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
}

void StepScript::post(std::function<void()> step)
{
    m_steps.push_back(std::move(step));
    PostMessageW(m_hwnd, WM_USER + 1, m_steps.size() - 1, 0);
}

LRESULT StepScript::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* script = reinterpret_cast<StepScript*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_USER + 1 && script && wparam < script->m_steps.size()) {
        // A copy: the step may post further steps, which can move the list.
        auto step = script->m_steps[wparam];
        step();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}
