/*
 * Keeps the viewer's working data in one global object: settings, stations, search results, parsed
 * forecasts and two fonts. Init has to run first, because it sets the folder from which the file
 * paths are built. BuildRequest pairs a service path with a target file, and LoadDaily, LoadHourly
 * and LoadSearchResults read from those same files. A station id must pass IsSafeStationId before
 * it becomes part of a path.
 */
#include "weather/WeatherData.h"

#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/wtext.h"
#include "platform/gdi/text.h"
#include "platform/ole/TinyXmlFile.h"
#include "weather/ProgramFolder.h"
#include "weather/StationId.h"

#include <tinyxml.h>

#include <set>

CWeatherData g_weatherData;

namespace {

HFONT MakeFont(int height, int weight)
{
    LOGFONTW font {};
    // A negative height asks for that character height, without the internal leading that a
    // positive cell height would include.
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfQuality = CLEARTYPE_QUALITY;
    platform::wcopy(font.lfFaceName, LF_FACESIZE, u"Serif");
    return CreateFontIndirectW(&font);
}

// Stations read from files or the service without an id, or with one that may
// not reach a path, are left out.
void ReadStations(const TiXmlElement* parent, const char* name, CPtrVector<CStation>& into)
{
    for (const TiXmlElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name)) {
        auto station = std::make_unique<CStation>();
        station->FromXml(e);
        // A station that is refused here is freed by its unique_ptr at the end of the pass.
        if (IsSafeStationId(station->m_strId))
            into.Add(std::move(station));
    }
}

}

CWeatherData::~CWeatherData() { DeleteFonts(); }

// Clearing both handles lets Init and the destructor call this repeatedly without deleting a font
// twice.
void CWeatherData::DeleteFonts()
{
    if (m_hFontBold)
        DeleteObject(m_hFontBold);
    if (m_hFontNormal)
        DeleteObject(m_hFontNormal);
    m_hFontBold = m_hFontNormal = nullptr;
}

// May run again on the same object: lists and forecasts are emptied, and the old fonts are deleted
// before new ones are made. The folder must be set before LoadStations, which builds its path from
// it.
void CWeatherData::Init()
{
    m_searchResults.DeleteAll();
    m_stations.DeleteAll();
    m_daily.Clear();
    m_hourly.Clear();
    // This sets only the path and the defaults; Init does not read the settings file.
    m_settings.Reset();
    m_workStation = CStation();
    m_szFolder = GetProgramFolder();
    m_szSearchFile = m_szFolder + u"\\search_stations.dat";
    LoadStations();
    // Once the folder exists this call fails, which is expected, so its result is not used.
    CreateDirectoryW(m_szFolder + u"\\forecasts", nullptr);
    DeleteFonts();
    m_hFontBold = MakeFont(-10, 700);
    m_hFontNormal = MakeFont(-9, 400);
}

void CWeatherData::SaveStations()
{
    TiXmlDocument document;
    auto* root = new TiXmlElement("stations");
    document.LinkEndChild(root);
    for (int i = 0; i < m_stations.GetCount(); ++i)
        m_stations.GetAt(i)->ToXml(root, "station");
    platform::save_tinyxml(document, (m_szFolder + u"\\stations.dat").str());
}

void CWeatherData::LoadStations()
{
    // Emptied before the file is read, so a missing or unreadable file leaves no stations.
    m_stations.DeleteAll();
    TiXmlDocument document;
    if (!platform::load_tinyxml((m_szFolder + u"\\stations.dat").str(), document))
        return;
    const TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return;
    CPtrVector<CStation> read;
    ReadStations(root, "station", read);
    // One station per id, whatever its case: the first listed stays.
    std::set<std::u16string> ids;
    // Only the key for the comparison is upper-cased; the station keeps its own spelling. With
    // "USNY0996" listed first, a later "usny0996" is dropped.
    for (int i = 0; i < read.GetCount(); ++i) {
        CString id = read.GetAt(i)->m_strId;
        id.MakeUpper();
        if (ids.insert(id.str()).second)
            m_stations.Add(std::make_unique<CStation>(*read.GetAt(i)));
    }
}

// Without a top-level search element the old results stay and the answer is false. With one that
// holds no usable loc, the results become empty and the answer is true.
bool CWeatherData::ReadSearchResults(const TiXmlDocument& document, CPtrVector<CStation>& results)
{
    const TiXmlElement* search = document.FirstChildElement("search");
    if (!search)
        return false;
    results.DeleteAll();
    ReadStations(search, "loc", results);
    return true;
}

// When the file cannot be read or has no search element, m_searchResults keeps its former
// contents.
void CWeatherData::LoadSearchResults()
{
    TiXmlDocument document;
    if (platform::load_tinyxml(m_szSearchFile.str(), document))
        ReadSearchResults(document, m_searchResults);
}

BOOL CWeatherData::DeleteSearchResults() { return DeleteFileW(m_szSearchFile); }

// The station still belongs to m_stations, so the pointer must not be kept past a removal or a
// reload of the list.
CStation* CWeatherData::FindStation(const CString& id) const
{
    for (int i = 0; i < m_stations.GetCount(); ++i)
        if (IsSameStationId(m_stations.GetAt(i)->m_strId, id))
            return m_stations.GetAt(i);
    return nullptr;
}

// An id that is refused, such as "../x", gives an empty path, which CanOpen reports as no file.
CString CWeatherData::DailyFile(const CString& id) const
{
    CString path;
    if (IsSafeStationId(id))
        path.Format(u"%s\\forecasts\\%s_d.dat", m_szFolder, id);
    return path;
}

CString CWeatherData::HourlyFile(const CString& id) const
{
    CString path;
    if (IsSafeStationId(id))
        path.Format(u"%s\\forecasts\\%s_h.dat", m_szFolder, id);
    return path;
}

void CWeatherData::RemoveStation(int index)
{
    CStation* station = m_stations.GetAt(index);
    if (!station)
        return;
    // The files go before the list entry, because their names are built from the id in the station
    // that DeleteAt removes.
    if (IsSafeStationId(station->m_strId)) {
        DeleteFileW(DailyFile(station->m_strId));
        DeleteFileW(HourlyFile(station->m_strId));
    }
    m_stations.DeleteAt(index);
}

namespace {

// Tests by opening for reading, so a file that exists but cannot be opened counts as absent.
bool CanOpen(const CString& path)
{
    if (path.IsEmpty())
        return false;
    const platform::HandleGuard file(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
}

}

bool CWeatherData::HasDailyFile(const CString& id) const { return CanOpen(DailyFile(id)); }
bool CWeatherData::HasHourlyFile(const CString& id) const { return CanOpen(HourlyFile(id)); }

void CWeatherData::LoadDaily(const CString& id) { m_daily.Parse(DailyFile(id)); }
void CWeatherData::LoadHourly(const CString& id) { m_hourly.Parse(HourlyFile(id)); }

// Both outputs are emptied first, so a refused id or an unknown kind leaves nothing from an
// earlier request. The address is a path without a host, the form that ServiceUrl takes. For the
// daily kind and "USNY0996" it starts with "/weather/local/USNY0996?dayf=".
bool CWeatherData::BuildRequest(int kind, const CString& query, CString& address, CString& target) const
{
    address.Empty();
    target.Empty();
    switch (kind) {
    case k_nRequestSearch:
        // Search text is free input, so it is encoded instead of being held to the characters of
        // an id.
        address.Format(u"/search/search?where=%s", PercentEncode(query));
        target = m_szSearchFile;
        return true;
    case k_nRequestDaily:
    case k_nRequestHourly:
        if (!IsSafeStationId(query))
            return false;
        address.Format(kind == k_nRequestDaily ? u"/weather/local/%s?dayf=%d" : u"/weather/local/%s?hbhf=%d", query,
            kind == k_nRequestDaily ? k_nShownDays : k_nShownHours);
        target = kind == k_nRequestDaily ? DailyFile(query) : HourlyFile(query);
        return true;
    default: return false;
    }
}

// Works on UTF-8 bytes, not on characters: a space becomes "%20", and an e with an acute accent,
// two bytes long, becomes "%C3%A9".
CString PercentEncode(const CString& text)
{
    static const char k_hex[] = "0123456789ABCDEF";
    std::string bytes = platform::to_host_utf8(text.str());
    CString out;
    // The bytes must be unsigned: a negative char shifted by 4 would index before the start of
    // k_hex.
    for (unsigned char c : bytes) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<WCHAR>(c);
        } else {
            out += u'%';
            out += static_cast<WCHAR>(k_hex[c >> 4]);
            out += static_cast<WCHAR>(k_hex[c & 15]);
        }
    }
    return out;
}
