/*
 * Builds the looks of a control property by property, each value falling back on a look that the
 * caller hands in.
 */
#include "skin/LookSet.h"

#include "skin/Control.h"

namespace skinner {

Look load_look(const Control& control, const std::u16string& name, const Look& defaults)
{
    Look look;
    look.picture = control.get_picture(name, defaults.picture);
    look.font = control.get_font(name, defaults.font);
    look.colour = control.get_colour(name, defaults.colour);
    return look;
}

void LookSet::load(const Control& control, const std::u16string& prefix)
{
    // Must come first: the three loads below take normal as their defaults and would otherwise get
    // values from before this load.
    normal = load_look(control, prefix + u"Normal", Look {});
    pressed = load_look(control, prefix + u"Pressed", normal);
    highlighted = load_look(control, prefix + u"Highlighted", normal);
    disabled = load_look(control, prefix + u"Disabled", normal);
}

}
