#include "platform/testkit/StepScript.h"

#include "platform/user/messages.h"
#include "platform/user/windows.h"

namespace testkit {

namespace {

StepScript*& current()
{
    static StepScript* script = nullptr;
    return script;
}

}

StepScript::StepScript()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = &StepScript::procedure;
    wc.lpszClassName = u"TestStepScript";
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, u"TestStepScript", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    current() = this;
}

StepScript::~StepScript()
{
    current() = nullptr;
    DestroyWindow(m_hwnd);
}

void StepScript::post(std::function<void()> step)
{
    m_steps.push_back(std::move(step));
    PostMessageW(m_hwnd, WM_USER + 1, m_steps.size() - 1, 0);
}

LRESULT StepScript::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_USER + 1 && current() && wparam < current()->m_steps.size()) {
        // A copy: the step may post further steps, which can move the list.
        auto step = current()->m_steps[wparam];
        step();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}
