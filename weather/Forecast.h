// The daily and the hourly forecast of the current station, read from the
// service's responses as they were saved.
#pragma once

#include "weather/ForecastRecords.h"
#include "weather/PtrVector.h"

class CForecastBase {
public:
    CForecastBase() = default;
    virtual ~CForecastBase() = default;
    CForecastBase(const CForecastBase&) = delete;
    CForecastBase& operator=(const CForecastBase&) = delete;

    // Reads a saved response. A file that does not load, or is not a forecast of
    // this kind, leaves the forecast as new: empty, with no header from before.
    virtual void Parse(const CString& path) = 0;
    virtual void Clear() = 0;
    bool IsEmpty() const { return EntryCount() == 0; }
    virtual int EntryCount() const = 0;

    CString m_strLocation;
    int m_nZone { 0 };
    COleDateTime m_dtLocalTime;
    COleDateTime m_dtUpdated;
    COleDateTime m_dtSunrise;
    COleDateTime m_dtSunset;

protected:
    // The header as new and no entries.
    void Reset();
    // Steps shared by both kinds: the document, its "weather" element and the
    // header from "loc"; the forecast block of that name, or null.
    const TiXmlElement* ParseHeader(const class TiXmlDocument& document, const char* block);
};

class CDailyForecast : public CForecastBase {
public:
    void Parse(const CString& path) override;
    void Clear() override { m_entries.DeleteAll(); }
    int EntryCount() const override { return m_entries.GetCount(); }
    // The first day whose index is day, or null.
    const CForecastDay* FindDay(int day) const;

    CPtrVector<CForecastDay> m_entries;
};

class CHourlyForecast : public CForecastBase {
public:
    void Parse(const CString& path) override;
    void Clear() override { m_entries.DeleteAll(); }
    int EntryCount() const override { return m_entries.GetCount(); }
    const CForecastHour* FindHour(int hour) const;

    CPtrVector<CForecastHour> m_entries;
};
