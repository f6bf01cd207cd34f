/*
 * Converts between year, month, day and a count of days from 1 January 1601, where that day is 0.
 * Both directions work in 400-year eras of 146097 days, with a year that starts in March so that
 * the leap day comes last.
 */
#include "platform/core/calendar.h"

namespace platform {

std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February belong to the year before: 1 January 1970 is taken in 1969, and comes
    // out as day 134774.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days_since_1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return days_since_1970 + 134774;
}

void civil_from_days(std::int64_t days_since_1601, std::int64_t& y, unsigned& m, unsigned& d)
{
    std::int64_t z = days_since_1601 - 134774 + 719468;
    // Rounds the era down for negative counts too, so doe stays within 0..146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool is_leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(std::int64_t y, unsigned m)
{
    // m must be 1 to 12: it indexes the table unchecked.
    static const unsigned days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return m == 2 && is_leap_year(y) ? 29 : days[m - 1];
}

unsigned day_of_week(std::int64_t days_since_1601)
{
    // 1 January 1601 was a Monday.
    std::int64_t w = (days_since_1601 + 1) % 7;
    // Day -2 gives -1 here, which becomes 6, a Saturday.
    return static_cast<unsigned>(w < 0 ? w + 7 : w);
}

}
