/*
 * Fills the About form's controls as they are built: sets the product text, reads the partner's
 * name from a settings file and uses it to look up two logo file names among the skin's
 * translations. The medium logo is shown if it is usable and fits the logo control. Otherwise the
 * small one is tried, and failing that the logo and its button are hidden.
 */
#include "ringtone/AboutControls.h"

#include "base/StringTranslator.h"
#include "skin/Form.h"
#include "skin/Properties.h"

namespace dialogs {

namespace {

// The translation of the key, "" when the language has none (the key itself
// would name a file that nobody meant).
std::u16string translation(const skinner::Properties& skin, const std::u16string& key)
{
    std::u16string text = skin.translate(key);
    return text == key ? std::u16string() : text;
}

skinner::Picture logo_picture(const std::u16string& name)
{
    // Logos are pictures outside the skin: scale 1, tiled.
    return name.empty() ? skinner::Picture() : skinner::Picture(AboutControls::logo_folder(), name, false, 1);
}

}

bool AboutControls::is_usable(const skinner::Picture& logo, bool named)
{
    // An unnamed logo is an empty picture, which could otherwise pass the test below as one
    // without data.
    if (!named)
        return false;
    const skinner::PictureData* data = logo.data();
    return !data || data->has_bitmap();
}

const skinner::Picture& AboutControls::choose_logo(const skinner::Picture& small, bool small_named,
                                                   const skinner::Picture& medium, bool medium_named,
                                                   skinner::Point space, bool& usable)
{
    // Both sides must fit, equality included: in a 120 by 40 space a 120 by 40 logo is taken, a
    // 121 by 40 one is not. The small logo is not measured.
    if (is_usable(medium, medium_named) && medium.size().x <= space.x && medium.size().y <= space.y) {
        usable = true;
        return medium;
    }
    usable = is_usable(small, small_named);
    return small;
}

AboutControls::AboutControls(skinner::Form* form, const std::u16string& product)
    : m_product(form, u"frmProduct")
    , m_logo(form, u"frmLOGO")
    , m_logo_button(form, u"btnLOGO")
    , m_maker_button(form, u"btnZORV")
{
    m_product.set_text(product);
    liba::StringTranslator portal_file(u"%app_path%/portal.txt");
    m_portal = portal_file.translate(u"Portal", u"");

    const skinner::Properties& skin = *form->properties();
    // Without a partner the key would be just "_LOGO_S", so both names stay empty and no logo
    // counts as usable.
    std::u16string small_name = m_portal.empty() ? std::u16string() : translation(skin, m_portal + u"_LOGO_S");
    std::u16string medium_name = m_portal.empty() ? std::u16string() : translation(skin, m_portal + u"_LOGO_M");
    skinner::Picture small = logo_picture(small_name);
    skinner::Picture medium = logo_picture(medium_name);
    bool usable = false;
    const skinner::Picture& chosen = choose_logo(small, !small_name.empty(), medium, !medium_name.empty(), m_logo.size(), usable);
    if (usable) {
        m_logo.set_picture(chosen);
    } else {
        m_logo.set_visible(false);
        m_logo_button.set_visible(false);
    }
}

AboutControls::~AboutControls() = default;

}
