// The name form: shows where the ringtone goes and lets the user edit its file name.
#pragma once

#include "skin/ControlButton.h"
#include "skin/ControlEdit.h"
#include "skin/ControlFrame.h"
#include "skin/ControlMenuMain.h"
#include "skin/Form.h"

#include <string>

class FormSave : public skinner::Form {
public:
    FormSave(skinner::Form* parent, skinner::Properties* properties, const std::u16string& prompt,
             const std::u16string& name);
    ~FormSave() override;

    // "btnOk" closes; "btnCancel" empties the name and closes.
    void on_click(skinner::Control* sender, const skinner::MouseEvent& event) override;
    // Enter is OK and Escape is Cancel, also while the name box has the focus.
    skinner::ControlButtonBase* key_button(skinner::KeyCode key) const override;

    // Empty after Cancel.
    std::u16string entered_name() const { return m_name.text(); }

private:
    skinner::ControlMenuMain m_menu;
    skinner::ControlButton m_ok;
    skinner::ControlButton m_cancel;
    skinner::ControlFrame m_prompt;
    skinner::ControlEdit m_name;
};
