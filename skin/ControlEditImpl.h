// What the edit box hands to the platform: on Pocket PC the box draws and edits
// itself and this plain implementation does nothing; on Smartphone a native
// edit window does the work (ControlEditNativeImpl).
#pragma once

#include "skin/Point.h"

#include <string>

namespace skinner {

class ControlEditImpl {
public:
    ControlEditImpl() = default;
    virtual ~ControlEditImpl() = default;
    ControlEditImpl(const ControlEditImpl&) = delete;
    ControlEditImpl& operator=(const ControlEditImpl&) = delete;

    virtual void set_input_mode(const std::u16string& /*mode*/) { }
    virtual void set_text(const std::u16string& /*text*/) { }
    virtual bool take_focus() { return false; }
    virtual void set_selection(int /*start*/, int /*end*/) { }
    virtual void set_readonly(bool /*read_only*/) { }
    virtual void show(bool /*visible*/) { }
    virtual void on_focus_gained() { }
    virtual void on_focus_lost() { }
    virtual void set_rect(Point /*position*/, Point /*size*/) { }

    bool self_drawn() const { return m_self_drawn; }

protected:
    explicit ControlEditImpl(bool self_drawn)
        : m_self_drawn(self_drawn)
    {
    }

private:
    bool m_self_drawn { true };
};

}
