#include "ringtone/PanelSave.h"

#include "ringtone/SoftKeys.h"

PanelSave::PanelSave(skinner::Container* container)
    : skinner::ControlPanel(container, u"panelSave")
    , m_soft_cancel(inner_container(), u"Cancel", kSoftKeyText, 0, kSoftKeyMenuTag)
    , m_soft_assign(inner_container(), u"Assign", kSoftKeyText, 0, kSoftKeyOkTag)
    , m_play(inner_container(), u"chkPlay")
    , m_reedit(inner_container(), u"btnReedit")
    , m_save(inner_container(), u"btnSave")
    , m_assign(inner_container(), u"btnAssign")
    , m_exit(inner_container(), u"btnExit")
{
}

PanelSave::~PanelSave() = default;
