// The mouse cursor of a control, from the skin's "Cursor" names. The cursors
// are the platform's shared stock cursors: copied freely, never destroyed.
#pragma once

#include "platform/core/windef.h"

#include <optional>
#include <string_view>

namespace skinner {

// The stock cursor a name stands for ("ARROW", "HAND", ...; exact case). None
// for any other text; a named cursor the platform does not have gives a null
// handle, which shows as the arrow.
std::optional<HCURSOR> parse_cursor_name(std::u16string_view text);

class Cursor {
public:
    Cursor() = default;

    // True when the text named a cursor; otherwise the cursor stays as it was.
    bool set_from_text(std::u16string_view text);
    // Makes this the current cursor; a cursor that is none shows the arrow.
    void apply() const;
    HCURSOR handle() const { return m_handle; }

private:
    HCURSOR m_handle { nullptr };
};

}
