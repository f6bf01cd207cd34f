// A check box as a checkable entry of the right soft key's menu.
#pragma once

#include "skin/ControlButtonImplMenuSmartphone.h"

namespace skinner {

class ControlCheckBox;

class ControlCheckBoxImplMenuSmartphone : public ControlButtonImplMenuSmartphone {
public:
    ControlCheckBoxImplMenuSmartphone(ControlCheckBox* check_box, const std::u16string& tag);

    void set_checked(bool checked) override;
    MenuItem describe() const override;

private:
    ControlCheckBox* m_check_box { nullptr };
};

}
