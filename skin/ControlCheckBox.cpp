/*
 * Adds a checked state to the pressable base. A click flips the state first and then takes the
 * base's click path, so the listener finds the new state. Changing the state hands the base the
 * matching text and switches the set of looks it paints with.
 */
#include "skin/ControlCheckBox.h"

namespace skinner {

ControlCheckBox::ControlCheckBox(Container* container, const std::u16string& id, int kind)
    : ControlButtonBase(container, id, kind)
{
    load_check_box_properties();
    remake_impl(true);
}

ControlCheckBox::~ControlCheckBox() = default;

void ControlCheckBox::load_check_box_properties()
{
    m_checked = get_int(u"Checked", m_checked) != 0;
    m_checked_looks.load(*this, u"Checked");
    std::u16string text = get_string(u"Text", std::u16string());
    if (!text.empty())
        m_unchecked_text = text;
    std::u16string checked = get_string(u"CheckedText", std::u16string());
    // Without a CheckedText both states share one text, and set_checked then leaves the base's
    // text alone.
    m_checked_text = checked.empty() ? m_unchecked_text : checked;
}

void ControlCheckBox::load_properties()
{
    ControlButtonBase::load_properties();
    load_check_box_properties();
    remake_impl(true);
}

void ControlCheckBox::set_checked(bool checked)
{
    if (checked == m_checked)
        return;
    impl_mut().set_checked(checked);
    m_checked = checked;
    // The base's set_text is called by name, because the override here would overwrite both state
    // texts.
    if (m_unchecked_text != m_checked_text)
        ControlButtonBase::set_text(m_checked ? m_checked_text : m_unchecked_text);
    invalidate();
}

void ControlCheckBox::set_text(const std::u16string& text)
{
    m_unchecked_text = text;
    m_checked_text = text;
    ControlButtonBase::set_text(text);
}

void ControlCheckBox::set_state_text(const std::u16string& text, bool for_checked)
{
    (for_checked ? m_checked_text : m_unchecked_text) = text;
    ControlButtonBase::set_text(m_checked ? m_checked_text : m_unchecked_text);
}

bool ControlCheckBox::perform_click(const MouseEvent& event)
{
    set_checked(!m_checked);
    return ControlButtonBase::perform_click(event);
}

}
