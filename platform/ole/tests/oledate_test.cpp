/*
 * Checks text parsing and both SYSTEMTIME conversions against known dates. Parsed texts are
 * compared after a trip back through VariantTimeToSystemTime, so those cases exercise both
 * directions and compare whole fields instead of fractions.
 */
#include "platform/ole/oledate.h"

#include "platform/core/systime.h"

#include <gtest/gtest.h>

namespace {

struct Parts {
    int year, month, day, hour, minute, second;
};

// A failed conversion is reported without stopping the test; the fields then come from the zeroed
// SYSTEMTIME.
Parts parts_of(DATE d)
{
    SYSTEMTIME t {};
    EXPECT_TRUE(VariantTimeToSystemTime(d, &t));
    return { t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond };
}

int current_year()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    return now.wYear;
}

// Texts without a date expect 30 December 1899, which is day 0. "Oct 17" expects the current year,
// read from the same local clock that the parser uses.
TEST(OleDate, ParsesTheTextsOfTheEnglishLocale)
{
    const int year = current_year();
    struct Case {
        const char16_t* text;
        ULONG flags;
        Parts expected;
    };
    const Case cases[] = {
        { u"10/17/07 1:35 PM", 0, { 2007, 10, 17, 13, 35, 0 } },
        { u"10/17/2007 12:05 AM", 0, { 2007, 10, 17, 0, 5, 0 } },
        { u"1/2/99 12:00 PM", 0, { 1999, 1, 2, 12, 0, 0 } },
        { u"2007-10-17 23:59:58", 0, { 2007, 10, 17, 23, 59, 58 } },
        { u"Oct 17, 2007", 0, { 2007, 10, 17, 0, 0, 0 } },
        { u"Wednesday, October 17 2007 6:45 AM", 0, { 2007, 10, 17, 6, 45, 0 } },
        { u"17 oct 2007", 0, { 2007, 10, 17, 0, 0, 0 } },
        { u"Oct 17", VAR_DATEVALUEONLY, { year, 10, 17, 0, 0, 0 } },
        { u"6:45 AM", VAR_TIMEVALUEONLY, { 1899, 12, 30, 6, 45, 0 } },
        { u"7:12 PM", VAR_TIMEVALUEONLY, { 1899, 12, 30, 19, 12, 0 } },
        { u"12:30 AM", VAR_TIMEVALUEONLY, { 1899, 12, 30, 0, 30, 0 } },
        { u"5 PM", VAR_TIMEVALUEONLY, { 1899, 12, 30, 17, 0, 0 } },
        { u"17:20", 0, { 1899, 12, 30, 17, 20, 0 } },
        { u"10/17/07 1:35 PM", VAR_TIMEVALUEONLY, { 1899, 12, 30, 13, 35, 0 } },
        { u"10/17/07 1:35 PM", VAR_DATEVALUEONLY, { 2007, 10, 17, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        DATE d = -1;
        // ASSERT ends the test at the first text refused, since d would then hold no parsed date.
        ASSERT_EQ(VarDateFromStr(c.text, LOCALE_USER_DEFAULT, c.flags, &d), S_OK) << testing::PrintToString(std::u16string(c.text));
        Parts p = parts_of(d);
        EXPECT_EQ(p.year, c.expected.year);
        EXPECT_EQ(p.month, c.expected.month);
        EXPECT_EQ(p.day, c.expected.day);
        EXPECT_EQ(p.hour, c.expected.hour);
        EXPECT_EQ(p.minute, c.expected.minute);
        EXPECT_EQ(p.second, c.expected.second);
    }
}

// The texts fail at different stages: "12345678901" in the tokenizer, "1:5" in the reader for its
// one-digit minute, and "2/30/2007" in the calendar check.
TEST(OleDate, RefusesWhatIsNoDateOrTime)
{
    const char16_t* bad[] = { u"", u"   ", u"N/A", u"10/17/07 1:35 PM Local Time", u"13/1/2007", u"2/30/2007", u"25:00",
        u"1:60", u"13:00 PM", u"0:30 AM", u"1:5", u"12345678901", u"10/17/07 1:35 PM 1:35 PM", u"Oct", u"1.5e3", u"\u00e9t\u00e9" };
    for (const char16_t* text : bad) {
        // The 42 shows that a refused text leaves the output untouched.
        DATE d = 42;
        EXPECT_EQ(VarDateFromStr(text, LANG_ENGLISH_US, 0, &d), DISP_E_TYPEMISMATCH) << testing::PrintToString(std::u16string(text));
        EXPECT_EQ(d, 42);
    }
    EXPECT_EQ(VarDateFromStr(nullptr, LANG_ENGLISH_US, 0, nullptr), E_INVALIDARG);
}

// 6:00 on 29 December 1899 lies three quarters of a day before day 0: -0.75 on the straight line,
// but -1.25 as a DATE.
TEST(OleDate, DaysBeforeDayZeroCountBackWithTheTimeRunningForward)
{
    SYSTEMTIME t {};
    t.wYear = 1899;
    t.wMonth = 12;
    t.wDay = 29;
    t.wHour = 6;
    DATE d = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&t, &d));
    EXPECT_DOUBLE_EQ(d, -1.25);
    EXPECT_DOUBLE_EQ(platform::date_to_linear(d), -0.75);
    EXPECT_DOUBLE_EQ(platform::linear_to_date(-0.75), -1.25);
    Parts p = parts_of(-1.25);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 6);
    // One day beyond either limit must be refused.
    EXPECT_FALSE(VariantTimeToSystemTime(k_max_date + 1, &t));
    EXPECT_FALSE(VariantTimeToSystemTime(k_min_date - 1, &t));
}

}
