// The gallery's one form: a control of every kind of the skin engine, each
// answering the user in the title frame, with a soft-key menu.
#pragma once

#include "skin/ControlButton.h"
#include "skin/ControlCheckBox.h"
#include "skin/ControlEdit.h"
#include "skin/ControlFrame.h"
#include "skin/ControlMenuMain.h"
#include "skin/ControlPanel.h"
#include "skin/ControlPicture.h"
#include "skin/ControlProgress.h"
#include "skin/ControlScrollBar.h"
#include "skin/Form.h"
#include "skin/MenuMainButton.h"
#include "skin/MenuMainSubMenu.h"
#include "tools/skin-form-gallery/GalleryGrid.h"

class FormGallery : public skinner::Form {
public:
    explicit FormGallery(skinner::Properties* properties);
    ~FormGallery() override;

    void on_click(skinner::Control* sender, const skinner::MouseEvent& event) override;
    void on_track(skinner::Control* sender, double position) override;
    void on_scroll(skinner::Control* sender) override;
    void on_command(const std::u16string& command) override;
    void on_menu_init(skinner::MenuItem& menu) override;
    void on_item_click(skinner::Control* sender, const skinner::GridEvent& event) override;

    // The line the form shows about the last thing done.
    const std::u16string& status() const { return title.text(); }
    void say(const std::u16string& text) { title.set_text(text); }

    skinner::ControlFrame title;
    skinner::ControlButton hello;
    skinner::ControlCheckBox loud;
    skinner::ControlPicture logo;
    skinner::ControlProgress level;
    skinner::ControlProgress volume;
    skinner::ControlPanel rows;
    skinner::ControlScrollBar rows_bar;
    skinner::ControlEdit name;
    GalleryGrid names;
    skinner::ControlMenuMain menu;
    skinner::MenuMainButton clear;
    skinner::MenuMainSubMenu more;
    int hellos { 0 };
};
