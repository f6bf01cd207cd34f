#include "ringtone/tests/ModalSteps.h"

#include "platform/user/messages.h"
#include "platform/user/windows.h"
#include "skin/ControlButtonBase.h"

#include <gtest/gtest.h>

namespace rtest {

namespace {

ModalSteps*& current()
{
    static ModalSteps* steps = nullptr;
    return steps;
}

// A step waiting for a form that never comes would spin for ever: the run is ended instead.
constexpr int max_waits = 200000;

}

ModalSteps::ModalSteps()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = &ModalSteps::procedure;
    wc.lpszClassName = u"RingtoneModalSteps";
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, u"RingtoneModalSteps", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    current() = this;
}

ModalSteps::~ModalSteps()
{
    EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " steps were not run";
    current() = nullptr;
    DestroyWindow(m_hwnd);
}

void ModalSteps::click(skinner::Form& form, const std::u16string& id)
{
    auto* button = dynamic_cast<skinner::ControlButtonBase*>(form.find_control(id));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->click());
}

void ModalSteps::post() { PostMessageW(m_hwnd, WM_USER + 1, 0, 0); }

void ModalSteps::run_front()
{
    // A step that runs the loop itself (testkit::advance) sees its own post again: the step
    // after it waits until this one has returned.
    if (m_steps.empty() || m_busy)
        return;
    skinner::Form* form = skinner::Form::current_modal_form();
    auto step = m_steps.front();
    m_busy = true;
    const bool ran = form && step(form);
    m_busy = false;
    if (ran) {
        m_steps.pop_front();
        m_waits = 0;
    } else if (++m_waits > max_waits) {
        ADD_FAILURE() << "the form a step waits for did not come";
        m_steps.clear();
        if (form)
            form->close();
        return;
    }
    if (!m_steps.empty())
        post();
}

LRESULT ModalSteps::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_USER + 1 && current()) {
        current()->run_front();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}
