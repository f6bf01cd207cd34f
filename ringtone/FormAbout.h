// The About form of the dialogs skin: the product text, the partner's logo
// and link, the maker's link and the skin's own "btnOk" to close it.
#pragma once

#include "ringtone/AboutControls.h"

#include "skin/ControlMenuMain.h"
#include "skin/Form.h"
#include "skin/Properties.h"

#include <string>

namespace dialogs {

class FormAbout : public skinner::Form, public AboutControls {
public:
    FormAbout(skinner::Form* parent, skinner::Properties* skin, const std::u16string& form_kind, const std::u16string& product);
    ~FormAbout() override;

    void on_click(skinner::Control* sender, const skinner::MouseEvent& event) override;

private:
    skinner::ControlMenuMain m_menu_main;
};

}
