/*
 * Checks the viewer's plain calculations and small containers with literal inputs and expected
 * results: unit conversions, station id checks, text conversion, growing vectors and forecast age
 * texts. Most tests stand alone and share no state. The age test goes through AgeText, which
 * builds an update time from the current UTC time and hands it to FormatForecastAge, so its
 * expected texts hold whatever the date. It repeats every age under several host time zones and
 * location zones, since neither may change the result.
 */
#include "platform/core/systime.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/TimeZone.h"
#include "weather/ClassUnicode.h"
#include "weather/ForecastAge.h"
#include "weather/PtrVector.h"
#include "weather/StationId.h"
#include "weather/Units.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

TEST(Units, Conversions)
{
    EXPECT_DOUBLE_EQ(FahrenheitToCelsius(32), 0.0);
    EXPECT_DOUBLE_EQ(FahrenheitToCelsius(212), 100.0);
    EXPECT_NEAR(FahrenheitToCelsius(0), -17.7777777, 1e-6);

    // One table serves all the int-to-int conversions, so a new case is one more row; a failure
    // prints only the input, not which function was called.
    struct IntCase {
        int (*f)(int);
        int in, out;
    };
    // Speeds in tenths are cut, not rounded: 100 km/h is 53.996 knots, or 539.96 tenths, and 539
    // is expected. Beaufort tenths stay within 0 to 120, with 118 km/h already at the top. Wind
    // codes go by quarter: 180 gives 0, 270 gives 1, 0 and 359 both give 2, and 90 gives 3.
    const IntCase cases[] = {
        { MphToKmh, 10, 16 }, { MphToKmh, 25, 40 }, { MphToKmh, 0, 0 },
        // A speed of a broken answer past the int range once overflowed the conversion.
        { MphToKmh, INT_MAX, INT_MAX }, { MphToKmh, INT_MIN, INT_MIN }, { MphToKmh, 1400000000, INT_MAX },
        { KmhToTenthsKnots, 100, 539 }, { KmhToTenthsMph, 100, 621 }, { KmhToTenthsMs, 100, 277 },
        { KmhToTenthsBeaufort, 0, 0 }, { KmhToTenthsBeaufort, 1, 10 }, { KmhToTenthsBeaufort, 117, 110 },
        { KmhToTenthsBeaufort, 118, 120 }, { KmhToTenthsBeaufort, 5000, 120 }, { KmhToTenthsBeaufort, -3, 0 },
        { WindDirectionCode, 0, 2 }, { WindDirectionCode, 180, 0 }, { WindDirectionCode, 170, 0 },
        { WindDirectionCode, 190, 0 }, { WindDirectionCode, 270, 1 }, { WindDirectionCode, -200, 0 },
        { WindDirectionCode, 90, 3 }, { WindDirectionCode, 359, 2 },
        // Labels round halves away from zero, on both sides of it.
        { TenthsToWhole, 25, 3 }, { TenthsToWhole, 24, 2 }, { TenthsToWhole, -25, -3 }, { TenthsToWhole, -17, -2 },
        { TenthsToWhole, -14, -1 }, { TenthsToWhole, -4, 0 }, { TenthsToWhole, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.f(c.in), c.out) << c.in;
    // -17.8 C is -0.04 F, less than one tenth, so it must come out as 0. At -40 both scales meet.
    EXPECT_EQ(CelsiusToTenthsFahrenheit(-17.8), 0);
    EXPECT_EQ(CelsiusToTenthsFahrenheit(20), 680);
    EXPECT_EQ(CelsiusToTenthsFahrenheit(-40), -400);
}

TEST(StationIds, TypedFormAndSafeCharacters)
{
    // The typed form is four letters, then four digits, in either case. The refused ids are a
    // digit short, have a digit among the letters, or a letter among the digits.
    EXPECT_TRUE(IsValidStationId(u"usny0996"));
    EXPECT_TRUE(IsValidStationId(u"NBRT0001"));
    EXPECT_FALSE(IsValidStationId(u"NBRT001"));
    EXPECT_FALSE(IsValidStationId(u"NB1T0001"));
    EXPECT_FALSE(IsValidStationId(u"NBRT000A"));
    EXPECT_FALSE(IsValidStationId(u""));
    // The safe check is wider than the typed form: 10001 passes here without any letters.
    const char16_t* safe[] = { u"NBRT0001", u"10001", u"a_b-c" };
    for (auto id : safe)
        EXPECT_TRUE(IsSafeStationId(id));
    // The last id holds nothing but digits, so only its length can refuse it.
    const char16_t* unsafe[] = { u"", u"..", u"..\\x", u"a/b", u"a b", u"a?b", u"a%2e", u"\u00e9t\u00e9",
        u"0123456789012345678901234567890123456789012345678901234567890123456789" };
    for (auto id : unsafe)
        EXPECT_FALSE(IsSafeStationId(id)) << testing::PrintToString(std::u16string(id));
    EXPECT_EQ(UnsafeStationIdMessage(u"..\\x").str(), u"Station id '..\\x' is not valid: an id has only letters, digits, '_' and '-'.");
}

TEST(ClassUnicode, EveryNameSurvives)
{
    ClassUnicode holder;
    // The last character lies outside the 16-bit range: two UTF-16 units must join into one
    // four-byte UTF-8 sequence.
    const char* bytes = holder.ToMultiByte(u"Saint-\u00c9loi \u5317\u4eac \U0001F326");
    ASSERT_NE(bytes, nullptr);
    EXPECT_STREQ(bytes, "Saint-\xC3\x89loi \xE5\x8C\x97\xE4\xBA\xAC \xF0\x9F\x8C\xA6");
    LPCWSTR wide = holder.ToWide(bytes == nullptr ? nullptr : "Saint-\xC3\x89loi");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"Saint-\u00c9loi");
    EXPECT_EQ(holder.ToWide(nullptr), nullptr);
    EXPECT_EQ(std::u16string(wide), u"Saint-\u00c9loi"); // a null text keeps the held copy
}

TEST(Vectors, GrowByDoublingAndKeepOrder)
{
    CGrowVector<int> v;
    EXPECT_EQ(v.GetCapacity(), 32);
    for (int i = 0; i < 129; ++i) {
        v.Add(i);
        // The vector grows only when an item is added to a full one: the 32nd item (i = 31) still
        // fits in 32, the 33rd makes it 64, and the 129th makes it 256.
        int expected = i < 32 ? 32 : i < 64 ? 64 : i < 128 ? 128 : 256;
        EXPECT_EQ(v.GetCapacity(), expected);
    }
    for (int i = 0; i < 129; ++i)
        EXPECT_EQ(v.GetAt(i), i);
    // An index outside the vector, even one just past the end, gives a zero value.
    EXPECT_EQ(v.GetAt(-1), 0);
    EXPECT_EQ(v.GetAt(129), 0);
    // Removing hands back the item and moves the later ones down, so 1 is now first.
    EXPECT_EQ(v.RemoveAt(0), 0);
    EXPECT_EQ(v.GetAt(0), 1);
    EXPECT_EQ(v.GetCount(), 128);
    CPtrVector<std::string> owned;
    owned.Add(std::make_unique<std::string>("a"));
    owned.Add(std::make_unique<std::string>("b"));
    owned.DeleteAt(0);
    EXPECT_EQ(*owned.GetAt(0), "b");
    // With one item left, index 1 is past the end and gives null.
    EXPECT_EQ(owned.GetAt(1), nullptr);
}

// The age of a forecast updated `minutes` before the location's current time.
CString AgeText(double minutes, int zone)
{
    SYSTEMTIME utc {};
    GetSystemTime(&utc);
    utc.wMilliseconds = 0;
    COleDateTime there = COleDateTime(utc) + COleDateTimeSpan(0, zone, 0, 0);
    // The span counts in days, so 90 minutes is 0.0625. Negative minutes put the update in the
    // future.
    COleDateTime updated = there - COleDateTimeSpan(minutes / 1440);
    COleDateTime now_there;
    CString text = FormatForecastAge(updated, zone, now_there);
    // The formatter also hands back the location's current time, compared here to the second.
    EXPECT_EQ(now_there.Format(u"%Y-%m-%d %H:%M:%S").str(), there.Format(u"%Y-%m-%d %H:%M:%S").str());
    return text;
}

TEST(ForecastAge, TextsForEveryAgeInEveryZone)
{
    testkit::TestClock clock;
    struct Case {
        double minutes;
        const char16_t* text;
    };
    // Ages are cut down to the largest whole unit: 59.99 minutes stays 59 m, and 364 days is 12 M
    // (364 / 30 = 12.1) because a year starts at 365. A future update shows a dash.
    const Case cases[] = {
        { 0, u"0 m old" },
        { 59, u"59 m old" },
        { 59.99, u"59 m old" },
        { 60, u"1 h old" },
        { 90, u"1 h old" },
        { 23 * 60 + 59, u"23 h old" },
        { 24 * 60, u"1 d old" },
        { 29 * 1440 + 1439, u"29 d old" },
        { 45 * 1440, u"1 M old" },
        { 364 * 1440, u"12 M old" },
        { 365 * 1440, u"1 Y old" },
        { 800 * 1440, u"2 Y old" },
        { -1, u"- old" },
        { -0.001, u"0 m old" }, // within half a second: rounds to no age at all
    };
    // An update time that did not parse has no age; the time there is still known.
    COleDateTime invalid, now_there;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(FormatForecastAge(invalid, 0, now_there).str(), u"");
    EXPECT_EQ(now_there.GetStatus(), COleDateTime::valid);
    // A zone from a broken file is any number: no overflow, no age from it.
    FormatForecastAge(COleDateTime(2008, 1, 1, 0, 0, 0), INT_MAX, now_there);
    FormatForecastAge(COleDateTime(2008, 1, 1, 0, 0, 0), INT_MIN, now_there);
    // Zones with and without daylight saving time in effect (always in effect here).
    const char* zones[] = { "UTC0", "UTC-3", "EST5EDT,J1/0,J365/25", "NZST-12NZDT,J1/0,J365/25" };
    // In these zone strings the sign is reversed: UTC-3 is three hours ahead of UTC, EST5 five
    // hours behind.
    for (const char* tz : zones) {
        testkit::TimeZone zone(tz);
        for (int location_zone : { -5, 0, 9 })
            for (const auto& c : cases)
                EXPECT_EQ(AgeText(c.minutes, location_zone).str(), c.text) << tz << " " << location_zone << " " << c.minutes;
    }
}

}
