// The Smartphone soft-key bar of a form window: the left key from the items
// tagged "#smartphone_ok#", the right key from all others, each a single
// command or a popup menu, and the Back key's meaning (delete in an edit box,
// cancel in the form, else back to the previous program).
#pragma once

#include "skin/MenuManagerImpl.h"

#include "platform/shell/menubar.h"

namespace skinner {

class MenuManagerImplSmartphone : public MenuManagerImpl {
public:
    MenuManagerImplSmartphone() = default;
    ~MenuManagerImplSmartphone() override;

    void mark_dirty(Form&) override { m_dirty = true; }
    void set_visible(Form& form, bool visible) override;
    LRESULT on_command(Form& form, WPARAM wparam, LPARAM lparam, bool& pass_on) override;
    LRESULT on_hot_key(Form& form, WPARAM wparam, LPARAM lparam, bool& pass_on) override;

    void update(Form& form) override;
    void build(Form& form);

    HWND bar() const { return m_info.hwndMB; }
    bool want_back() const { return m_want_back; }

    static constexpr UINT LeftKey = 18201;
    static constexpr UINT RightKey = 18200;

private:
    SHMENUBARINFO m_info {};
    bool m_dirty { false };
    // A Back press that nothing in the form took waits for its release.
    bool m_want_back { false };
};

}
