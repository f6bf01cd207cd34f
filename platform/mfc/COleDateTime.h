// The class library's date-time over an automation date, with its status, and
// the span between two of them (in days).
#pragma once

#include "platform/mfc/CString.h"
#include "platform/ole/oledate.h"

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    explicit COleDateTimeSpan(double days) : m_span(days) { }
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }

    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    double GetTotalDays() const { return m_span; }
    // Whole units of the span rounded to the nearest second, truncated toward zero.
    LONGLONG GetTotalSeconds() const;
    LONGLONG GetTotalMinutes() const { return GetTotalSeconds() / 60; }
    LONGLONG GetTotalHours() const { return GetTotalSeconds() / 3600; }
    LONGLONG GetDays() const { return GetTotalSeconds() / 86400; }
    int GetHours() const { return static_cast<int>(GetTotalSeconds() / 3600 % 24); }
    int GetMinutes() const { return static_cast<int>(GetTotalSeconds() / 60 % 60); }
    int GetSeconds() const { return static_cast<int>(GetTotalSeconds() % 60); }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-() const;
    bool operator==(const COleDateTimeSpan& other) const { return m_status == other.m_status && m_span == other.m_span; }
    bool operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }

    double m_span { 0 };
    DateTimeSpanStatus m_status { valid };
};

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE date) : m_dt(date) { }
    COleDateTime(int year, int month, int day, int hour, int minute, int second) { SetDateTime(year, month, day, hour, minute, second); }
    explicit COleDateTime(const SYSTEMTIME& time);

    // The device's local time now.
    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // 0 on success; a date out of range makes the value invalid (1).
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

    // VarDateFromStr's texts and flags (VAR_TIMEVALUEONLY, VAR_DATEVALUEONLY); a text
    // that does not parse leaves the value invalid and gives false.
    bool ParseDateTime(LPCWSTR text, DWORD flags = 0, LCID locale = LANG_ENGLISH_US);

    // The parts of a valid date (rounded to the nearest second); -1 for an invalid one.
    // Day of the week 1 (Sunday) to 7.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;
    int GetDayOfYear() const;
    bool GetAsSystemTime(SYSTEMTIME& out) const;

    // strftime-like, English names: %a %A %b %B %d %#d %H %I %j %m %M %p %S %w %y %Y %%,
    // and %c %x %X. An invalid value formats as "Invalid DateTime".
    CString Format(LPCWSTR format) const;

    // Spans and differences on the straight time line (also across 30 December 1899).
    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    bool operator==(const COleDateTime& other) const { return m_status == other.m_status && m_dt == other.m_dt; }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const { return other < *this; }

    operator DATE() const { return m_dt; }

    DATE m_dt { 0 };
    DateTimeStatus m_status { valid };
};
