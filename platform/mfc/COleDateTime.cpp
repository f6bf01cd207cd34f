/*
 * Does date arithmetic, field access and formatting on dates held as a double of days. Dates come
 * from SYSTEMTIME fields or parsed text and are read back through GetAsSystemTime, which the field
 * getters and Format share and which fails unless the status is valid. Sums, differences and
 * comparison first convert to a linear day count, because a DATE before day zero does not grow
 * evenly with time. Bad input or a sum out of range marks the result invalid, and further
 * arithmetic carries that mark along.
 */
#include "platform/mfc/COleDateTime.h"

#include "platform/core/calendar.h"
#include "platform/core/systime.h"

#include <cmath>

using platform::date_to_linear;
using platform::linear_to_date;

namespace {

// Indexed by wMonth - 1. The short names are the first three letters of these.
const char16_t* const k_month_names[] = { u"January", u"February", u"March", u"April", u"May", u"June", u"July",
    u"August", u"September", u"October", u"November", u"December" };
// Indexed by wDayOfWeek, where 0 is Sunday.
const char16_t* const k_day_names[] = { u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday",
    u"Saturday" };

// Day 2958465 is 31 December 9999. The upper bound is exclusive, so any time on that last day
// still passes; a NaN fails both comparisons.
bool in_range(double linear) { return linear >= k_min_date && linear < 2958466.0; }

}

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds)
{
    // The parts need not be in their usual ranges: 1 day and 36 hours give 1 + 129600 / 86400 =
    // 2.5. The double factors keep large hour counts from overflowing an int.
    m_span = days + (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
    m_status = valid;
}

// Rounded, not cut off: most seconds have no exact binary fraction of a day, and a value just
// below the whole second would lose one.
LONGLONG COleDateTimeSpan::GetTotalSeconds() const { return std::llround(m_span * 86400.0); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan r(m_span + other.m_span);
    r.m_status = m_status == valid && other.m_status == valid ? valid : invalid;
    return r;
}

// Negation keeps the status, so an invalid operand still makes the result invalid.
COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const { return *this + (-other); }

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan r(-m_span);
    r.m_status = m_status;
    return r;
}

COleDateTime::COleDateTime(const SYSTEMTIME& time)
{
    if (!SystemTimeToVariantTime(&time, &m_dt)) {
        m_dt = 0;
        m_status = invalid;
    }
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    // Dates made here are whole seconds.
    now.wMilliseconds = 0;
    return COleDateTime(now);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME t {};
    // Negative parts are stopped before the casts below, where -1 would turn into 65535.
    bool ok = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && hour >= 0 && minute >= 0 && second >= 0;
    if (ok) {
        t.wYear = static_cast<WORD>(year);
        t.wMonth = static_cast<WORD>(month);
        t.wDay = static_cast<WORD>(day);
        t.wHour = static_cast<WORD>(hour);
        t.wMinute = static_cast<WORD>(minute);
        t.wSecond = static_cast<WORD>(second);
        ok = SystemTimeToVariantTime(&t, &m_dt);
    }
    m_status = ok ? valid : invalid;
    if (!ok)
        m_dt = 0;
    // 0 means success, the opposite of the bool results of ParseDateTime and GetAsSystemTime.
    return ok ? 0 : 1;
}

bool COleDateTime::ParseDateTime(LPCWSTR text, DWORD flags, LCID locale)
{
    DATE d = 0;
    if (FAILED(VarDateFromStr(text, locale, flags, &d))) {
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    m_dt = d;
    m_status = valid;
    return true;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& out) const
{
    // An invalid date returns before the conversion and leaves out untouched, so callers may read
    // it only after true.
    return m_status == valid && VariantTimeToSystemTime(m_dt, &out);
}

int COleDateTime::GetYear() const
{
    // Left uninitialised on purpose of the check below: it is read only after a successful
    // conversion, and an invalid date gives -1.
    SYSTEMTIME t;
    return GetAsSystemTime(t) ? t.wYear : -1;
}

int COleDateTime::GetMonth() const
{
    SYSTEMTIME t;
    return GetAsSystemTime(t) ? t.wMonth : -1;
}

int COleDateTime::GetDay() const
{
    SYSTEMTIME t;
    return GetAsSystemTime(t) ? t.wDay : -1;
}

int COleDateTime::GetHour() const
{
    SYSTEMTIME t;
    return GetAsSystemTime(t) ? t.wHour : -1;
}

int COleDateTime::GetMinute() const
{
    SYSTEMTIME t;
    return GetAsSystemTime(t) ? t.wMinute : -1;
}

int COleDateTime::GetSecond() const
{
    SYSTEMTIME t;
    return GetAsSystemTime(t) ? t.wSecond : -1;
}

int COleDateTime::GetDayOfWeek() const
{
    SYSTEMTIME t;
    // Shifts 0 to 6 into 1 (Sunday) to 7 (Saturday).
    return GetAsSystemTime(t) ? t.wDayOfWeek + 1 : -1;
}

int COleDateTime::GetDayOfYear() const
{
    SYSTEMTIME t;
    if (!GetAsSystemTime(t))
        return -1;
    // Days since 1 January plus one, so leap years need no case of their own: 1 March 2024 is 31 +
    // 29 + 1 = 61.
    return static_cast<int>(platform::days_from_civil(t.wYear, t.wMonth, t.wDay) - platform::days_from_civil(t.wYear, 1, 1)) + 1;
}

CString COleDateTime::Format(LPCWSTR format) const
{
    SYSTEMTIME t;
    if (!GetAsSystemTime(t))
        return CString(u"Invalid DateTime");
    std::u16string out;
    auto number = [&](int v, int width) {
        // The width is a minimum: 7 gives "07" at width 2 and "7" at width 1, which is how padding
        // is turned off.
        std::u16string digits = platform::format(u"%0*d", width, v);
        out += digits;
    };
    for (const WCHAR* p = format; p && *p; ++p) {
        // A lone percent sign at the end is copied as it stands. A null format gives an empty
        // text.
        if (*p != u'%' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        bool no_pad = false;
        // The # flag drops leading zeros: the 5th is "05" with %d and "5" with %#d. It counts only
        // when a letter follows.
        if (*p == u'#' && p[1]) {
            no_pad = true;
            ++p;
        }
        // Hours 0 and 12 both become 12, and 13 becomes 1.
        int hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
        switch (*p) {
        case u'a': out += std::u16string(k_day_names[t.wDayOfWeek]).substr(0, 3); break;
        case u'A': out += k_day_names[t.wDayOfWeek]; break;
        case u'b': out += std::u16string(k_month_names[t.wMonth - 1]).substr(0, 3); break;
        case u'B': out += k_month_names[t.wMonth - 1]; break;
        case u'd': number(t.wDay, no_pad ? 1 : 2); break;
        case u'H': number(t.wHour, no_pad ? 1 : 2); break;
        case u'I': number(hour12, no_pad ? 1 : 2); break;
        case u'j': number(GetDayOfYear(), no_pad ? 1 : 3); break;
        case u'm': number(t.wMonth, no_pad ? 1 : 2); break;
        case u'M': number(t.wMinute, no_pad ? 1 : 2); break;
        case u'p': out += t.wHour < 12 ? u"AM" : u"PM"; break;
        case u'S': number(t.wSecond, no_pad ? 1 : 2); break;
        case u'w': number(t.wDayOfWeek, 1); break;
        case u'y': number(t.wYear % 100, no_pad ? 1 : 2); break;
        case u'Y': number(t.wYear, 1); break;
        // The combined forms call Format again with fixed patterns, none of which holds c, x or X,
        // so this goes one level deep. The order is month first, whatever the locale.
        case u'c': out += Format(u"%m/%d/%y %H:%M:%S").str(); break;
        case u'x': out += Format(u"%m/%d/%y").str(); break;
        case u'X': out += Format(u"%H:%M:%S").str(); break;
        case u'%': out += u'%'; break;
        default:
            out += u'%';
            out += *p;
        }
    }
    return CString(std::move(out));
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime r;
    // Before day zero a DATE counts its days downwards but its time of day upwards: -1.25 is 06:00
    // on 29 December 1899, three quarters of a day before zero. Adding a span to the raw value
    // would move the time the wrong way.
    double linear = date_to_linear(m_dt) + span.m_span;
    if (m_status != valid || span.m_status != COleDateTimeSpan::valid || !in_range(linear)) {
        r.m_status = invalid;
        return r;
    }
    r.m_dt = linear_to_date(linear);
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    // The difference is worked out even for invalid dates; only the status tells that it has no
    // meaning.
    COleDateTimeSpan r(date_to_linear(m_dt) - date_to_linear(other.m_dt));
    if (m_status != valid || other.m_status != valid)
        r.m_status = COleDateTimeSpan::invalid;
    return r;
}

// Raw values would order times before day zero backwards: -1.75 (18:00) is less than -1.25 (06:00)
// of the same day. The status is not looked at, so callers check it first.
bool COleDateTime::operator<(const COleDateTime& other) const { return date_to_linear(m_dt) < date_to_linear(other.m_dt); }
