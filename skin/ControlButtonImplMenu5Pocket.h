// A skinned button that is an entry of its form's menu: listed in the form's
// menu manager while the button is shown; choosing the entry clicks it.
#pragma once

#include "skin/ControlButtonImpl.h"
#include "skin/MenuManager.h"

#include <string>

namespace skinner {

class ControlButtonImplMenu5Pocket : public ControlButtonImpl, public MenuManager::Item {
public:
    ControlButtonImplMenu5Pocket(ControlButtonBase* button, const std::u16string& tag, bool draws_skin, bool focusable);
    ~ControlButtonImplMenu5Pocket() override;

    void set_text(const std::u16string& text) override;
    void on_show_changed(bool shown) override;
    void on_enable_changed(bool enabled) override;

    MenuItem describe() const override;
    bool has_submenu() const override { return false; }
    std::u16string tag() const override { return m_tag; }
    // Native entries follow the menu buttons of the form.
    int order() const override;

protected:
    MenuManager& manager() const;

private:
    std::u16string m_tag;
};

}
