/*
 * Checks date values, differences, spans, parsing and formatting of COleDateTime. For the first
 * test python_reference turns k_moments into a script, runs it with python3 and returns the
 * printed lines, which the test then reads by position. The other two tests compare with figures
 * written here and need no outside program.
 */
#include "platform/mfc/COleDateTime.h"

#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

struct Moment {
    int year, month, day, hour, minute, second;
};

// Across day zero, leap days, the ends of the range and times of day.
const Moment k_moments[] = {
    { 1899, 12, 30, 0, 0, 0 },
    { 1899, 12, 29, 6, 0, 0 },
    { 1899, 12, 30, 18, 0, 0 },
    { 1800, 2, 28, 23, 59, 59 },
    { 1900, 3, 1, 12, 0, 1 },
    { 2000, 2, 29, 13, 35, 0 },
    { 2007, 10, 17, 1, 2, 3 },
    { 2024, 12, 31, 23, 0, 0 },
    { 100, 1, 1, 0, 0, 0 },
    { 9999, 12, 31, 23, 59, 59 },
};

// Python's datetime gives the automation date of each moment and the seconds between neighbours.
std::vector<std::string> python_reference()
{
    std::ostringstream script;
    script << "import datetime\nzero = datetime.datetime(1899, 12, 30)\nms = [";
    // Python accepts a comma after the last list element, so the loop needs no special case for
    // it.
    for (const auto& m : k_moments)
        script << "datetime.datetime(" << m.year << "," << m.month << "," << m.day << "," << m.hour << "," << m.minute << ","
               << m.second << "),";
    // For 1899-12-29 06:00 the linear count is -0.75, so day is -1 and time 0.25, and -1.25 is
    // printed. For 1899-12-30 18:00 nothing is turned round and 0.75 is printed.
    script << "]\n"
              "import math\n"
              "for m in ms:\n"
              "    linear = (m - zero).total_seconds() / 86400\n"
              "    day = math.floor(linear)\n"
              "    time = linear - day\n"
              "    # before day zero the integer part counts back, the fraction forward\n"
              "    print(repr(day - time if day < 0 and time > 0 else day + time))\n"
              "for a, b in zip(ms, ms[1:]):\n"
              "    print(int((b - a).total_seconds()))\n";
    int code = -1;
    std::string out = testkit::run_program("python3 -", script.str(), &code);
    // A fatal ASSERT cannot be used in a function that returns a value; after a failed run the
    // caller's check of the line count stops the test.
    EXPECT_EQ(code, 0);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(COleDateTime, DatesAndDifferencesAgreeWithPythonsDatetime)
{
    auto lines = python_reference();
    const size_t n = std::size(k_moments);
    // First n dates, then n - 1 differences: 19 lines for the 10 moments. Fatal, because the loops
    // below index the lines without checking.
    ASSERT_EQ(lines.size(), 2 * n - 1);
    std::vector<COleDateTime> dates;
    for (size_t i = 0; i < n; ++i) {
        const auto& m = k_moments[i];
        COleDateTime d(m.year, m.month, m.day, m.hour, m.minute, m.second);
        ASSERT_EQ(d.GetStatus(), COleDateTime::valid);
        // The tolerance of 1e-9 days is about 0.09 milliseconds, far below the second that the
        // fields resolve.
        EXPECT_NEAR(d.m_dt, std::stod(lines[i]), 1e-9) << m.year << "-" << m.month << "-" << m.day;
        EXPECT_EQ(d.GetYear(), m.year);
        EXPECT_EQ(d.GetMonth(), m.month);
        EXPECT_EQ(d.GetDay(), m.day);
        EXPECT_EQ(d.GetHour(), m.hour);
        EXPECT_EQ(d.GetMinute(), m.minute);
        EXPECT_EQ(d.GetSecond(), m.second);
        dates.push_back(d);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        COleDateTimeSpan span = dates[i + 1] - dates[i];
        // The moments are not in order of time, so some spans are negative: from the first to the
        // second it is -64800 seconds, 18 hours back.
        EXPECT_EQ(span.GetTotalSeconds(), std::stoll(lines[n + i])) << i;
        COleDateTime back = dates[i] + span;
        EXPECT_EQ(back.GetYear(), k_moments[i + 1].year);
        // Compared as text to the second, since adding a span to a double may change its last
        // bits.
        EXPECT_EQ(back.Format(u"%Y-%m-%d %H:%M:%S").str(), dates[i + 1].Format(u"%Y-%m-%d %H:%M:%S").str());
    }
}

TEST(COleDateTime, SpansRoundToTheSecondAndTruncateTheirUnits)
{
    struct Case {
        double days;
        long long seconds, minutes, hours, whole_days;
    };
    // Seconds are rounded first: 0.4999 gives 0 and 0.5 gives 1. The last case is -129600.6
    // seconds, which becomes -129601; that is -2160.02 minutes and -36.0003 hours, cut towards
    // zero to -2160 and -36, and a day and a half is cut to -1.
    const Case cases[] = {
        { 90.0 / 1440, 5400, 90, 1, 0 },
        { 59.0 / 1440, 3540, 59, 0, 0 },
        { 45.0, 3888000, 64800, 1080, 45 },
        { -1.0 / 1440, -60, -1, 0, 0 },
        { 0.4999 / 86400, 0, 0, 0, 0 },
        { 0.5 / 86400, 1, 0, 0, 0 },
        { -(86400.0 * 1.5 + 0.6) / 86400, -129601, -2160, -36, -1 },
    };
    for (const auto& c : cases) {
        COleDateTimeSpan s(c.days);
        EXPECT_EQ(s.GetTotalSeconds(), c.seconds) << c.days;
        EXPECT_EQ(s.GetTotalMinutes(), c.minutes) << c.days;
        EXPECT_EQ(s.GetTotalHours(), c.hours) << c.days;
        EXPECT_EQ(s.GetDays(), c.whole_days) << c.days;
    }
    EXPECT_DOUBLE_EQ(COleDateTimeSpan(1, 2, 3, 4).m_span, 1 + (2 * 3600 + 3 * 60 + 4) / 86400.0);
}

TEST(COleDateTime, ParseFormatAndInvalidValues)
{
    COleDateTime d;
    ASSERT_TRUE(d.ParseDateTime(u"10/17/07 1:35 PM", 0, LANG_ENGLISH_US));
    EXPECT_EQ(d.Format(u"%a, %b %d").str(), u"Wed, Oct 17");
    EXPECT_EQ(d.Format(u"%A %B %#d %Y %I:%M %p").str(), u"Wednesday October 17 2007 01:35 PM");
    // Weekdays count from Sunday as 1, which makes Wednesday 4. In 2007 the months up to September
    // have 273 days, and 273 + 17 is 290.
    EXPECT_EQ(d.GetDayOfWeek(), 4);
    EXPECT_EQ(d.GetDayOfYear(), 290);
    // A failed parse makes the value invalid. Its fields then read -1, formatting gives a fixed
    // text, and a sum with it stays invalid.
    EXPECT_FALSE(d.ParseDateTime(u"no date"));
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(d.GetYear(), -1);
    EXPECT_EQ(d.Format(u"%Y").str(), u"Invalid DateTime");
    EXPECT_EQ((d + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    // 2007 has no 29 February, and the sum on the next line steps past the last day of the range.
    EXPECT_EQ(COleDateTime(2007, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    COleDateTime t;
    ASSERT_TRUE(t.ParseDateTime(u"6:45 AM", VAR_TIMEVALUEONLY, LOCALE_USER_DEFAULT));
    EXPECT_EQ(t.GetHour(), 6);
    EXPECT_EQ(t.GetMinute(), 45);
}

}
