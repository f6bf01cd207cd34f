// Fixture of the save-flow tests: the program's files installed, the default skin loaded,
// a parent form, the test clock, and the ringtone folder of a Pocket PC.
#pragma once

#include "platform/testkit/TestClock.h"
#include "platform/testkit/UiTest.h"
#include "skin/Form.h"
#include "skin/Properties.h"

#include <memory>
#include <string>

class FormConverting;

namespace rtest {

class SaveFlowTest : public testkit::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // "\Windows\Rings", where the forms write on a Pocket PC.
    static std::u16string rings() { return u"\\Windows\\Rings"; }
    // Waits for the conversion worker to end, then lets the form's timer close the form.
    static void finish(FormConverting& form);

    std::unique_ptr<testkit::TestClock> m_clock;
    std::unique_ptr<skinner::Properties> m_skin;
    std::unique_ptr<skinner::Form> m_parent;
};

}
