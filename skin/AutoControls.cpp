#include "skin/AutoControls.h"

#include "skin/Container.h"
#include "skin/ControlButton.h"
#include "skin/ControlFrame.h"
#include "skin/ControlPanel.h"
#include "skin/ControlPicture.h"

namespace skinner {

namespace {

template <class T>
Control* make(Container& container, const std::u16string& id, int kind)
{
    return new T(&container, id, kind);
}

}

void register_standard_auto_controls()
{
    Container::register_auto_control(u"Auto.Button", &make<ControlButton>);
    Container::register_auto_control(u"Auto.Frame", &make<ControlFrame>);
    Container::register_auto_control(u"Auto.Picture", &make<ControlPicture>);
    Container::register_auto_control(u"Auto.Panel", &make<ControlPanel>);
}

}
