#include "ringtone/tests/ModalSteps.h"

#include "skin/ControlButtonBase.h"

#include <gtest/gtest.h>

namespace rtest {

namespace {

// A step waiting for a form that never comes would spin for ever: the run is ended instead.
constexpr int max_waits = 200000;

}

ModalSteps::ModalSteps() = default;

ModalSteps::~ModalSteps() { EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " steps were not run"; }

void ModalSteps::click(skinner::Form& form, const std::u16string& id)
{
    auto* button = dynamic_cast<skinner::ControlButtonBase*>(form.find_control(id));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->click());
}

void ModalSteps::post()
{
    m_script.post([this] { run_front(); });
}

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

}
