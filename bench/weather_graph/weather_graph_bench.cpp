// Frames of the weather viewer's graph on a 240 x 320 screen: building and
// painting a full hourly graph (72 hours, every series on), and one scroll step
// (a paint of the built graph one column on), each beside a full repaint of the
// ringtone maker's main form in the same run, the frame the device already
// draws without complaint. Then answers far larger than the service sends:
// reading a daily answer of 20,000 days, building and painting its graph, and
// the check and parse of the largest answer the viewer takes, the longest a
// cancelled download waits before it stops.
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release --target weather_graph_bench
//   build/release/bench/weather_graph/weather_graph_bench
#include "platform/core/files.h"
#include "platform/ole/TinyXmlFile.h"
#include "weather/DlgDownload.h"
#include "platform/core/modules.h"
#include "platform/gdi/install.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/user/controls/install.h"
#include "platform/user/paint.h"
#include "ringtone/FormMain.h"
#include "skin/AutoControls.h"
#include "skin/PlatformQueries.h"
#include "skin/Properties.h"
#include "weather/ProgramFolder.h"
#include "weather/Resources.h"
#include "weather/WeatherData.h"
#include "weather/WndGraph.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

void copy_in(const std::string& from, const std::u16string& device_path)
{
    fs::path to = platform::host_path(device_path);
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// The graph window over the whole screen with the fixture's 72 hours and the first view (all three series).
struct Graph {
    Graph()
    {
        host::Screen::instance().resize(240, 320);
        fs::create_directories(platform::host_path(GetProgramFolder().str()));
        g_weatherData.Init();
        RegisterResources();
        const CString id = u"NBRT0003";
        std::ifstream in(std::string(SV_WEATHER_DATA) + "/graph_hourly.xml", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        written = !bytes.str().empty() && platform::write_file_atomically(g_weatherData.HourlyFile(id).str(), bytes.str());
        g_weatherData.LoadHourly(id);
        g_weatherData.m_settings.m_currentStation.m_strId = id;
        g_weatherData.m_settings.m_bDailyView = 0;
        parent.Create(nullptr, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 320), nullptr, 0);
        graph.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 320), &parent, 1050);
    }
    bool written { false };
    CWnd parent;
    CWndGraph graph;
};

// The fixture's daily answer with its days repeated, numbered on, until there are days of them
// or the answer holds at least bytes.
std::string ManyDays(int days, size_t bytes = 0)
{
    std::ifstream in(std::string(SV_WEATHER_DATA) + "/graph_daily.xml", std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    const size_t first = text.find("<day "), end = text.find("</dayf>");
    if (first == std::string::npos || end == std::string::npos)
        return {};
    const std::string day = text.substr(first, text.find("</day>", first) + 6 - first);
    const size_t number = day.find("d=\"0\"");
    const std::string before = day.substr(0, number + 3), after = day.substr(number + 4);
    std::string out = text.substr(0, first);
    for (int d = 0; d < days || out.size() < bytes; ++d)
        out += before + std::to_string(d) + after + "\n";
    return out + text.substr(end);
}

void Paint(HWND hwnd)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

void BM_HourlyGraphBuildAndPaint(benchmark::State& state)
{
    Graph g;
    if (g_weatherData.m_hourly.EntryCount() != 72) {
        state.SkipWithError(g.written ? "the fixture forecast did not parse" : "the fixture forecast was not written");
        return;
    }
    for (auto _ : state) {
        g.graph.Rebuild(false);
        UpdateWindow(g.graph.m_hWnd);
    }
}
BENCHMARK(BM_HourlyGraphBuildAndPaint)->Unit(benchmark::kMicrosecond);

void BM_HourlyGraphScrollStep(benchmark::State& state)
{
    Graph g;
    if (g_weatherData.m_hourly.EntryCount() != 72) {
        state.SkipWithError("the fixture forecast did not load");
        return;
    }
    g.graph.Rebuild(true);
    UpdateWindow(g.graph.m_hWnd);
    int max = g.graph.MaxScroll();
    for (auto _ : state) {
        g.graph.m_nScrollPos = (g.graph.m_nScrollPos + 1) % (max + 1);
        Paint(g.graph.m_hWnd);
    }
}
BENCHMARK(BM_HourlyGraphScrollStep)->Unit(benchmark::kMicrosecond);

void BM_RingtoneMainFormFullRepaint(benchmark::State& state)
{
    host::profile().kind = host::DeviceKind::PocketPC;
    host::profile().screen_width = 240;
    host::profile().screen_height = 320;
    host::Screen::instance().resize(240, 320);
    host::set_program_name(u"Sarvello");
    const std::u16string folder = u"\\Program Files\\Sarvello";
    copy_in(std::string(SV_SKINS_DIR) + "/default/default.skin", folder + u"\\skins\\default\\default.skin");
    copy_in(std::string(SV_SKINS_DIR) + "/dialogs/dialogs.skin", folder + u"\\skins\\settings\\dialogs.skin");
    skinner::register_standard_auto_controls();
    skinner::Properties skin(u"%app_path%/skins/default/default.skin", skinner::get_screen_size());
    if (!skin.is_valid()) {
        state.SkipWithError("the default skin did not load");
        return;
    }
    skin.load_language(FormMain::kDefaultLanguage);
    FormMain form(&skin);
    for (auto _ : state)
        Paint(form.hwnd());
}
BENCHMARK(BM_RingtoneMainFormFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_DailyAnswerOf20000DaysRead(benchmark::State& state)
{
    Graph g;
    const CString id = u"NBRT0003";
    const std::string answer = ManyDays(20000);
    if (!platform::write_file_atomically(g_weatherData.DailyFile(id).str(), answer)) {
        state.SkipWithError("the answer was not written");
        return;
    }
    for (auto _ : state)
        g_weatherData.LoadDaily(id);
    if (g_weatherData.m_daily.EntryCount() != k_nMaxDays)
        state.SkipWithError("the answer did not parse");
    state.counters["bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_DailyAnswerOf20000DaysRead)->Unit(benchmark::kMillisecond);

void BM_DailyGraphOf20000DaysBuildAndPaint(benchmark::State& state)
{
    Graph g;
    const CString id = u"NBRT0003";
    platform::write_file_atomically(g_weatherData.DailyFile(id).str(), ManyDays(20000));
    g_weatherData.LoadDaily(id);
    g_weatherData.m_settings.m_bDailyView = 1;
    if (g_weatherData.m_daily.EntryCount() != k_nMaxDays) {
        state.SkipWithError("the answer did not parse");
        return;
    }
    for (auto _ : state) {
        g.graph.Rebuild(false);
        UpdateWindow(g.graph.m_hWnd);
    }
    g_weatherData.m_settings.m_bDailyView = 0;
}
BENCHMARK(BM_DailyGraphOf20000DaysBuildAndPaint)->Unit(benchmark::kMicrosecond);

void BM_LargestAnswerCheckedAndParsed(benchmark::State& state)
{
    Graph g;
    const std::u16string path = g_weatherData.DailyFile(u"NBRT0003").str();
    const std::string answer = ManyDays(0, static_cast<size_t>(CDlgDownload::k_nMaxAnswerBytes) - 8192);
    platform::write_file_atomically(path, answer);
    for (auto _ : state) {
        TiXmlDocument document;
        if (!platform::load_tinyxml(path, document)) {
            state.SkipWithError("the answer did not load");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_LargestAnswerCheckedAndParsed)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // The windows paint through the drawing layer, as a program's entry puts it in place.
    gdi::install();
    platform::controls::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
