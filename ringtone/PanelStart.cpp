#include "ringtone/PanelStart.h"

#include "ringtone/SoftKeys.h"

PanelStart::PanelStart(skinner::Container* container)
    : PanelStart(container, u"panelStart", u"Start", u"btnStart")
{
}

PanelStart::PanelStart(skinner::Container* container, const std::u16string& panel_id, const std::u16string& ok_command,
                       const std::u16string& button_id)
    : skinner::ControlPanel(container, panel_id)
    , m_soft_cancel(inner_container(), u"Cancel", kSoftKeyText, 0, kSoftKeyMenuTag)
    , m_soft_ok(inner_container(), ok_command, kSoftKeyText, 0, kSoftKeyOkTag)
    , m_button(inner_container(), button_id)
{
}

PanelStart::~PanelStart() = default;
