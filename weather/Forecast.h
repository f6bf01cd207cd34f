// The daily and the hourly forecast of the current station, read from the
// service's responses as they were saved.
#pragma once

#include "weather/ForecastRecords.h"
#include "weather/PtrVector.h"

class TiXmlDocument;

// The days and hours the viewer asks for and its graphs show.
inline constexpr int k_nShownDays = 10;
inline constexpr int k_nShownHours = 72;
// The most entries a forecast keeps, in document order: what is shown with
// room for entries out of order, so that an answer of any size costs the
// graphs no more than this.
inline constexpr int k_nMaxDays = 16;
inline constexpr int k_nMaxHours = 96;

class CForecastBase {
public:
    CForecastBase() = default;
    virtual ~CForecastBase() = default;
    CForecastBase(const CForecastBase&) = delete;
    CForecastBase& operator=(const CForecastBase&) = delete;

    // Reads a saved response. A file that does not load, or is not a forecast of
    // this kind, leaves the forecast as new: empty, with no header from before.
    void Parse(const CString& path);
    // The same from a document read already; false, the forecast as new, for one not of this kind.
    virtual bool Read(const TiXmlDocument& document) = 0;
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
    const TiXmlElement* ParseHeader(const TiXmlDocument& document, const char* block);
    void SwapHeader(CForecastBase& other);
};

class CDailyForecast : public CForecastBase {
public:
    using CForecastBase::Parse;
    bool Read(const TiXmlDocument& document) override;
    // A "weather" document with its "dayf" block: a daily forecast.
    static bool IsDocumentOfKind(const TiXmlDocument& document);
    void Swap(CDailyForecast& other);
    void Clear() override { m_entries.DeleteAll(); }
    int EntryCount() const override { return m_entries.GetCount(); }
    // The first day whose index is day, or null.
    const CForecastDay* FindDay(int day) const;

    CPtrVector<CForecastDay> m_entries;
};

class CHourlyForecast : public CForecastBase {
public:
    using CForecastBase::Parse;
    bool Read(const TiXmlDocument& document) override;
    // A "weather" document with its "hbhf" block: an hourly forecast.
    static bool IsDocumentOfKind(const TiXmlDocument& document);
    void Swap(CHourlyForecast& other);
    void Clear() override { m_entries.DeleteAll(); }
    int EntryCount() const override { return m_entries.GetCount(); }
    const CForecastHour* FindHour(int hour) const;

    CPtrVector<CForecastHour> m_entries;
};
