// The Smartphone side of the edit box: a native edit window kept over the
// box's rectangle does the editing, and the box follows that window's text.
#pragma once

#include "skin/ControlEditImpl.h"
#include "skin/ControlSubclass.h"

namespace skinner {

class ControlEdit;

class ControlEditNativeImpl : public ControlEditImpl, public ControlSubclass {
public:
    explicit ControlEditNativeImpl(ControlEdit& owner);
    ~ControlEditNativeImpl() override;

    void set_input_mode(const std::u16string& mode) override;
    void set_text(const std::u16string& text) override;
    bool take_focus() override;
    void set_selection(int start, int end) override;
    void set_readonly(bool read_only) override;
    void show(bool visible) override;
    void on_focus_gained() override;
    void on_focus_lost() override { }
    void set_rect(Point position, Point size) override;
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on) override;

    // Hears the form window's EN_CHANGE notifications of the edit window.
    class ControlEditParentMonitor : public ControlSubclass {
    public:
        explicit ControlEditParentMonitor(ControlEditNativeImpl& impl)
            : m_impl(impl)
        {
        }
        LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam, bool& pass_on) override;

    private:
        ControlEditNativeImpl& m_impl;
    };

private:
    void on_en_change();

    ControlEdit& m_owner;
    ControlEditParentMonitor m_parent_monitor { *this };
};

}
