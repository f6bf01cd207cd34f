// The ringtone maker as people run it: the real program in its SDL2 window on a
// virtual X display, on a copy of the device folder for people, driven by
// xdotool through the desktop keys of the windowed host (F1/F2 the soft keys,
// the arrows and Enter the direction pad). One ringtone is marked on a WAV file
// and saved, and the MP3 file appears in the ringtone folder.
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/WindowedProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kZoom = 2;

// A point of the device screen (240 x 320, a Pocket PC).
struct Point {
    int x;
    int y;
};
// The default skin on it: the main form fills the work area below the top
// bar, its panels above the position slider.
constexpr int kTopBar = 26;
constexpr int kSliderTop = kTopBar + 232;
// Save across the panel; Exit right of "Mark again" in the bottom row.
constexpr Point kSaveButton { 176, kTopBar + 106 };
constexpr Point kExitButton { 140 + 44, kTopBar + 202 };
// The name form (228 x 180) centred on the main form's 240 x 268.
constexpr Point kNameFormOk { 6 + 134 + 39, kTopBar + 44 + 130 + 18 };

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string shell(const std::string& command, int* exit_code = nullptr)
{
    // In a subshell: run_program gives the whole line its standard input.
    return testkit::run_program("(" + command + ") 2>&1", "", exit_code);
}

class SarvelloWindow : public testkit::WindowedTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(testkit::WindowedTest::SetUp());
        root = std::getenv("HANDHELD_DEVICE_DIR");
        // The device folder for people, as scripts/run.sh gets it.
        std::error_code ec;
        fs::copy(SV_DEVICE_DIR, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
        ASSERT_TRUE(fs::exists(root + "/Program Files/Sarvello/skins/default/default.skin"));
    }

    // Starts the program; what counts of its window is the work area above
    // the position slider, which moves while something plays.
    void start(const std::vector<std::string>& environment)
    {
        std::vector<std::string> env = { "HANDHELD_DEVICE=pocketpc", "HANDHELD_SCALE=1", "HANDHELD_SCREEN=240x320" };
        env.insert(env.end(), environment.begin(), environment.end());
        program = std::make_unique<testkit::WindowedProgram>(SARVELLO, env, kZoom);
        program->watch({ 0, kTopBar, 240, kSliderTop - kTopBar });
        ASSERT_TRUE(program->show()) << "the program shows its first screen";
    }
    bool press(const std::string& key) { return program->press(key); }
    bool tap(Point p) { return program->tap(p.x, p.y); }

    std::string root;
};

// Seconds played so far: the capture sink's WAV file, whose header is kept up
// to date while it grows (its byte rate at offset 28).
double played_seconds(const std::string& capture)
{
    const std::string bytes = testkit::read_host_file(capture);
    if (bytes.size() <= 44)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 28;
    const std::uint32_t rate = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return rate ? static_cast<double>(bytes.size() - 44) / rate : 0;
}

TEST_F(SarvelloWindow, MarksAPieceOfAWaveFileAndSavesItAsAnMp3Ringtone)
{
    // A song alone in a folder, whose list the settings restore: the parent entry, then Song.wav.
    testkit::HostTempFolder temp;
    const std::string songs = root + "/My Documents/Songs";
    fs::create_directories(songs);
    int rc = -1;
    shell("sox -R -n -r 22050 -c 1 -b 16 " + quoted(songs + "/Song.wav") + " synth 6 pluck C4 synth 6 sine 440 gain -6", &rc);
    ASSERT_EQ(rc, 0);
    testkit::write_host_file(root + "/Program Files/Sarvello/Settings.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>\n"
                             "  <General Language=\"%app_path%/English.lng\"/>\n"
                             "  <Filelist CurrentFolder=\"\\My Documents\\Songs\" SelectedPath=\"\"/>\n</Settings>\n");
    const std::string played = temp.file("played.wav");
    ASSERT_NO_FATAL_FAILURE(start({ "HANDHELD_AUDIO=capture:" + played }));

    // Down to Song.wav, the left soft key selects it; the preview starts a moment later.
    ASSERT_TRUE(press("Down")) << "the selection moves to Song.wav";
    ASSERT_TRUE(press("F1")) << "Select shows the start panel";
    ASSERT_TRUE(testkit::wait_until([&] { return played_seconds(played) > 0.5; }, 20s)) << "the preview plays";
    ASSERT_TRUE(press("F1")) << "Start marks the start, the finish panel shows";
    const double at_start = played_seconds(played);
    ASSERT_TRUE(testkit::wait_until([&] { return played_seconds(played) > at_start + 1.5; }, 20s)) << "a second and more plays";
    ASSERT_TRUE(press("F1")) << "Finish marks the end, the save panel shows";

    // Save (a tap on its button), OK on the name form, then the conversion.
    const std::string rings = root + "/Windows/Rings";
    const std::string made = rings + "/Song_001.mp3";
    ASSERT_TRUE(tap(kSaveButton)) << "Save opens the name form";
    ASSERT_TRUE(tap(kNameFormOk)) << "OK takes the proposed name Song_001";
    ASSERT_TRUE(testkit::wait_until([&] { return fs::exists(made) && program->settled(); }, 60s)) << "the conversion makes " << made;
    EXPECT_TRUE(program->running());

    // An MP3 of the marked piece, a second and more of the song: mpg123 decodes it whole.
    const std::string info = shell("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels"
                                   " -of default=noprint_wrappers=1:nokey=1 " + quoted(made), &rc);
    EXPECT_EQ(rc, 0) << info;
    char codec[16] = {};
    int rate = 0, channels = 0;
    ASSERT_EQ(std::sscanf(info.c_str(), "%15s %d %d", codec, &rate, &channels), 3) << info;
    EXPECT_STREQ(codec, "mp3");
    const std::string decoded = shell("mpg123 -q -s " + quoted(made) + " | wc -c", &rc);
    EXPECT_EQ(rc, 0);
    const double seconds = std::stod(decoded) / 2 / channels / rate;
    EXPECT_GT(seconds, 0.9) << info;
    EXPECT_LT(seconds, 6.0) << info;

    // Exit on the save panel ends the program, which keeps the folder and the file in its settings.
    program->click(kExitButton.x, kExitButton.y);
    EXPECT_EQ(program->wait(30s), 0);
    const std::string settings = testkit::read_host_file(root + "/Program Files/Sarvello/Settings.xml");
    EXPECT_NE(settings.find("Song.wav"), std::string::npos) << settings;
}

}
