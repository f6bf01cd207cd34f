// One input as every file the weather viewer reads: a daily and an hourly
// forecast, the station list and the search result. The station list is then
// written and read again: it must come back the same.
#include "platform/fuzzkit/FuzzKit.h"
#include "weather/WeatherData.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool ready = [] {
        fuzzkit::set_up(u"Nubaro");
        static const std::uint8_t empty = 0;
        fuzzkit::put_file(u"\\Program Files\\Nubaro\\stations.dat", &empty, 0);
        g_weatherData.Init();
        return true;
    }();
    (void)ready;
    CWeatherData& w = g_weatherData;
    fuzzkit::put_file(w.DailyFile(u"FUZZ0001").str(), data, size);
    fuzzkit::put_file(w.HourlyFile(u"FUZZ0001").str(), data, size);
    fuzzkit::put_file(w.m_szSearchFile.str(), data, size);
    fuzzkit::put_file((w.m_szFolder + u"\\stations.dat").str(), data, size);
    w.LoadDaily(u"FUZZ0001");
    w.LoadHourly(u"FUZZ0001");
    w.LoadSearchResults();
    w.LoadStations();
    for (int i = 0; i < w.m_daily.m_entries.GetCount(); ++i)
        (void)w.m_daily.FindDay(w.m_daily.m_entries.GetAt(i)->m_nDay);

    int count = w.m_stations.GetCount();
    std::vector<CStation> before;
    for (int i = 0; i < count; ++i)
        before.push_back(*w.m_stations.GetAt(i));
    w.SaveStations();
    w.LoadStations();
    bool same = w.m_stations.GetCount() == count;
    for (int i = 0; same && i < count; ++i)
        same = w.m_stations.GetAt(i)->m_strId == before[i].m_strId && w.m_stations.GetAt(i)->m_strName == before[i].m_strName;
    if (!same) {
        std::fprintf(stderr, "stations: what was written reads back otherwise\n");
        std::abort();
    }
    return 0;
}
