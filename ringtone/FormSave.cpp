#include "ringtone/FormSave.h"

FormSave::FormSave(skinner::Form* parent, skinner::Properties* properties, const std::u16string& prompt,
                   const std::u16string& name)
    : skinner::Form(parent, properties, u"FormSave", nullptr)
    , m_menu(this, u"MenuMain", skinner::Control::NORMAL)
    , m_ok(this, u"btnOk")
    , m_cancel(this, u"btnCancel")
    , m_prompt(this, u"frmReport")
    , m_name(this, u"edtName")
{
    m_prompt.set_text(prompt);
    m_name.set_text(name);
    m_name.set_selection(0, int(m_name.text().size()));
    m_name.set_focus();
}

FormSave::~FormSave() = default;

void FormSave::on_click(skinner::Control* sender, const skinner::MouseEvent&)
{
    if (sender == &m_ok) {
        close();
    } else if (sender == &m_cancel) {
        m_name.set_text(u"");
        close();
    }
}
