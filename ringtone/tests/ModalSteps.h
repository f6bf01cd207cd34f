// Steps of a test that run inside the modal runs of the save flow: each waits until its
// form is the current modal form, then runs on the form thread inside that form's loop
// (posted through the test kit's step script).
#pragma once

#include "platform/testkit/StepScript.h"
#include "skin/Form.h"

#include <deque>
#include <functional>
#include <string>

namespace rtest {

class ModalSteps {
public:
    ModalSteps();
    // Fails the test when steps were left unused.
    ~ModalSteps();
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    // The next step runs once a form of type F is the current modal form.
    template<class F>
    ModalSteps& on(std::function<void(F&)> step)
    {
        m_steps.push_back([step](skinner::Form* form) {
            F* wanted = dynamic_cast<F*>(form);
            if (!wanted)
                return false;
            step(*wanted);
            return true;
        });
        post();
        return *this;
    }

    // Clicks the button of that id on the form.
    static void click(skinner::Form& form, const std::u16string& id);

private:
    void post();
    void run_front();

    std::deque<std::function<bool(skinner::Form*)>> m_steps;
    testkit::StepScript m_script;
    int m_waits { 0 };
    bool m_busy { false };
};

}
