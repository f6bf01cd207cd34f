/*
 * Writes forecast files into the test's folder, loads them through g_weatherData and checks the
 * fields that come out. Two tests read complete documents, one daily and one hourly; the others
 * write short ones to try update times and files that hold no forecast. A load replaces the single
 * m_daily or m_hourly of the store, so a reference to it shows whatever was loaded last. Loading
 * returns nothing that is checked here: failure is seen by the forecast being empty.
 */
#include "WeatherTestSupport.h"

#include <cfloat>
#include <climits>

namespace {

using ParseTest = WeatherTest;

// Keeps a text that was not given apart from one that is empty.
std::string Text(const std::optional<std::string>& t) { return t ? *t : "<none>"; }

// The status is looked at before formatting, so a time that did not parse compares as "invalid"
// instead of as some clock time.
std::u16string Clock(const COleDateTime& t)
{
    return t.GetStatus() == COleDateTime::valid ? t.Format(u"%H:%M").str() : u"invalid";
}

TEST_F(ParseTest, DailyFieldsAsTheRulesSay)
{
    PutFile(g_weatherData.DailyFile(u"NBRT0001"), DataFile("daily.xml"));
    g_weatherData.LoadDaily(u"NBRT0001");
    const CDailyForecast& f = g_weatherData.m_daily;
    EXPECT_EQ(f.m_strLocation.str(), u"Saint-\u00c9loi, Ard\u00e8che");
    EXPECT_EQ(f.m_nZone, -5);
    EXPECT_EQ(Clock(f.m_dtLocalTime), u"13:35");
    EXPECT_EQ(Clock(f.m_dtSunrise), u"06:52");
    EXPECT_EQ(Clock(f.m_dtSunset), u"17:31");
    // Cut after "PM": " Local Time" would not parse.
    EXPECT_EQ(f.m_dtUpdated.Format(u"%Y-%m-%d %H:%M").str(), u"2007-10-17 13:35");
    ASSERT_EQ(f.m_entries.GetCount(), 3);

    const CForecastDay* d0 = f.FindDay(0);
    ASSERT_NE(d0, nullptr);
    EXPECT_EQ(Text(d0->m_pszDayName), "Wednesday");
    EXPECT_EQ(Text(d0->m_pszDate), "Oct 17");
    // This is DBL_MIN, the smallest positive normal double and not a large negative number. It
    // marks a temperature without a value, so it is compared exactly.
    EXPECT_EQ(d0->m_dHigh, 2.2250738585072014e-308);
    EXPECT_DOUBLE_EQ(d0->m_dLow, 0.0);
    EXPECT_EQ(Clock(d0->m_dtSunrise), u"07:01");
    EXPECT_EQ(Clock(d0->m_dtSunset), u"18:12");
    EXPECT_EQ(d0->m_part[0].m_nIcon, 30);
    EXPECT_EQ(d0->m_part[0].m_nPrecip, 20);
    EXPECT_EQ(d0->m_part[0].m_wind.m_nSpeed, 16);
    // INT_MIN stands for a number that was not given. Zero could not, since a wind speed of 0 is a
    // real reading, as on day 1 below.
    EXPECT_EQ(d0->m_part[0].m_wind.m_nGust, INT_MIN);
    EXPECT_EQ(d0->m_part[0].m_wind.m_nDirection, 290);
    EXPECT_EQ(Text(d0->m_part[0].m_wind.m_pszDirection), "WNW");
    EXPECT_EQ(d0->m_part[1].m_nIcon, 29);
    EXPECT_EQ(d0->m_part[1].m_nPrecip, INT_MIN);
    EXPECT_EQ(d0->m_part[1].m_wind.m_nSpeed, INT_MIN);
    EXPECT_EQ(d0->m_part[1].m_wind.m_nGust, 25); // a gust stays as it is; a speed of 25 becomes 40
    // The direction is not brought into the range 0 to 359; a negative one stays negative.
    EXPECT_EQ(d0->m_part[1].m_wind.m_nDirection, -20);

    const CForecastDay* d1 = f.FindDay(1);
    ASSERT_NE(d1, nullptr);
    EXPECT_DOUBLE_EQ(d1->m_dHigh, 100.0);
    EXPECT_DOUBLE_EQ(d1->m_dLow, -20.0);
    // "x" skips its part; "night" is the night half by its first letter; a later part writes over what it has.
    EXPECT_EQ(d1->m_part[0].m_nIcon, 0);
    EXPECT_EQ(d1->m_part[1].m_nIcon, 11);
    EXPECT_EQ(d1->m_part[1].m_nPrecip, 8);
    EXPECT_EQ(d1->m_part[1].m_wind.m_nSpeed, 0);
    EXPECT_EQ(Text(d1->m_part[1].m_wind.m_pszDirection), "<none>");
    EXPECT_EQ(d1->m_dtSunrise.GetStatus(), COleDateTime::valid);
    // A valid status alone does not mean that a sunrise was read: 0.0 is also the value of a fresh
    // COleDateTime. Day 7 below has an invalid one instead.
    EXPECT_EQ(d1->m_dtSunrise.m_dt, 0.0);

    // Days are found by their number and not by their place: the three entries are days 0, 1 and
    // 7, so 7 is found and 2 is not.
    const CForecastDay* d7 = f.FindDay(7);
    ASSERT_NE(d7, nullptr);
    EXPECT_EQ(Text(d7->m_pszDayName), "<none>");
    EXPECT_EQ(d7->m_dHigh, DBL_MIN); // there, but without a value
    EXPECT_DOUBLE_EQ(d7->m_dLow, 0.0);
    EXPECT_EQ(d7->m_dtSunrise.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(f.FindDay(2), nullptr);
}

TEST_F(ParseTest, HourlyFieldsAsTheRulesSay)
{
    PutFile(g_weatherData.HourlyFile(u"NBRT0002"), DataFile("hourly.xml"));
    g_weatherData.LoadHourly(u"NBRT0002");
    const CHourlyForecast& f = g_weatherData.m_hourly;
    EXPECT_EQ(f.m_strLocation.str(), u"Harrow Vale");
    EXPECT_EQ(f.m_nZone, 1);
    EXPECT_EQ(f.m_dtUpdated.Format(u"%Y-%m-%d %H:%M").str(), u"2026-12-19 08:40");
    ASSERT_EQ(f.m_entries.GetCount(), 3);
    const CForecastHour* h1 = f.FindHour(1);
    ASSERT_NE(h1, nullptr);
    EXPECT_EQ(h1->m_nC, 10);
    EXPECT_NEAR(h1->m_dTemp, 10.0, 1e-12);
    EXPECT_EQ(h1->m_nIcon, 26);
    EXPECT_EQ(h1->m_nPrecip, 0); // no missing marker in an hour
    EXPECT_EQ(h1->m_wind.m_nSpeed, 40);
    EXPECT_EQ(h1->m_wind.m_nGust, INT_MIN);
    const CForecastHour* h2 = f.FindHour(2);
    ASSERT_NE(h2, nullptr);
    // Temperatures are kept in Celsius as fractions that do not end, hence the tolerance.
    EXPECT_NEAR(h2->m_dTemp, -40.2777777, 1e-6);
    EXPECT_EQ(h2->m_nPrecip, 35);
    EXPECT_EQ(h2->m_wind.m_nGust, 9);
    const CForecastHour* h3 = f.FindHour(3);
    ASSERT_NE(h3, nullptr);
    // 0 degrees Fahrenheit: (0 - 32) * 5 / 9 is -17.777...
    EXPECT_NEAR(h3->m_dTemp, -17.7777777, 1e-6);
    EXPECT_EQ(h3->m_nIcon, 0);
    EXPECT_EQ(f.FindHour(4), nullptr);
}

TEST_F(ParseTest, UpdateTimes)
{
    struct Case {
        const char* lsup;
        const char16_t* expected;
    };
    // The first line is cut to "10/17/07 1:35 PM" and gives 13:35. A time with neither "AM" nor
    // "PM" is not cut, so "13:35" parses alone but not with " Local Time" behind it.
    const Case cases[] = {
        { "10/17/07 1:35 PM Local Time", u"2007-10-17 13:35" },
        // Cut after the first "AM" even where "PM" comes earlier: then it does not parse.
        { "10/17/07 1:35 PM, AM", u"invalid" },
        { "10/17/07 11:05 AM (PM)", u"2007-10-17 11:05" },
        { "10/17/07 13:35", u"2007-10-17 13:35" },
        { "10/17/07 13:35 Local Time", u"invalid" },
        { "", u"invalid" },
    };
    for (const auto& c : cases) {
        // The single day keeps the document a forecast, so that only the update time differs from
        // case to case.
        std::string doc = std::string("<weather><dayf><lsup>") + c.lsup + "</lsup><day d=\"0\"/></dayf></weather>";
        PutFile(g_weatherData.DailyFile(u"NBRT0001"), doc);
        g_weatherData.LoadDaily(u"NBRT0001");
        const COleDateTime& u = g_weatherData.m_daily.m_dtUpdated;
        EXPECT_EQ(u.GetStatus() == COleDateTime::valid ? u.Format(u"%Y-%m-%d %H:%M").str() : u"invalid", c.expected) << c.lsup;
    }
}

TEST_F(ParseTest, AFileThatIsNoForecastLeavesNothingOfTheOldOne)
{
    PutFile(g_weatherData.DailyFile(u"NBRT0001"), DataFile("daily.xml"));
    // The list mixes text that is not XML, XML that breaks off, a wrong root element, and a header
    // without a block of days.
    const char* broken[] = {
        "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>",
        "Service temporarily unavailable",
        "<weather><loc><dnam>Half",
        "<error><err type=\"0\">Invalid location provided.</err></error>",
        "<forecast><weather><dayf><day d=\"0\"/></dayf></weather></forecast>",
        "<weather><loc><dnam>Only a header</dnam></loc></weather>",
        "",
    };
    for (const char* bytes : broken) {
        // A good forecast is loaded again in each round. Without it, the emptiness checked below
        // could be left over from the round before.
        g_weatherData.LoadDaily(u"NBRT0001");
        ASSERT_FALSE(g_weatherData.m_daily.IsEmpty());
        PutFile(g_weatherData.DailyFile(u"NBRT0002"), bytes);
        g_weatherData.LoadDaily(u"NBRT0002");
        EXPECT_TRUE(g_weatherData.m_daily.IsEmpty()) << bytes;
        EXPECT_TRUE(g_weatherData.m_daily.m_strLocation.IsEmpty()) << bytes;
        // The good file has zone -5, so 0 shows that the zone was cleared too.
        EXPECT_EQ(g_weatherData.m_daily.m_nZone, 0) << bytes;
    }
    g_weatherData.LoadDaily(u"NBRT0001");
    g_weatherData.LoadDaily(u"NBRT0404"); // no file at all
    EXPECT_TRUE(g_weatherData.m_daily.IsEmpty());
    // A block without days is an empty forecast.
    PutFile(g_weatherData.DailyFile(u"NBRT0002"), "<weather><loc><dnam>Empty</dnam></loc><dayf/></weather>");
    g_weatherData.LoadDaily(u"NBRT0002");
    EXPECT_TRUE(g_weatherData.m_daily.IsEmpty());
    // Unlike the document with only a header above, this one has the block, and its location name
    // is kept.
    EXPECT_EQ(g_weatherData.m_daily.m_strLocation.str(), u"Empty");
}

}
