#include "skin/MenuMainButton.h"
#include "skin/Form.h"

namespace skinner {

MenuMainButton::MenuMainButton(Container* container, const std::u16string& command_id, const std::u16string& text,
                               int z_order, const std::u16string& tag)
    : Control(container, command_id, NO_SKIN)
    , m_source_text(text)
    , m_tag(tag)
{
    set_z_order(z_order);
    set_want_focus(false);
    translate_text();
    // Listed while shown, and only once: a button inside a hidden panel joins
    // when the panel is shown.
    if (is_shown())
        form().menu_manager().add(this);
}

MenuMainButton::~MenuMainButton() { form().menu_manager().remove(this); }

void MenuMainButton::translate_text()
{
    // The source text is kept, so an empty label stays empty and each
    // language change starts from the skin's own default.
    m_text = m_source_text.empty() ? std::u16string() : translate(id(), m_source_text);
}

void MenuMainButton::load_properties()
{
    Control::load_properties();
    translate_text();
    form().menu_manager().refresh();
}

void MenuMainButton::on_show_changed(bool shown)
{
    MenuManager& manager = form().menu_manager();
    if (!shown)
        manager.remove(this);
    else if (!manager.contains(this))
        manager.add(this);
}

void MenuMainButton::on_enable_changed(bool) { form().menu_manager().refresh(); }

void MenuMainButton::set_checked(bool checked)
{
    m_checked = checked;
    form().menu_manager().refresh();
}

void MenuMainButton::set_separator_after(bool separator_after)
{
    m_separator_after = separator_after;
    form().menu_manager().refresh();
}

void MenuMainButton::set_image(int image)
{
    m_image = image;
    form().menu_manager().refresh();
}

MenuItem MenuMainButton::describe() const
{
    MenuItem m(id(), m_text);
    m.checked = m_checked;
    m.separator_after = m_separator_after;
    m.enabled = is_enabled();
    m.image = m_image;
    m.target = const_cast<MenuMainButton*>(this);
    return m;
}

std::u16string MenuMainButton::tag() const { return m_tag.empty() ? id() : m_tag; }

}
