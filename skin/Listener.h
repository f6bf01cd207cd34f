// What controls report: each event travels up from the control that raised it
// through its containers to the listener of the outermost one.
#pragma once

#include "skin/MouseEvent.h"

#include <string>

namespace skinner {

class Control;
// Defined with the grid and the menus.
struct GridEvent;
struct GridHeaderEvent;
struct GridEditEvent;
class MenuItem;

class Listener {
public:
    Listener();
    Listener(const Listener&);
    Listener& operator=(const Listener&) = default;
    virtual ~Listener();

    // Whether the listener is still there. A target held across listener code
    // or a nested message loop (a popup menu) may have been destroyed meanwhile.
    static bool exists(const Listener* listener);

    virtual void on_click(Control* sender, const MouseEvent& event) = 0;
    virtual void on_item_click(Control* sender, const GridEvent& event) = 0;
    virtual void on_item_context(Control* sender, const GridEvent& event) = 0;
    virtual void on_item_edit_end(Control* sender, const GridEditEvent& event) = 0;
    virtual void on_scroll(Control* sender) = 0;
    // No sender: the text is the command ("Select", "Cancel", a control id ...).
    virtual void on_command(const std::u16string& command) = 0;
    // position in 0..1
    virtual void on_track(Control* sender, double position) = 0;
    virtual void on_value_changed(Control* sender) = 0;
    virtual void on_text_changed(Control* sender) = 0;
    virtual void on_header_click(Control* sender, const GridHeaderEvent& event) = 0;
    virtual void on_header_context(Control* sender, const GridHeaderEvent& event) = 0;
    virtual void on_selection_changed(Control* sender) = 0;
    virtual void on_highlight_changed(Control* sender) = 0;
    virtual void on_child_focused() = 0;
    virtual void on_menu_init(MenuItem& item) = 0;
};

// Passes every event on to next (none: dropped). Controls pass to their
// container, containers to their listener.
class ForwardingListener : public Listener {
public:
    void on_click(Control* sender, const MouseEvent& event) override;
    void on_item_click(Control* sender, const GridEvent& event) override;
    void on_item_context(Control* sender, const GridEvent& event) override;
    void on_item_edit_end(Control* sender, const GridEditEvent& event) override;
    void on_scroll(Control* sender) override;
    void on_command(const std::u16string& command) override;
    void on_track(Control* sender, double position) override;
    void on_value_changed(Control* sender) override;
    void on_text_changed(Control* sender) override;
    void on_header_click(Control* sender, const GridHeaderEvent& event) override;
    void on_header_context(Control* sender, const GridHeaderEvent& event) override;
    void on_selection_changed(Control* sender) override;
    void on_highlight_changed(Control* sender) override;
    void on_child_focused() override;
    void on_menu_init(MenuItem& item) override;

protected:
    virtual Listener* next_listener() const = 0;
};

}
