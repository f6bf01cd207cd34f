// Skin cursor names and applying cursors.
#include "platform/user/cursors.h"
#include "skin/Cursor.h"

#include <gtest/gtest.h>

using namespace skinner;

TEST(Cursor, NamesAreExactAndNoneShowsTheArrow)
{
    EXPECT_EQ(parse_cursor_name(u"HAND"), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(parse_cursor_name(u"WAIT"), LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_TRUE(parse_cursor_name(u"SIZEWE").has_value());
    EXPECT_FALSE(parse_cursor_name(u"hand").has_value());
    EXPECT_FALSE(parse_cursor_name(u"HAND ").has_value());
    EXPECT_FALSE(parse_cursor_name(u"").has_value());

    Cursor c;
    EXPECT_FALSE(c.set_from_text(u"ibeam")); // lower case names no cursor; the default stays
    EXPECT_EQ(c.handle(), nullptr);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    c.apply();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
    ASSERT_TRUE(c.set_from_text(u"IBEAM"));
    Cursor copy = c;
    copy.apply();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM));
}
