#include "ringtone/PanelFinish.h"

PanelFinish::PanelFinish(skinner::Container* container)
    : PanelStart(container, u"panelFinish", u"Finish", u"btnFinish")
{
}
