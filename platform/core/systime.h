// Calendar time. File times count 100-nanosecond units since 1 January 1601
// (universal time). The system time is the wall time at start-up moved on by
// the one clock, so tests that drive the clock by hand see it move with it.
#pragma once

#include "platform/core/types.h"

void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
// Fails (ERROR_INVALID_PARAMETER) for values of 2^63 and more.
BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time);
// Fails for fields out of range (year 1601..30827, a real day of the month ...).
BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time);
// The host's time zone at that moment decides the offset.
BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_time);
BOOL LocalFileTimeToFileTime(const FILETIME* local_time, LPFILETIME file_time);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

#define TIME_ZONE_ID_UNKNOWN 0u
#define TIME_ZONE_ID_STANDARD 1u
#define TIME_ZONE_ID_DAYLIGHT 2u
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu

// Biases are minutes: universal time = local time + bias (+ the daylight bias while
// daylight saving time is in effect).
struct TIME_ZONE_INFORMATION {
    LONG Bias;
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;

// The host's zone now (the TZ variable where set). The transition dates are not
// given (left zero); a zone without daylight saving time gives TIME_ZONE_ID_UNKNOWN.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);
