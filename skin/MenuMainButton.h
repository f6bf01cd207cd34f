// An invisible control that adds one command to its form's menu while it is
// shown. The application places it in a form or panel; its id is the command.
#pragma once

#include "skin/Control.h"
#include "skin/MenuManager.h"

namespace skinner {

class MenuMainButton : public Control, public MenuManager::Item {
public:
    MenuMainButton(Container* container, const std::u16string& command_id, const std::u16string& text, int z_order,
                   const std::u16string& tag);
    ~MenuMainButton() override;

    void load_properties() override;
    void on_show_changed(bool shown) override;
    void on_enable_changed(bool enabled) override;
    void paint(Canvas, Point, Point) override { }

    MenuItem describe() const override;
    bool has_submenu() const override { return false; }
    std::u16string tag() const override;
    int order() const override { return z_order(); }

    const std::u16string& text() const { return m_text; }
    void set_checked(bool checked);
    void set_separator_after(bool separator_after);
    void set_image(int image);

private:
    void translate_text();

    std::u16string m_source_text;
    std::u16string m_text;
    bool m_separator_after { false };
    bool m_checked { false };
    int m_image { -1 };
    std::u16string m_tag;
};

}
