// The message form: one text and an OK button.
#pragma once

#include "skin/ControlButton.h"
#include "skin/ControlFrame.h"
#include "skin/ControlMenuMain.h"
#include "skin/Form.h"

#include <string>

class FormReport : public skinner::Form {
public:
    FormReport(skinner::Form* parent, skinner::Properties* properties, const std::u16string& message);
    ~FormReport() override;

    void on_click(skinner::Control* sender, const skinner::MouseEvent& event) override;

    const std::u16string& message() const { return m_report.text(); }

private:
    skinner::ControlMenuMain m_menu;
    skinner::ControlButton m_ok;
    skinner::ControlFrame m_report;
};
