// All the viewer's data, in one object for the whole run (g_weatherData): the
// program's folder, the user's stations, the last search's stations, the
// current station's forecasts, the settings, the station a dialog is working on, the graph's
// fonts; and the files beside the program: "stations.dat",
// "search_stations.dat" and "forecasts\<id>_d.dat", "forecasts\<id>_h.dat".
#pragma once

#include "platform/gdi/gdi.h"
#include "weather/Forecast.h"
#include "weather/Settings.h"
#include "weather/Station.h"

class TiXmlDocument;

// The three kinds of request to the service.
inline constexpr int k_nRequestSearch = 0;
inline constexpr int k_nRequestDaily = 1;
inline constexpr int k_nRequestHourly = 2;

class CWeatherData {
public:
    CWeatherData() = default;
    ~CWeatherData();
    CWeatherData(const CWeatherData&) = delete;
    CWeatherData& operator=(const CWeatherData&) = delete;

    // What the program does before it starts: takes the program's folder, reads
    // the station list, makes the "forecasts" folder and the fonts. Again
    // later, it starts over.
    void Init();

    void SaveStations();
    void LoadStations();
    // Replaces the search results only when the file parses.
    void LoadSearchResults();
    // The locations of a search answer; false for a document that is none.
    static bool ReadSearchResults(const TiXmlDocument& document, CPtrVector<CStation>& results);
    BOOL DeleteSearchResults();
    // The station of that id, letter case aside (IsSameStationId).
    CStation* FindStation(const CString& id) const;
    void RemoveStation(int index);
    bool HasDailyFile(const CString& id) const;
    bool HasHourlyFile(const CString& id) const;
    void LoadDaily(const CString& id);
    void LoadHourly(const CString& id);
    // The service's address path and query, and the file that keeps the
    // response. False, both empty, for an unknown kind or (kinds 1 and 2) an id
    // that cannot stand in a file name; the search text is percent-encoded.
    bool BuildRequest(int kind, const CString& query, CString& address, CString& target) const;

    CString DailyFile(const CString& id) const;
    CString HourlyFile(const CString& id) const;

    CString m_szFolder;
    CString m_szSearchFile;
    CPtrVector<CStation> m_searchResults;
    CPtrVector<CStation> m_stations;
    CDailyForecast m_daily;
    CHourlyForecast m_hourly;
    CSettings m_settings;
    CStation m_workStation;
    HFONT m_hFontBold { nullptr };
    HFONT m_hFontNormal { nullptr };

private:
    void DeleteFonts();
};

extern CWeatherData g_weatherData;

// Characters outside the unreserved set, as %XX of their UTF-8 bytes.
CString PercentEncode(const CString& text);
