/*
 * Builds the About form and acts on clicks by the sender's id: one button closes the form, the
 * other two open addresses found among the skin's translations.
 */
#include "ringtone/FormAbout.h"

#include "base/OpenUrl.h"

namespace dialogs {

namespace {

// A key without a translation opens nothing: the key is no address.
void open_translated_url(const skinner::Properties& skin, const std::u16string& key)
{
    std::u16string url = skin.translate(key);
    if (url != key)
        os::open_url(url);
}

}

// The Form base is built before AboutControls, whose constructor already puts controls on the form
// and reads its properties.
FormAbout::FormAbout(skinner::Form* parent, skinner::Properties* skin, const std::u16string& form_kind,
                     const std::u16string& product)
    : skinner::Form(parent, skin, form_kind, nullptr)
    , AboutControls(this, product)
    , m_menu_main(this, u"MenuMain", skinner::Control::NO_SKIN)
{
}

FormAbout::~FormAbout() = default;

void FormAbout::on_click(skinner::Control* sender, const skinner::MouseEvent&)
{
    if (!sender)
        return;
    const std::u16string& id = sender->id();
    if (id == u"btnOk")
        close();
    else if (id == u"btnLOGO")
        open_translated_url(*properties(), m_portal + u"_LOGO_URL");
    else if (id == u"btnZORV")
        open_translated_url(*properties(), u"ZORV_URL");
}

}
