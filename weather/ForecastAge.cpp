#include "weather/ForecastAge.h"

#include "platform/core/systime.h"

namespace {

// The device's offset to universal time in whole hours (universal = local + bias).
int DeviceBiasHours()
{
    TIME_ZONE_INFORMATION tz {};
    DWORD which = GetTimeZoneInformation(&tz);
    LONG minutes = tz.Bias + (which == TIME_ZONE_ID_DAYLIGHT ? tz.DaylightBias : 0);
    return static_cast<int>(minutes / 60);
}

}

CString FormatForecastAge(const COleDateTime& updated, int zone, COleDateTime& now_there)
{
    // A zone from a broken file may be any number: the sum must not overflow.
    const double hours = static_cast<double>(static_cast<long long>(zone) + DeviceBiasHours());
    now_there = COleDateTime::GetCurrentTime() + COleDateTimeSpan(hours * 3600.0 / 86400.0);
    if (updated.GetStatus() != COleDateTime::valid)
        return CString();
    COleDateTimeSpan age = now_there - updated;
    LONGLONG seconds = age.GetTotalSeconds();
    LONGLONG days = age.GetDays();
    CString text;
    if (seconds < 0)
        text = u"-";
    else if (age.GetTotalHours() < 1)
        text.Format(u"%d m", static_cast<int>(age.GetTotalMinutes()));
    else if (days < 1)
        text.Format(u"%d h", static_cast<int>(age.GetTotalHours()));
    else if (days < 30)
        text.Format(u"%d d", static_cast<int>(days));
    else if (days < 365)
        text.Format(u"%d M", static_cast<int>(days / 30));
    else
        text.Format(u"%d Y", static_cast<int>(days / 365));
    text += u" old";
    return text;
}
