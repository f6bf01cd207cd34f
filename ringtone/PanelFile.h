// The panel that chooses the file: the soft keys "Menu" (a sub-menu the main
// form fills) and "Select", the folder title "frmFolder" and the file list
// "lstFiles".
#pragma once

#include "ringtone/ControlFiles.h"

#include "skin/ControlFrame.h"
#include "skin/ControlPanel.h"
#include "skin/MenuMainButton.h"
#include "skin/MenuMainSubMenu.h"

class PanelFile : public skinner::ControlPanel {
public:
    explicit PanelFile(skinner::Container* container);
    ~PanelFile() override;

    skinner::ControlFrame& folder_title() { return m_folder; }
    ControlFiles& files() { return m_files; }

private:
    skinner::MenuMainSubMenu m_soft_menu;
    skinner::MenuMainButton m_soft_select;
    skinner::ControlFrame m_folder;
    ControlFiles m_files;
};
