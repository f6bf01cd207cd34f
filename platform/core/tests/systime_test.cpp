/*
 * Tests the calendar and time zone calls against fixed expectations. Known tick counts are
 * converted to calendar fields and back, so an error in either direction shows as a mismatch. The
 * clock test drives the host clock by hand and measures the system time difference in ticks. The
 * zone tests set a zone for one block at a time and then query the bias and local time under it.
 */
#include "platform/core/systime.h"
#include "platform/host/Clock.h"

#include <gtest/gtest.h>

namespace {

FILETIME ft(std::uint64_t v) { return FILETIME { static_cast<DWORD>(v), static_cast<DWORD>(v >> 32) }; }
std::uint64_t value(const FILETIME& f) { return (std::uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime; }

TEST(SystemTime, CalendarConversionsBothWays)
{
    // The fields follow SYSTEMTIME's order, with the day of the week before the day of the month.
    struct Case {
        std::uint64_t file_time;
        WORD year, month, day_of_week, day, hour, minute, second, ms;
    };
    // Ticks are 100 ns counted from 1601, and 11644473600 is the number of seconds from there to
    // 1970. In the third row 1582979696 Unix seconds give 12:34:56 on 29 February 2020, and the
    // extra 1230000 ticks are 123 ms.
    const Case cases[] = {
        { 0, 1601, 1, 1, 1, 0, 0, 0, 0 },
        { 116444736000000000ull, 1970, 1, 4, 1, 0, 0, 0, 0 },
        { (1582979696ull + 11644473600ull) * 10000000ull + 1230000, 2020, 2, 6, 29, 12, 34, 56, 123 },
        { (4102444799ull + 11644473600ull) * 10000000ull, 2099, 12, 4, 31, 23, 59, 59, 0 },
    };
    for (const auto& c : cases) {
        SYSTEMTIME st {};
        FILETIME in = ft(c.file_time);
        ASSERT_TRUE(FileTimeToSystemTime(&in, &st));
        EXPECT_EQ(st.wYear, c.year);
        EXPECT_EQ(st.wMonth, c.month);
        EXPECT_EQ(st.wDayOfWeek, c.day_of_week);
        EXPECT_EQ(st.wDay, c.day);
        EXPECT_EQ(st.wHour, c.hour);
        EXPECT_EQ(st.wMinute, c.minute);
        EXPECT_EQ(st.wSecond, c.second);
        EXPECT_EQ(st.wMilliseconds, c.ms);
        FILETIME back {};
        ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
        // An exact round trip is possible because the rows hold whole milliseconds; SYSTEMTIME has
        // no field for finer ticks.
        EXPECT_EQ(value(back), c.file_time);
    }
    FILETIME too_big = ft(0x8000000000000000ull);
    SYSTEMTIME st {};
    EXPECT_FALSE(FileTimeToSystemTime(&too_big, &st));
    SYSTEMTIME bad { 2021, 2, 0, 29, 0, 0, 0, 0 };
    FILETIME out {};
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &out)) << "no 29 February in 2021";
}

TEST(SystemTime, MovesWithTheOneClock)
{
    // With the clock in manual mode, the difference between the two readings comes from
    // advance_clock alone.
    host::set_manual_clock(true);
    SYSTEMTIME a {}, b {};
    GetSystemTime(&a);
    host::advance_clock(61000);
    GetSystemTime(&b);
    FILETIME fa {}, fb {};
    SystemTimeToFileTime(&a, &fa);
    SystemTimeToFileTime(&b, &fb);
    // 61000 ms times 10000 ticks per millisecond is 610000000.
    EXPECT_EQ(value(fb) - value(fa), 610000000ull);
    host::set_manual_clock(false);
    FILETIME local {}, back {};
    EXPECT_TRUE(FileTimeToLocalFileTime(&fa, &local));
    EXPECT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(value(back), value(fa));
}

}

#include "platform/testkit/TimeZone.h"

namespace {

TEST(SystemTime, TimeZoneInformationFollowsTheZone)
{
    {
        // Daylight time all year round: the rule starts on 1 January and ends on 31 December.
        testkit::TimeZone zone("EST5EDT,J1/0,J365/25");
        TIME_ZONE_INFORMATION tz {};
        EXPECT_EQ(GetTimeZoneInformation(&tz), TIME_ZONE_ID_DAYLIGHT);
        EXPECT_EQ(tz.Bias, 300);
        // The daylight bias is added to Bias: 300 - 60 leaves 240 minutes behind UTC.
        EXPECT_EQ(tz.DaylightBias, -60);
    }
    {
        testkit::TimeZone zone("UTC-3");
        TIME_ZONE_INFORMATION tz {};
        EXPECT_EQ(GetTimeZoneInformation(&tz), TIME_ZONE_ID_UNKNOWN);
        // POSIX zone strings count hours west of Greenwich, so "UTC-3" lies three hours east and
        // its bias is negative.
        EXPECT_EQ(tz.Bias, -180);
        EXPECT_EQ(tz.DaylightBias, 0);
        SYSTEMTIME utc {}, local {};
        GetSystemTime(&utc);
        GetLocalTime(&local);
        // Adding 24 before the remainder handles midnight: 22 UTC and 1 local give (1 - 22 + 24) %
        // 24 = 3.
        EXPECT_EQ((local.wHour - utc.wHour + 24) % 24, 3);
    }
    EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
}

}
