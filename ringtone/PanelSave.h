// The panel shown once a piece is marked: the soft keys "Cancel" and "Assign",
// the preview check box "chkPlay" and the buttons "btnReedit", "btnSave",
// "btnAssign" and "btnExit".
#pragma once

#include "skin/ControlButton.h"
#include "skin/ControlCheckBox.h"
#include "skin/ControlPanel.h"
#include "skin/MenuMainButton.h"

class PanelSave : public skinner::ControlPanel {
public:
    explicit PanelSave(skinner::Container* container);
    ~PanelSave() override;

    skinner::ControlCheckBox& play() { return m_play; }

private:
    skinner::MenuMainButton m_soft_cancel;
    skinner::MenuMainButton m_soft_assign;
    skinner::ControlCheckBox m_play;
    skinner::ControlButton m_reedit;
    skinner::ControlButton m_save;
    skinner::ControlButton m_assign;
    skinner::ControlButton m_exit;
};
