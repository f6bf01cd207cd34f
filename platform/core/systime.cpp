/*
 * Converts between 64-bit counts of 100-nanosecond units, split into two halves in FILETIME, and
 * calendar fields, and works out local time from the host's zone. The current time comes from
 * now_units, passes through FileTimeToLocalFileTime when local time is asked for, and is split up
 * by FileTimeToSystemTime. The conversions check their input before writing, so a refused call
 * leaves the output as it was.
 */
#include "platform/core/systime.h"

#include "platform/core/calendar.h"
#include "platform/core/errors.h"
#include "platform/host/Clock.h"

#include <chrono>
#include <ctime>

using platform::civil_from_days;
using platform::days_from_civil;
using platform::days_in_month;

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

// Wall time now, in file-time units: the start-up wall time plus the one clock.
std::uint64_t now_units()
{
    // Worked out once, on the first call: wall time less the clock's reading, so adding the clock
    // back gives the wall time of that moment. Later changes to the host's wall clock are not
    // seen. Microseconds times 10 and milliseconds times 10000 both give 100-nanosecond units.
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
    // A moment the host cannot convert is treated as universal time.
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
    // Days count from the start of file time. One day, 864000000000 units, gives days 1 and
    // weekday 2, a Tuesday, since Sunday is 0.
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
    // The month is checked before days_in_month is asked, so that gets 1 to 12. wDayOfWeek is
    // ignored. The last year allowed ends below 2^63 units, so FileTimeToSystemTime takes the
    // result.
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
    // A negative shift becomes a huge unsigned number, and the addition below wraps round to a
    // subtraction. That works as long as the result is not below zero: at five hours west, values
    // under 180000000000 are refused.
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
    // The shift is subtracted here, so it is zones east of universal time that could take a small
    // value below zero.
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
    // Compared and not subtracted, as a 64-bit difference would not fit a LONG.
    return x < y ? -1 : (x > y ? 1 : 0);
}

void GetSystemTime(LPSYSTEMTIME time)
{
    FILETIME ft = file_time_of(now_units());
    FileTimeToSystemTime(&ft, time);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    *info = TIME_ZONE_INFORMATION {};
    // Loads timezone, daylight and tzname, which are read below.
    tzset();
    std::time_t now = static_cast<std::time_t>(static_cast<std::int64_t>(now_units() / k_units_per_second) - k_seconds_1601_to_1970);
    std::tm local {};
    if (!localtime_r(&now, &local))
        return TIME_ZONE_ID_UNKNOWN;
    // timezone counts seconds west, so the sign is turned to match tm_gmtoff, which counts east.
    long standard = -timezone;
    bool has_daylight = daylight != 0;
    // One hour ahead is the fallback when neither the present moment nor the probes below are in
    // daylight time.
    long daylight_offset = standard + 3600;
    if (local.tm_isdst > 0) {
        daylight_offset = local.tm_gmtoff;
    } else if (has_daylight) {
        // The daylight offset from the middle of winter or of summer, whichever has it.
        for (int month : { 0, 6 }) {
            std::tm probe {};
            probe.tm_year = local.tm_year;
            probe.tm_mon = month;
            probe.tm_mday = 15;
            probe.tm_hour = 12;
            std::time_t t = timegm(&probe);
            std::tm seen {};
            if (localtime_r(&t, &seen) && seen.tm_isdst > 0)
                daylight_offset = seen.tm_gmtoff;
        }
    }
    // At one hour east standard is 3600 and Bias -60. With a daylight offset of 7200 DaylightBias
    // is -60 as well, so 14:00 summer time less 120 minutes is 12:00 universal.
    info->Bias = static_cast<LONG>(-standard / 60);
    auto name = [](WCHAR* out, const char* zone) {
        // Stops at 31 units so that the zero from clearing info ends the name. The cast keeps a
        // byte of 0x80 or more from being sign-extended.
        for (int i = 0; zone && zone[i] && i < 31; ++i)
            out[i] = static_cast<unsigned char>(zone[i]);
    };
    name(info->StandardName, tzname[0]);
    if (!has_daylight)
        return TIME_ZONE_ID_UNKNOWN;
    name(info->DaylightName, tzname[1]);
    info->DaylightBias = static_cast<LONG>(-(daylight_offset - standard) / 60);
    return local.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

void GetLocalTime(LPSYSTEMTIME time)
{
    FILETIME ft = file_time_of(now_units());
    FILETIME local { };
    FileTimeToLocalFileTime(&ft, &local);
    FileTimeToSystemTime(&local, time);
}
