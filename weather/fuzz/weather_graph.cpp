// One input as the current station's daily and hourly forecast, drawn as the
// graph window draws them (each mode that has entries, in units and views chosen by the
// input's size) and painted: the dates, numbers and icons of a broken file
// reach the scales, the placement and the bitmaps. No drawing object outlives
// the drawing.
#include "platform/fuzzkit/FuzzKit.h"
#include "platform/gdi/GdiObject.h"
#include "platform/user/paint.h"
#include <cstdio>
#include <cstdlib>
#include "weather/Resources.h"
#include "weather/WeatherData.h"
#include "weather/WndGraph.h"

#include <sanitizer/lsan_interface.h>

#include <memory>

namespace {

void Draw(const std::uint8_t* data, std::size_t size);
void Forget(CWndGraph& graph);

// A forecast of each kind drawn once before the first input, with leak checks
// off: the font library's set-up keeps memory that its own offsets reach and
// the leak checker does not see.
const char k_warmUp[] = "<weather><loc id=\"FUZZ0001\"><tm>1:35 PM</tm><zone>0</zone><sunr>7:58 AM</sunr><suns>4:02 PM</suns></loc>"
                        "<dayf><lsup>12/28/07 1:35 PM Local Time</lsup><day d=\"0\" t=\"Friday\" dt=\"Dec 28\"><hi>40</hi><low>30</low>"
                        "<part p=\"d\"><icon>3</icon><ppcp>20</ppcp><wind><s>5</s><d>10</d></wind></part></day></dayf>"
                        "<hbhf><lsup>12/28/07 1:35 PM Local Time</lsup><hour c=\"14\" h=\"1\"><tmp>40</tmp><icon>3</icon><ppcp>20</ppcp>"
                        "<wind><s>5</s><d>10</d></wind></hour></hbhf></weather>";

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool warm = [] {
        __lsan_disable();
        Draw(reinterpret_cast<const std::uint8_t*>(k_warmUp), sizeof k_warmUp - 1);
        __lsan_enable();
        return true;
    }();
    (void)warm;
    Draw(data, size);
    return 0;
}

namespace {

void Draw(const std::uint8_t* data, std::size_t size)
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
    // A mode without entries draws the same empty graph whatever the input: the
    // warm-up has drawn it.
    for (int daily = 0; daily < 2; ++daily) {
        if ((daily ? w.m_daily.EntryCount() : w.m_hourly.EntryCount()) == 0)
            continue;
        s.m_bDailyView = daily;
        graph->Rebuild(true);
        UpdateWindow(graph->m_hWnd);
        graph->m_nScrollPos = graph->MaxScroll();
        graph->Invalidate(FALSE);
        fuzzkit::pump();
    }
    Forget(*graph);
    // Every pen, brush, font and bitmap the drawing made is gone again.
    static const size_t objects = gdi::object_count();
    if (gdi::object_count() != objects) {
        std::fprintf(stderr, "graph: %zu drawing objects left behind\n", gdi::object_count() - objects);
        std::abort();
    }
}

// What an input's drawing keeps goes at its end (the next builds all of it
// again): each input frees what it made, so the fuzzer runs it once and checks
// for leaks only where memory was really kept.
void Forget(CWndGraph& graph)
{
    CWeatherData& w = g_weatherData;
    w.m_daily.Clear();
    w.m_hourly.Clear();
    w.m_daily.m_strLocation.Empty();
    w.m_hourly.m_strLocation.Empty();
    graph.m_labels.DeleteAll();
    for (CGraphSeries* s : { &graph.m_seriesTemp, &graph.m_seriesPrecip, &graph.m_seriesWind, &graph.m_seriesLow, &graph.m_seriesHigh })
        s->Clear();
    for (CGraphScale* scale : { static_cast<CGraphScale*>(&graph.m_scaleX), static_cast<CGraphScale*>(&graph.m_scaleTemp),
             static_cast<CGraphScale*>(&graph.m_scalePrecip), static_cast<CGraphScale*>(&graph.m_scaleWind) })
        scale->Clear();
    graph.m_groupsTemp.DeleteAll();
    graph.m_groupsPrecip.DeleteAll();
    graph.m_groupsWind.DeleteAll();
    graph.m_prevSunsets.RemoveAll();
    graph.m_sunrises.RemoveAll();
    graph.m_imgGraph.DeleteObject();
    graph.m_imgBand.DeleteObject();
    for (auto& side : graph.m_panes)
        for (CBitmap& pane : side)
            pane.DeleteObject();
}

}
