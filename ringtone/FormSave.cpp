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

skinner::ControlButtonBase* FormSave::key_button(skinner::KeyCode key) const
{
    if (skinner::ControlButtonBase* button = skinner::Form::key_button(key))
        return button;
    const char16_t* id = key == skinner::KEY_ENTER ? u"btnOk" : key == skinner::KEY_ESCAPE ? u"btnCancel" : nullptr;
    auto* button = id ? dynamic_cast<skinner::ControlButtonBase*>(find_control(id)) : nullptr;
    return button && button->is_shown() && button->is_enabled() ? button : nullptr;
}

void FormSave::on_click(skinner::Control* sender, const skinner::MouseEvent&)
{
    if (sender == &m_ok) {
        close();
    } else if (sender == &m_cancel) {
        m_name.set_text(u"");
        close();
    }
}
