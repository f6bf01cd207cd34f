#include "platform/core/systime.h"

#include "platform/core/errors.h"
#include "platform/host/Clock.h"

#include <chrono>
#include <ctime>

namespace {

constexpr std::int64_t k_units_per_second = 10000000;
constexpr std::int64_t k_seconds_1601_to_1970 = 11644473600LL;

std::uint64_t value_of(const FILETIME& ft)
{
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME file_time_of(std::uint64_t v)
{
    return FILETIME { static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32) };
}

// Days since 1601-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d)
{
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

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(std::int64_t y, unsigned m)
{
    static const unsigned days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Wall time now, in file-time units: the start-up wall time plus the one clock.
std::uint64_t now_units()
{
    static const std::int64_t start = [] {
        auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        std::int64_t units = std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count() * 10
            + k_seconds_1601_to_1970 * k_units_per_second;
        return units - static_cast<std::int64_t>(host::clock_ms()) * 10000;
    }();
    return static_cast<std::uint64_t>(start + static_cast<std::int64_t>(host::clock_ms()) * 10000);
}

// Seconds east of universal time for the host zone at that universal moment.
std::int64_t zone_offset(std::uint64_t units)
{
    std::time_t t = static_cast<std::time_t>(static_cast<std::int64_t>(units / k_units_per_second) - k_seconds_1601_to_1970);
    std::tm local { };
    if (!localtime_r(&t, &local))
        return 0;
    return local.tm_gmtoff;
}

}

BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time)
{
    if (!file_time || !system_time || value_of(*file_time) >= 0x8000000000000000ull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uint64_t v = value_of(*file_time);
    std::uint64_t ms_total = v / 10000;
    std::uint64_t seconds = ms_total / 1000;
    std::int64_t days = static_cast<std::int64_t>(seconds / 86400);
    std::uint64_t in_day = seconds % 86400;
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civil_from_days(days, y, m, d);
    system_time->wYear = static_cast<WORD>(y);
    system_time->wMonth = static_cast<WORD>(m);
    system_time->wDay = static_cast<WORD>(d);
    // 1 January 1601 was a Monday.
    system_time->wDayOfWeek = static_cast<WORD>((days + 1) % 7);
    system_time->wHour = static_cast<WORD>(in_day / 3600);
    system_time->wMinute = static_cast<WORD>(in_day / 60 % 60);
    system_time->wSecond = static_cast<WORD>(in_day % 60);
    system_time->wMilliseconds = static_cast<WORD>(ms_total % 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME file_time)
{
    if (!st || !file_time || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1
        || st->wDay > days_in_month(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59
        || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::int64_t days = days_from_civil(st->wYear, st->wMonth, st->wDay);
    std::int64_t seconds = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
    std::uint64_t v = static_cast<std::uint64_t>(seconds) * k_units_per_second + st->wMilliseconds * 10000ull;
    *file_time = file_time_of(v);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_time)
{
    if (!file_time || !local_time) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uint64_t v = value_of(*file_time);
    std::int64_t shift = zone_offset(v) * k_units_per_second;
    if ((shift < 0 && v < static_cast<std::uint64_t>(-shift))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *local_time = file_time_of(v + static_cast<std::uint64_t>(shift));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local_time, LPFILETIME file_time)
{
    if (!local_time || !file_time) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uint64_t v = value_of(*local_time);
    std::int64_t shift = zone_offset(v) * k_units_per_second;
    if (shift > 0 && v < static_cast<std::uint64_t>(shift)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *file_time = file_time_of(v - static_cast<std::uint64_t>(shift));
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    std::uint64_t x = value_of(*a), y = value_of(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void GetSystemTime(LPSYSTEMTIME time)
{
    FILETIME ft = file_time_of(now_units());
    FileTimeToSystemTime(&ft, time);
}

void GetLocalTime(LPSYSTEMTIME time)
{
    FILETIME ft = file_time_of(now_units());
    FILETIME local { };
    FileTimeToLocalFileTime(&ft, &local);
    FileTimeToSystemTime(&local, time);
}
