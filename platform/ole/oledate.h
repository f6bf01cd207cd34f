// Automation dates: a DATE counts days since 30 December 1899, its fraction
// being the time of day. Before that day the integer part counts back and the
// fraction still runs forward (-1.25 is 29 December 1899, 6:00).
#pragma once

#include "platform/core/types.h"

using DATE = double;
using LCID = DWORD;
using LPCOLESTR = const WCHAR*;

#define LOCALE_USER_DEFAULT 0x0400u
#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LANG_ENGLISH_US 0x0409u

#define VAR_TIMEVALUEONLY 0x00000001u
#define VAR_DATEVALUEONLY 0x00000002u

#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000A)

// The dates that a DATE can hold: 1 January 100 to 31 December 9999.
inline constexpr DATE k_min_date = -657434.0;
inline constexpr DATE k_max_date = 2958465.99999999;

// Texts of the English (United States) form, the device's own locale: dates
// "M/D/Y", "M-D-Y", "Y-M-D", "Mon D[,] [Y]", "D Mon [Y]" (month names and their
// three-letter forms, any case; a day name may stand in front and is passed
// over; a missing year is the current one; two-digit years below 30 are
// 20xx), times "H:MM[:SS]" or "H AM" with an optional AM or PM. A text with
// only a time gives day 0; one with only a date gives midnight. Any other
// locale reads the same way. VAR_TIMEVALUEONLY keeps only the time,
// VAR_DATEVALUEONLY only the date. Anything else in the text fails with
// DISP_E_TYPEMISMATCH.
HRESULT VarDateFromStr(LPCOLESTR text, LCID locale, ULONG flags, DATE* out);

// Milliseconds are rounded into the second; FALSE for a date out of range.
int SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* out);
// Rounded to the nearest second.
int VariantTimeToSystemTime(DATE date, SYSTEMTIME* out);

namespace platform {

// A DATE on a straight time line (days, negative before day 0) and back.
double date_to_linear(DATE date);
DATE linear_to_date(double days);

}
