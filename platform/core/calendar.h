// The proleptic Gregorian calendar, counted in days since 1 January 1601.
#pragma once

#include <cstdint>

namespace platform {

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);
void civil_from_days(std::int64_t days_since_1601, std::int64_t& year, unsigned& month, unsigned& day);
bool is_leap_year(std::int64_t year);
unsigned days_in_month(std::int64_t year, unsigned month);
// 0 Sunday to 6 Saturday.
unsigned day_of_week(std::int64_t days_since_1601);

}
