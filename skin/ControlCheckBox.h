// A two-state button with a second set of looks and a text for each state.
#pragma once

#include "skin/ControlButtonBase.h"

namespace skinner {

class ControlCheckBox : public ControlButtonBase {
public:
    ControlCheckBox(Container* container, const std::u16string& id, int kind = NORMAL);
    ~ControlCheckBox() override;

    void load_properties() override;
    // Sets the text of both states.
    void set_text(const std::u16string& text) override;
    bool perform_click(const MouseEvent& event) override;
    const LookSet& looks() const override { return m_checked ? m_checked_looks : ControlButtonBase::looks(); }

    virtual void set_checked(bool checked);
    virtual void set_state_text(const std::u16string& text, bool for_checked);

    bool is_checked() const { return m_checked; }
    const std::u16string& unchecked_text() const { return m_unchecked_text; }
    const std::u16string& checked_text() const { return m_checked_text; }

private:
    void load_check_box_properties();

    std::u16string m_unchecked_text;
    std::u16string m_checked_text;
    bool m_checked { false };
    LookSet m_checked_looks;
};

}
