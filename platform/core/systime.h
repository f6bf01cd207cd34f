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
