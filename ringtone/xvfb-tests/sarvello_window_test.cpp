// The ringtone maker as people run it: the real program in its SDL2 window on a
// virtual X display, on a copy of the device folder for people, driven by
// xdotool through the desktop keys of the windowed host (F1/F2 the soft keys,
// the arrows and Enter the direction pad). One ringtone is marked on a WAV file
// and saved, and the MP3 file appears in the ringtone folder.
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// Waits for a condition in real time: the program runs on its own clock.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// The program, started with its own environment; ended at the latest with the test.
class Program {
public:
    Program(const std::string& path, const std::vector<std::string>& environment)
    {
        // The given variables replace the inherited ones of the same names.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            if (std::none_of(environment.begin(), environment.end(),
                             [&](const std::string& given) { return given.rfind(name, 0) == 0; }))
                env.push_back(entry);
        }
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string arg0 = path;
        char* argv[] = { arg0.data(), nullptr };
        if (posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
    }
    ~Program()
    {
        if (running()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    bool running()
    {
        if (m_pid <= 0 || m_done)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_done = true;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return !m_done;
    }
    // The exit code once it has ended by itself within the time, else -1.
    int wait(std::chrono::milliseconds timeout)
    {
        eventually([&] { return !running(); }, timeout);
        return m_done ? m_status : -1;
    }

private:
    pid_t m_pid { -1 };
    bool m_done { false };
    int m_status { -1 };
};

// What the window shows of the work area above the position slider (which
// moves while something plays), as raw RGB bytes (ImageMagick's import).
std::string window_picture(const std::string& window)
{
    const std::string shot = shell("import -window " + window + " -depth 8 rgb:-");
    const size_t row = 240 * kZoom * 3;
    if (shot.size() != row * 320 * kZoom)
        return std::string();
    return shot.substr(row * kTopBar * kZoom, row * (kSliderTop - kTopBar) * kZoom);
}

class SarvelloWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DISPLAY")) << "run under run-under-xvfb.sh";
        root = std::getenv("HANDHELD_DEVICE_DIR");
        ASSERT_FALSE(root.empty());
        // The device folder for people, as scripts/run.sh gets it.
        std::error_code ec;
        fs::copy(SV_DEVICE_DIR, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
        ASSERT_TRUE(fs::exists(root + "/Program Files/Sarvello/skins/default/default.skin"));
    }

    // What the window showed when the test failed, for whoever looks into it.
    void TearDown() override
    {
        if (HasFailure() && !window.empty() && program && program->running()) {
            const std::string shot = (fs::temp_directory_path() / ("sarvello-xvfb-" + std::to_string(getpid()) + ".png")).string();
            shell("import -window " + window + " " + quoted(shot));
            std::printf("the window at the failure: %s\n", shot.c_str());
        }
    }

    // Starts the program and finds its window.
    void start(const std::vector<std::string>& environment)
    {
        std::vector<std::string> env = { "HANDHELD_HOST=window", "HANDHELD_DEVICE=pocketpc", "HANDHELD_SCALE=1",
                                         "HANDHELD_ZOOM=" + std::to_string(kZoom), "HANDHELD_SCREEN=240x320" };
        env.insert(env.end(), environment.begin(), environment.end());
        program = std::make_unique<Program>(SARVELLO, env);
        ASSERT_TRUE(program->started());
        ASSERT_TRUE(eventually(
            [&] {
                window = shell("xdotool search --pid " + std::to_string(program->pid()) + " | head -1");
                while (!window.empty() && (window.back() == '\n' || window.back() == '\r'))
                    window.pop_back();
                return !window.empty() || !program->running();
            },
            90s)); // a loaded machine starts a sanitizer build slowly
        ASSERT_FALSE(window.empty()) << "the program shows a window";
        shell("xdotool windowfocus --sync " + window);
        // A window that has not shown its first frame yet is all black.
        ASSERT_TRUE(eventually(
            [&] {
                const std::string now = window_picture(window);
                return now.find_first_not_of('\0') != std::string::npos;
            },
            30s))
            << "the window shows its first frame";
        ASSERT_TRUE(settled()) << "the window shows its first screen";
        keep_shot("start");
    }

    // The window has shown nothing new for a second: at most two pictures, for
    // the caret of an edit box blinks. The latest is remembered.
    bool settled(std::chrono::milliseconds timeout = 20s)
    {
        std::vector<std::string> seen;
        auto since = std::chrono::steady_clock::now();
        return eventually(
            [&] {
                std::string now = window_picture(window);
                const auto at = std::chrono::steady_clock::now();
                if (now.empty())
                    return false;
                last_picture = now;
                if (std::find(seen.begin(), seen.end(), now) == seen.end()) {
                    seen.push_back(now);
                    if (seen.size() > 2) {
                        seen.erase(seen.begin(), seen.end() - 1);
                        since = at;
                    }
                }
                return at - since >= 1s;
            },
            timeout);
    }

    // Presses a key and waits until the window shows something else and settles.
    bool press(const std::string& key)
    {
        const std::string before = last_picture;
        shell("xdotool key --clearmodifiers " + key);
        const bool shown = eventually([&] { return window_picture(window) != before; }, 10s) && settled();
        keep_shot(key);
        return shown;
    }

    // SV_XVFB_SHOTS=<folder> keeps a picture of the window after every step.
    void keep_shot(const std::string& step)
    {
        if (const char* folder = std::getenv("SV_XVFB_SHOTS"))
            shell("import -window " + window + " " + quoted(std::string(folder) + "/" + std::to_string(++shots) + "-" + step + ".png"));
    }

    // Taps the stylus on a screen point, in the middle of its zoomed pixel, and waits as press does.
    bool tap(Point p)
    {
        const std::string before = last_picture;
        click(p);
        const bool shown = eventually([&] { return window_picture(window) != before; }, 10s) && settled();
        keep_shot("tap");
        return shown;
    }
    void click(Point p)
    {
        shell("xdotool mousemove --sync --window " + window + " " + std::to_string(p.x * kZoom + kZoom / 2) + " "
              + std::to_string(p.y * kZoom + kZoom / 2) + " click 1");
    }

    std::string root;
    std::string window;
    std::string last_picture;
    int shots { 0 };
    std::unique_ptr<Program> program;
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
    ASSERT_TRUE(eventually([&] { return played_seconds(played) > 0.5; }, 20s)) << "the preview plays";
    ASSERT_TRUE(press("F1")) << "Start marks the start, the finish panel shows";
    const double at_start = played_seconds(played);
    ASSERT_TRUE(eventually([&] { return played_seconds(played) > at_start + 1.5; }, 20s)) << "a second and more plays";
    ASSERT_TRUE(press("F1")) << "Finish marks the end, the save panel shows";

    // Save (a tap on its button), OK on the name form, then the conversion.
    const std::string rings = root + "/Windows/Rings";
    const std::string made = rings + "/Song_001.mp3";
    ASSERT_TRUE(tap(kSaveButton)) << "Save opens the name form";
    ASSERT_TRUE(tap(kNameFormOk)) << "OK takes the proposed name Song_001";
    ASSERT_TRUE(eventually([&] { return fs::exists(made) && settled(); }, 60s)) << "the conversion makes " << made;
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
    click(kExitButton);
    EXPECT_EQ(program->wait(30s), 0);
    const std::string settings = testkit::read_host_file(root + "/Program Files/Sarvello/Settings.xml");
    EXPECT_NE(settings.find("Song.wav"), std::string::npos) << settings;
}

}
