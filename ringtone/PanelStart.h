// The panel that marks the start of the piece while the file plays: the soft
// keys "Cancel" and "Start" and the button "btnStart". The finish panel has
// the same layout with its own ids.
#pragma once

#include "skin/ControlButton.h"
#include "skin/ControlPanel.h"
#include "skin/MenuMainButton.h"

class PanelStart : public skinner::ControlPanel {
public:
    explicit PanelStart(skinner::Container* container);
    ~PanelStart() override;

    skinner::ControlButton& button() { return m_button; }

protected:
    PanelStart(skinner::Container* container, const std::u16string& panel_id, const std::u16string& ok_command,
               const std::u16string& button_id);

private:
    skinner::MenuMainButton m_soft_cancel;
    skinner::MenuMainButton m_soft_ok;
    skinner::ControlButton m_button;
};
