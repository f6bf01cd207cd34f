/*
 * Reads a weather XML document into a daily or an hourly forecast. Parse empties the object, loads
 * the file and passes it to Read, which takes the common header through ParseHeader and then adds
 * one entry per day or hour element. If the root or the block of the wanted kind is absent, the
 * object ends up empty and Read returns false. An absent child element leaves its member at the
 * initial value, so partial documents are accepted. Temperatures are converted to Celsius while
 * reading.
 */
#include "weather/Forecast.h"

#include "platform/ole/TinyXmlFile.h"
#include "weather/ClassUnicode.h"
#include "weather/Units.h"
#include "weather/XmlValues.h"

#include <tinyxml.h>

namespace {

// Whole degrees Fahrenheit, or "N/A", as degrees Celsius or the marker.
double ReadDayTemperature(const char* text)
{
    // The marker is tested before the conversion, since it is no number: "50" gives 10.0, "N/A"
    // gives k_dMissing.
    return IsMissingText(text) ? k_dMissing : FahrenheitToCelsius(ReadWholeNumber(text));
}

int ReadMarkedWholeNumber(const char* text) { return IsMissingText(text) ? k_nMissing : ReadWholeNumber(text); }

void ReadUpdateTime(const char* text, COleDateTime& out)
{
    ClassUnicode wide;
    LPCWSTR w = wide.ToWide(text);
    CString s = w ? CString(w) : CString();
    int at = s.Find(u"AM");
    if (at < 0)
        at = s.Find(u"PM");
    // Drops what follows the AM or PM, which would upset the parser: "7:30 AM Local Time" has AM
    // at 5, and the first 7 characters are "7:30 AM". Text with neither is passed on whole.
    if (at >= 0)
        s = s.Left(at + 2);
    // The fixed US English locale keeps the reading of the date and of AM and PM independent of
    // the user's settings.
    out.ParseDateTime(s, 0, LANG_ENGLISH_US);
}

void ReadPart(const TiXmlElement* part, CForecastPart& half)
{
    if (const char* icon = ChildText(part, "icon"))
        half.m_nIcon = ReadWholeNumber(icon);
    if (const char* ppcp = ChildText(part, "ppcp"))
        half.m_nPrecip = ReadMarkedWholeNumber(ppcp);
    if (const TiXmlElement* wind = part->FirstChildElement("wind"))
        half.m_wind.FromXml(wind);
}

void ReadDay(const TiXmlElement* e, CForecastDay& day)
{
    day.m_nDay = ReadWholeNumber(e->Attribute("d"));
    if (const char* t = e->Attribute("t"))
        day.m_pszDayName = t;
    if (const char* dt = e->Attribute("dt"))
        day.m_pszDate = dt;
    if (const char* sunr = ChildText(e, "sunr"))
        ReadTimeOfDay(sunr, day.m_dtSunrise);
    if (const char* suns = ChildText(e, "suns"))
        ReadTimeOfDay(suns, day.m_dtSunset);
    if (const char* hi = ChildText(e, "hi"))
        day.m_dHigh = ReadDayTemperature(hi);
    if (const char* low = ChildText(e, "low"))
        day.m_dLow = ReadDayTemperature(low);
    for (const TiXmlElement* part = e->FirstChildElement("part"); part; part = part->NextSiblingElement("part")) {
        const char* p = part->Attribute("p");
        // Part "d" goes to index 0 and "n" to index 1; only the first letter counts. A part with
        // another letter or no attribute gives -1 and is skipped.
        int half = p && p[0] == 'd' ? 0 : p && p[0] == 'n' ? 1 : -1;
        if (half >= 0)
            ReadPart(part, day.m_part[half]);
    }
}

void ReadHour(const TiXmlElement* e, CForecastHour& hour)
{
    hour.m_nC = ReadWholeNumber(e->Attribute("c"));
    // This is the number FindHour searches by, not the entry's position.
    hour.m_nHour = ReadWholeNumber(e->Attribute("h"));
    if (const char* icon = ChildText(e, "icon"))
        hour.m_nIcon = ReadWholeNumber(icon);
    if (const char* ppcp = ChildText(e, "ppcp"))
        hour.m_nPrecip = ReadWholeNumber(ppcp);
    if (const char* tmp = ChildText(e, "tmp"))
        hour.m_dTemp = FahrenheitToCelsius(ReadDecimalNumber(tmp));
    if (const TiXmlElement* wind = e->FirstChildElement("wind"))
        hour.m_wind.FromXml(wind);
}

}

void CWindInfo::FromXml(const TiXmlElement* wind)
{
    // The missing marker must bypass the conversion to km/h, or it would turn into an ordinary
    // speed.
    if (const char* s = ChildText(wind, "s"))
        m_nSpeed = IsMissingText(s) ? k_nMissing : MphToKmh(ReadWholeNumber(s));
    if (const char* gust = ChildText(wind, "gust"))
        m_nGust = ReadMarkedWholeNumber(gust);
    if (const char* d = ChildText(wind, "d"))
        m_nDirection = ReadWholeNumber(d);
    if (const char* t = ChildText(wind, "t"))
        m_pszDirection = t;
}

void CForecastBase::Reset()
{
    Clear();
    m_strLocation.Empty();
    m_nZone = 0;
    m_dtLocalTime = COleDateTime();
    m_dtUpdated = COleDateTime();
    m_dtSunrise = COleDateTime();
    m_dtSunset = COleDateTime();
}

// Fills the header fields and returns the block's element, or null without the root or the block.
// The element belongs to the document and is valid only as long as that lives. The location is
// read before the block is looked up, so on null the header may already be partly filled; both
// Read methods reset for that reason.
const TiXmlElement* CForecastBase::ParseHeader(const TiXmlDocument& document, const char* block)
{
    const TiXmlElement* weather = document.FirstChildElement("weather");
    if (!weather)
        return nullptr;
    if (const TiXmlElement* loc = weather->FirstChildElement("loc")) {
        ClassUnicode wide;
        if (const char* dnam = ChildText(loc, "dnam")) {
            LPCWSTR w = wide.ToWide(dnam);
            m_strLocation = w ? CString(w) : CString();
        }
        if (const char* tm = ChildText(loc, "tm"))
            ReadTimeOfDay(tm, m_dtLocalTime);
        const char* zone = ChildText(loc, "zone");
        m_nZone = zone ? ReadWholeNumber(zone) : 0;
        if (const char* sunr = ChildText(loc, "sunr"))
            ReadTimeOfDay(sunr, m_dtSunrise);
        if (const char* suns = ChildText(loc, "suns"))
            ReadTimeOfDay(suns, m_dtSunset);
    }
    const TiXmlElement* forecast = weather->FirstChildElement(block);
    if (forecast) {
        if (const char* lsup = ChildText(forecast, "lsup"))
            ReadUpdateTime(lsup, m_dtUpdated);
    }
    return forecast;
}

void CForecastBase::Parse(const CString& path)
{
    // Nothing of an earlier load may survive, least of all another station's days.
    Reset();
    TiXmlDocument document;
    // If the file cannot be loaded, Read is not called and the forecast stays empty.
    if (platform::load_tinyxml(path.str(), document))
        Read(document);
}

// Covers the header only; each derived Swap adds its entries. A new header field has to be added
// here and in Reset, or it would stay behind with the wrong forecast.
void CForecastBase::SwapHeader(CForecastBase& other)
{
    std::swap(m_strLocation, other.m_strLocation);
    std::swap(m_nZone, other.m_nZone);
    std::swap(m_dtLocalTime, other.m_dtLocalTime);
    std::swap(m_dtUpdated, other.m_dtUpdated);
    std::swap(m_dtSunrise, other.m_dtSunrise);
    std::swap(m_dtSunset, other.m_dtSunset);
}

namespace {

// Finds the block without touching a forecast object, so a document's kind can be tested before
// anything is replaced.
const TiXmlElement* Block(const TiXmlDocument& document, const char* name)
{
    const TiXmlElement* weather = document.FirstChildElement("weather");
    return weather ? weather->FirstChildElement(name) : nullptr;
}

}

bool CDailyForecast::IsDocumentOfKind(const TiXmlDocument& document) { return Block(document, "dayf") != nullptr; }
bool CHourlyForecast::IsDocumentOfKind(const TiXmlDocument& document) { return Block(document, "hbhf") != nullptr; }

bool CDailyForecast::Read(const TiXmlDocument& document)
{
    // Read can also be called without Parse, so it has to empty the object itself; otherwise new
    // days would be added after the old ones.
    Reset();
    const TiXmlElement* dayf = ParseHeader(document, "dayf");
    if (!dayf) {
        // ParseHeader may have stored the location and times already; a failed read must not leave
        // them.
        Reset();
        return false;
    }
    // Elements beyond k_nMaxDays are ignored, and the read still succeeds.
    for (const TiXmlElement* e = dayf->FirstChildElement("day"); e && EntryCount() < k_nMaxDays; e = e->NextSiblingElement("day")) {
        auto day = std::make_unique<CForecastDay>();
        ReadDay(e, *day);
        // The day is filled completely before the list takes ownership of it.
        m_entries.Add(std::move(day));
    }
    return true;
}

bool CHourlyForecast::Read(const TiXmlDocument& document)
{
    Reset();
    const TiXmlElement* hbhf = ParseHeader(document, "hbhf");
    if (!hbhf) {
        Reset();
        return false;
    }
    // Same scheme as for the days, with k_nMaxHours as the limit.
    for (const TiXmlElement* e = hbhf->FirstChildElement("hour"); e && EntryCount() < k_nMaxHours; e = e->NextSiblingElement("hour")) {
        auto hour = std::make_unique<CForecastHour>();
        ReadHour(e, *hour);
        m_entries.Add(std::move(hour));
    }
    return true;
}

void CDailyForecast::Swap(CDailyForecast& other)
{
    // Header and entries go together, or the days would stand under another station's location.
    SwapHeader(other);
    m_entries.Swap(other.m_entries);
}

void CHourlyForecast::Swap(CHourlyForecast& other)
{
    SwapHeader(other);
    m_entries.Swap(other.m_entries);
}

const CForecastDay* CDailyForecast::FindDay(int day) const
{
    // Searches by the day's number from the document, not by position, because the entries need
    // not start at 0 or be without gaps. With days 1, 2 and 3, FindDay(2) returns the entry at
    // index 1 and FindDay(0) null. The first match wins, and the list still owns it.
    for (int i = 0; i < m_entries.GetCount(); ++i)
        if (m_entries.GetAt(i)->m_nDay == day)
            return m_entries.GetAt(i);
    return nullptr;
}

const CForecastHour* CHourlyForecast::FindHour(int hour) const
{
    // Compares the hour's number only, so if an hour occurs twice in the list the earlier entry is
    // returned; null means the forecast does not cover that hour.
    for (int i = 0; i < m_entries.GetCount(); ++i)
        if (m_entries.GetAt(i)->m_nHour == hour)
            return m_entries.GetAt(i);
    return nullptr;
}
