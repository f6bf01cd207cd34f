// The About form's own controls and data: the product text, the partner's
// logo with its link button, the maker's link button and the partner's name.
#pragma once

#include "skin/ControlButton.h"
#include "skin/ControlFrame.h"
#include "skin/ControlPicture.h"
#include "skin/Picture.h"

#include <string>

namespace skinner {
class Form;
}

namespace dialogs {

class AboutControls {
public:
    // Makes the controls on the form (which must exist already), reads the
    // partner from "%app_path%/portal.txt" and shows its logo, or hides the
    // logo and its button when there is none to show.
    AboutControls(skinner::Form* form, const std::u16string& product);
    virtual ~AboutControls();
    AboutControls(const AboutControls&) = delete;
    AboutControls& operator=(const AboutControls&) = delete;

    const std::u16string& portal() const { return m_portal; }

    // The folder of the partners' logos.
    static std::u16string logo_folder() { return u"%app_path%/fun/"; }
    // A logo whose file was found and decoded (or a picture without a cache entry).
    static bool is_usable(const skinner::Picture& logo, bool named);
    // The small logo, or the medium one when it is usable and fits the space; the
    // result's usability decides whether a logo shows at all.
    static const skinner::Picture& choose_logo(const skinner::Picture& small, bool small_named,
                                               const skinner::Picture& medium, bool medium_named,
                                               skinner::Point space, bool& usable);

protected:
    skinner::ControlFrame m_product;
    skinner::ControlPicture m_logo;
    skinner::ControlButton m_logo_button;
    skinner::ControlButton m_maker_button;
    std::u16string m_portal;
};

}
