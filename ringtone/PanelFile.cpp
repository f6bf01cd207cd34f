#include "ringtone/PanelFile.h"

#include "ringtone/SoftKeys.h"

PanelFile::PanelFile(skinner::Container* container)
    : skinner::ControlPanel(container, u"panelFile")
    , m_soft_menu(inner_container(), u"Menu", kSoftKeyText, 0, kSoftKeyMenuTag)
    , m_soft_select(inner_container(), u"Select", kSoftKeyText, 0, kSoftKeyOkTag)
    , m_folder(inner_container(), u"frmFolder")
    , m_files(inner_container(), u"lstFiles")
{
}

PanelFile::~PanelFile() = default;
