// One input as the current station's daily and hourly forecast, drawn as the
// graph window draws them (both modes, in units and views chosen by the
// input's size) and painted: the dates, numbers and icons of a broken file
// reach the scales, the placement and the bitmaps.
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/user/paint.h"
#include "weather/Resources.h"
#include "weather/WeatherData.h"
#include "weather/WndGraph.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CWnd* parent = [] {
        fuzzkit::set_up(u"Nubaro");
        static const std::uint8_t empty = 0;
        fuzzkit::put_file(u"\\Program Files\\Nubaro\\stations.dat", &empty, 0);
        g_weatherData.Init();
        RegisterResources();
        auto* p = new CWnd;
        p->Create(nullptr, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 320), nullptr, 0);
        return p;
    }();
    static CWndGraph* graph = [] {
        auto* g = new CWndGraph;
        g->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 320), parent, 1050);
        return g;
    }();
    CWeatherData& w = g_weatherData;
    const CString id = u"FUZZ0001";
    fuzzkit::put_file(w.DailyFile(id).str(), data, size);
    fuzzkit::put_file(w.HourlyFile(id).str(), data, size);
    w.LoadDaily(id);
    w.LoadHourly(id);
    CSettings& s = w.m_settings;
    s.m_currentStation.m_strId = id;
    s.m_nTempUnit = static_cast<int>(size % 2);
    s.m_nWindUnit = static_cast<int>(size / 2 % 5);
    s.m_bShowZero = static_cast<BOOL>(size / 10 % 2);
    s.m_nCurrentView = static_cast<int>(size / 20 % 3);
    for (int daily = 0; daily < 2; ++daily) {
        s.m_bDailyView = daily;
        graph->Rebuild(true);
        UpdateWindow(graph->m_hWnd);
        graph->m_nScrollPos = graph->MaxScroll();
        graph->Invalidate(FALSE);
        fuzzkit::pump();
    }
    return 0;
}
