// The weather viewer as people run it: the real program in its SDL2 window on
// a virtual X display, against the fixture service on a free local port that
// the ServiceHost setting names. A station is added by its id (the help and
// the About dialog opened on the way), its forecasts are downloaded, the
// daily view is shown and scrolled, and the program ends by Quit. Against
// answers of 20,000 days and hours, the update ends and the graph shows, and
// again at once after a restart.
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/LoopbackServer.h"
#include "platform/testkit/WindowedProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>


namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Device points of a 240x320 Pocket PC: the dialogs' client areas begin below the 26-pixel top bar.
constexpr int k_nTop = 26;
struct Point {
    int x, y;
};
constexpr Point k_ptLeftSoftKey { 50, 307 };
constexpr Point k_ptRightSoftKey { 190, 307 };
// The station list's "Stations" menu opens above its soft key.
constexpr Point k_ptAddItem { 185, 241 };
// The new station dialog's "?" at its client's top right.
constexpr Point k_ptHelpButton { 229, k_nTop + 10 };
// The select dialog's "Current" at (5, 26) of its client.
constexpr Point k_ptCurrentButton { 30, k_nTop + 36 };
// The main dialog: the view button at (180, 0), the scroll bar's right arrow at its right end.
constexpr Point k_ptViewButton { 196, k_nTop + 13 };
constexpr Point k_ptScrollRight { 235, k_nTop + 268 - 30 + 5 };
// The "Preferences" menu: About and Quit.
constexpr Point k_ptAboutItem { 80, 254 };
constexpr Point k_ptQuitItem { 80, 281 };

// The temperature curve's red.
constexpr testkit::Colour k_clrTemperature { 255, 0, 0 };

std::vector<std::string> lines_of(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class NubaroWindow : public testkit::WindowedTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(testkit::WindowedTest::SetUp());
        root = std::getenv("HANDHELD_DEVICE_DIR");
        program_folder = root / "Program Files" / "Nubaro";
        fs::create_directories(program_folder);
        fs::create_directories(root / "Windows");
    }
    bool tap(Point p) { return program->tap(p.x, p.y); }
    bool graph_shown() const { return program->shot().count(k_clrTemperature) > 100; }

    fs::path root;
    fs::path program_folder;
};

TEST_F(NubaroWindow, AddsAStationDownloadsItsForecastsAndScrollsTheDailyGraph)
{
    testkit::LoopbackServer service(std::string(SV_SOURCE_DIR) + "/tools/weather-service/fixture_server.py", { "--state", "{root}" });
    ASSERT_TRUE(service.running());
    testkit::write_host_file((root / "Windows" / "registry.dat").string(),
        "registry 1\nkey \"HKEY_CURRENT_USER\\Software\\Nubaro\"\nvalue \"ServiceHost\" sz \"127.0.0.1:" + std::to_string(service.port())
            + "\"\n");
    // The first run opens the station list before the main dialog.
    ASSERT_TRUE(start(NUBARO, { "HANDHELD_DEVICE=pocketpc", "HANDHELD_SCALE=1", "HANDHELD_SCREEN=240x320" }, 2))
        << "the station list shows";

    ASSERT_TRUE(tap(k_ptRightSoftKey)) << "the Stations menu opens";
    ASSERT_TRUE(tap(k_ptAddItem)) << "Add... opens the new station dialog";
    ASSERT_TRUE(tap(k_ptHelpButton)) << "? opens the help";
    ASSERT_TRUE(tap(k_ptLeftSoftKey)) << "Ok closes the help";
    ASSERT_TRUE(program->type("NBRT0001")) << "the id is typed";
    ASSERT_TRUE(tap(k_ptLeftSoftKey)) << "Done adds the station and says so";
    ASSERT_TRUE(program->press("Return")) << "the message is taken";
    ASSERT_TRUE(tap(k_ptLeftSoftKey)) << "Done takes the station: the update dialog follows";
    ASSERT_TRUE(tap(k_ptCurrentButton)) << "Current checks the station";
    tap(k_ptLeftSoftKey);
    // Both downloads, then the main dialog with the hourly graph.
    ASSERT_TRUE(testkit::wait_until([&] { return lines_of(service.root() / "requests.log").size() == 2 && program->settled(); }, 60s));
    EXPECT_EQ(lines_of(service.root() / "requests.log"),
        (std::vector<std::string> { "GET /weather/local/NBRT0001?dayf=10 HTTP/1.1", "GET /weather/local/NBRT0001?hbhf=72 HTTP/1.1" }));
    EXPECT_TRUE(fs::exists(program_folder / "forecasts" / "NBRT0001_d.dat"));
    EXPECT_TRUE(fs::exists(program_folder / "forecasts" / "NBRT0001_h.dat"));

    ASSERT_TRUE(tap(k_ptViewButton)) << "the daily view shows";
    ASSERT_TRUE(tap(k_ptScrollRight)) << "the daily graph scrolls";
    ASSERT_TRUE(tap(k_ptRightSoftKey)) << "the Preferences menu opens";
    ASSERT_TRUE(tap(k_ptAboutItem)) << "About opens";
    ASSERT_TRUE(tap(k_ptLeftSoftKey)) << "Ok closes About";
    ASSERT_TRUE(tap(k_ptRightSoftKey));
    program->click(k_ptQuitItem.x, k_ptQuitItem.y);
    EXPECT_EQ(program->wait(30s), 0) << "Quit ends the program";
    const std::string settings = testkit::read_host_file((program_folder / "settings.dat").string());
    EXPECT_NE(settings.find("<station id=\"NBRT0001\">Lumenport</station>"), std::string::npos) << settings;
}

TEST_F(NubaroWindow, AnswersOfTwentyThousandEntriesUpdateAndShowAgainAtOnceAfterARestart)
{
    testkit::LoopbackServer service(std::string(SV_SOURCE_DIR) + "/tools/weather-service/fixture_server.py", { "--state", "{root}" });
    ASSERT_TRUE(service.running());
    testkit::write_host_file((service.root() / "mode").string(), "many 20000");
    testkit::write_host_file((root / "Windows" / "registry.dat").string(),
        "registry 1\nkey \"HKEY_CURRENT_USER\\Software\\Nubaro\"\nvalue \"ServiceHost\" sz \"127.0.0.1:" + std::to_string(service.port())
            + "\"\n");
    testkit::write_host_file((program_folder / "stations.dat").string(), "<stations><station id=\"NBRT0002\">Harrow Vale</station></stations>");
    testkit::write_host_file((program_folder / "settings.dat").string(), "<Nubaro><station id=\"NBRT0002\">Harrow Vale</station></Nubaro>");
    const std::vector<std::string> environment { "HANDHELD_DEVICE=pocketpc", "HANDHELD_SCALE=1", "HANDHELD_SCREEN=240x320" };

    // The current station has no forecasts: the update dialog comes first; Ok downloads both.
    ASSERT_TRUE(start(NUBARO, environment)) << "the update dialog shows";
    const auto asked = std::chrono::steady_clock::now();
    program->click(k_ptLeftSoftKey.x, k_ptLeftSoftKey.y);
    ASSERT_TRUE(testkit::wait_until(
        [&] { return lines_of(service.root() / "requests.log").size() == 2 && graph_shown(); }, 120s))
        << "both answers are taken and the hourly graph shows its temperatures";
    ASSERT_TRUE(program->settled());
    std::printf("the update of 20,000 days and 20,000 hours, to the graph shown: %.1f s\n",
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
    program->keep_shot("updated");
    EXPECT_GT(fs::file_size(program_folder / "forecasts" / "NBRT0002_d.dat"), 7000000u);
    EXPECT_GT(fs::file_size(program_folder / "forecasts" / "NBRT0002_h.dat"), 3000000u);
    ASSERT_TRUE(tap(k_ptRightSoftKey));
    program->click(k_ptQuitItem.x, k_ptQuitItem.y);
    EXPECT_EQ(program->wait(30s), 0) << "Quit ends the program";

    // A restart reads both files again and shows the graph, asking nothing. A loaded machine may take its
    // time over the first frame, so the graph is waited for (its time is printed; the speed is the benchmark's).
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(start(NUBARO, environment)) << "the main dialog shows";
    EXPECT_TRUE(testkit::wait_until([&] { return graph_shown(); }, 120s)) << "the hourly graph with its temperature curve";
    ASSERT_TRUE(program->settled());
    std::printf("the restart, to the graph shown: %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    program->keep_shot("restarted");
    EXPECT_EQ(lines_of(service.root() / "requests.log").size(), 2u) << "nothing is downloaded again";
    ASSERT_TRUE(tap(k_ptRightSoftKey));
    program->click(k_ptQuitItem.x, k_ptQuitItem.y);
    EXPECT_EQ(program->wait(30s), 0);
}

}
