// A message form whose buttons come from the skin: a caption, a text, and the
// name of the button that closed it, for the caller to read after the run.
#pragma once

#include "skin/ControlButton.h"
#include "skin/ControlFrame.h"
#include "skin/ControlMenuMain.h"
#include "skin/Form.h"
#include "skin/Properties.h"

#include <string>

class FormMessage : public skinner::Form {
public:
    FormMessage(skinner::Form* parent, skinner::Properties* properties, const std::u16string& caption,
                const std::u16string& text, const std::u16string& form_kind);
    ~FormMessage() override;

    void on_click(skinner::Control* sender, const skinner::MouseEvent& event) override;

    // The control id of the button that closed the form; "" until one did.
    const std::u16string& closing_button() const { return m_closing_button; }

private:
    skinner::ControlMenuMain m_menu_main;
    skinner::ControlButton m_caption;
    skinner::ControlFrame m_text;
    std::u16string m_closing_button;
};
