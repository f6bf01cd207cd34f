/*
 * Turns a cursor name from the skin into one of the platform's shared cursors and shows it. The
 * text is looked up in a fixed table; the handle found is kept until another known name replaces
 * it, and apply() puts it on the screen.
 */
#include "skin/Cursor.h"

#include "platform/user/cursors.h"

namespace skinner {

namespace {

struct Named {
    std::u16string_view name;
    WORD id;
};

constexpr Named cursor_names[] = {
    { u"ARROW", 32512 }, { u"HAND", 32649 }, { u"IBEAM", 32513 }, { u"SIZENESW", 32643 },
    { u"SIZENS", 32645 }, { u"SIZENWSE", 32642 }, { u"SIZEWE", 32644 }, { u"WAIT", 32514 },
    { u"SIZEALL", 32646 }, { u"NO", 32648 }, { u"HELP", 32651 }, { u"APPSTARTING", 32650 },
};

}

std::optional<HCURSOR> parse_cursor_name(std::u16string_view text)
{
    for (const Named& n : cursor_names)
        if (n.name == text)
            return LoadCursorW(nullptr, MAKEINTRESOURCEW(n.id));
    return std::nullopt;
}

bool Cursor::set_from_text(std::u16string_view text)
{
    auto cursor = parse_cursor_name(text);
    if (!cursor)
        return false;
    // A known name whose cursor failed to load is stored as null and still counts as success.
    m_handle = *cursor;
    return true;
}

void Cursor::apply() const
{
    // The arrow is loaded once and kept.
    static const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(m_handle ? m_handle : arrow);
}

}
