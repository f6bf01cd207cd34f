#include "ringtone/FormReport.h"

FormReport::FormReport(skinner::Form* parent, skinner::Properties* properties, const std::u16string& message)
    : skinner::Form(parent, properties, u"FormReport", nullptr)
    , m_menu(this, u"MenuMain", skinner::Control::NORMAL)
    , m_ok(this, u"btnOk")
    , m_report(this, u"frmReport")
{
    m_report.set_text(message);
}

FormReport::~FormReport() = default;

void FormReport::on_click(skinner::Control* sender, const skinner::MouseEvent&)
{
    if (sender == &m_ok)
        close();
}
