/*
 * Fills in a message form and, when a button is clicked, records that button's id before closing.
 */
#include "ringtone/FormMessage.h"

FormMessage::FormMessage(skinner::Form* parent, skinner::Properties* properties, const std::u16string& caption,
                         const std::u16string& text, const std::u16string& form_kind)
    : skinner::Form(parent, properties, form_kind, nullptr)
    , m_menu_main(this, u"MenuMain", skinner::Control::NO_SKIN)
    , m_caption(this, u"btnCaption")
    , m_text(this, u"frmText")
{
    m_caption.set_want_focus(false);
    m_caption.set_text(caption);
    m_text.set_text(text);
}

FormMessage::~FormMessage() = default;

void FormMessage::on_click(skinner::Control* sender, const skinner::MouseEvent&)
{
    // The caption is itself a button control; without this test, clicking it would close the form
    // with its id as the answer.
    if (!sender || sender == &m_caption)
        return;
    m_closing_button = sender->id();
    close();
}
