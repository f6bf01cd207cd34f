/*
 * Checks formatting, searching, cutting, case changes, direct buffer access and string-table
 * loading by comparing the resulting text with literals. No window is needed, and the string-table
 * test registers its own resource before loading it.
 */
#include "platform/mfc/CString.h"

#include "platform/user/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(CString, FormatTakesWideTextAndCStrings)
{
    CString name(u"Paris");
    CString s;
    // The CString object itself is the argument, without a cast, and %s must print it just as it
    // prints a literal.
    s.Format(u"Search stations for '%s'...", name);
    EXPECT_EQ(s.str(), u"Search stations for 'Paris'...");
    s.Format(u"%s / %s", u"FRXX0076", name);
    EXPECT_EQ(s.str(), u"FRXX0076 / Paris");
    s.Format(u"Download... (%.2f Kb)\n", 2048 / 1024.0);
    EXPECT_EQ(s.str(), u"Download... (2.00 Kb)\n");
    s.Format(u"[%02d:%02d:%02d] ", 7, 5, 9);
    EXPECT_EQ(s.str(), u"[07:05:09] ");
    s.AppendFormat(u"%d m", -3);
    EXPECT_EQ(s.str(), u"[07:05:09] -3 m");
}

TEST(CString, FindCutAndCase)
{
    CString s(u"10/17/07 1:35 PM Local Time");
    EXPECT_EQ(s.Find(u"AM"), -1);
    EXPECT_EQ(s.Find(u"PM"), 14);
    // Starting at 3 skips the slash at index 2 and finds the one at 5; a start beyond the end
    // finds nothing.
    EXPECT_EQ(s.Find(u'/', 3), 5);
    EXPECT_EQ(s.Find(u'/', 100), -1);
    EXPECT_EQ(s.Left(16).str(), u"10/17/07 1:35 PM");
    // Counts out of range are clamped: a negative one gives empty text, one that is too large the
    // whole string.
    EXPECT_EQ(s.Left(-1).str(), u"");
    EXPECT_EQ(s.Left(1000), s);
    EXPECT_EQ(s.Right(4).str(), u"Time");
    EXPECT_EQ(s.Mid(9, 4).str(), u"1:35");
    EXPECT_EQ(s.Mid(100).str(), u"");
    EXPECT_EQ(s.ReverseFind(u' '), 22);
    CString id(u"usny0996");
    id.MakeUpper();
    EXPECT_EQ(id.str(), u"USNY0996");
    EXPECT_EQ(id.CompareNoCase(u"usny0996"), 0);
    EXPECT_LT(CString(u"a").Compare(u"b"), 0);
    CString padded(u"  x y \t");
    EXPECT_EQ(padded.Trim().str(), u"x y");
    EXPECT_EQ(CString(u"a-b-c").Replace(u"-", u"--"), 2);
    CString r(u"a-b-c");
    r.Replace(u"-", u"--");
    EXPECT_EQ(r.str(), u"a--b--c");
    EXPECT_EQ(r.GetAt(100), 0);
}

TEST(CString, BufferAndStringTable)
{
    CString s;
    LPWSTR b = s.GetBuffer(10);
    b[0] = u'h';
    b[1] = u'i';
    b[2] = 0;
    // The new length comes from the terminator written at index 2, not from the 10 units
    // requested.
    s.ReleaseBuffer();
    EXPECT_EQ(s.str(), u"hi");
    platform::register_string_resource(nullptr, 9001, u"No station found.");
    EXPECT_TRUE(s.LoadString(9001));
    EXPECT_EQ(s.str(), u"No station found.");
    // A failed load also clears the text of the previous one.
    EXPECT_FALSE(s.LoadString(9002));
    EXPECT_TRUE(s.IsEmpty());
    WCHAR small[4];
    // Four units hold three characters and the terminator, so the text is cut and 3 is returned.
    EXPECT_EQ(LoadStringW(nullptr, 9001, small, 4), 3);
    EXPECT_EQ(std::u16string(small), u"No ");
}

}
