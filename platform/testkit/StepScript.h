// Steps of a test that run inside modal loops: each is posted to a hidden
// window of its own and runs when whichever loop is running dispatches it,
// so a test can act inside a dialog's modal run (and inside one it opens).
#pragma once

#include "platform/core/windef.h"

#include <functional>
#include <vector>

namespace testkit {

class StepScript {
public:
    StepScript();
    ~StepScript();
    StepScript(const StepScript&) = delete;
    StepScript& operator=(const StepScript&) = delete;

    // Runs the step when a loop dispatches it.
    void post(std::function<void()> step);

private:
    static LRESULT procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    HWND m_hwnd { nullptr };
    std::vector<std::function<void()>> m_steps;
};

}
