/*
 * Starts a program as a child process with its output sent to a temporary file, then works on its
 * X window through shell commands. show() has to succeed first, because it finds the window id
 * that the input and picture calls use and leaves the first settled picture in m_last. From then
 * on an input is followed by polling pictures until they differ from the one before and come to
 * rest. running() reaps the child and keeps its status, and the other calls ask it before they
 * touch the window.
 */
#include "platform/testkit/WindowedProgram.h"

#include "platform/testkit/HostFiles.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testkit {

namespace {

using namespace std::chrono_literals;

// Single quotes in a shell cannot hold a single quote, so each one closes the text, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// In a subshell: run_program gives the whole line its standard input.
std::string shell(const std::string& command, int* exit_code = nullptr) { return run_program("(" + command + ") 2>&1", "", exit_code); }

// Reads a binary PPM with one byte per channel. For "P6 2 2 255" used is 10, so the pixels start
// at byte 11 and take 2 * 2 * 3 = 12 bytes. Other text, such as an error message from the tool, or
// a short file gives an empty picture.
WindowPicture from_ppm(const std::string& bytes)
{
    WindowPicture picture;
    int width = 0, height = 0, max = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &max, &used) != 3 || max != 255 || width <= 0 || height <= 0)
        return picture;
    const size_t size = static_cast<size_t>(width) * height * 3;
    // One white-space byte ends the header.
    if (bytes.size() < static_cast<size_t>(used) + 1 + size)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb = bytes.substr(used + 1, size);
    return picture;
}

}

WindowedProgram::WindowedProgram(const std::string& path, const std::vector<std::string>& given, int zoom)
    : m_zoom(zoom)
{
    std::vector<std::string> environment = given;
    environment.push_back("HANDHELD_HOST=window");
    environment.push_back("HANDHELD_ZOOM=" + std::to_string(zoom));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The name keeps its '=', so that HANDHELD_ZOOM= does not also match a longer name that
        // begins the same way.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(environment.begin(), environment.end(), [&](const std::string& mine) { return mine.rfind(name, 0) == 0; }))
            env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    // These pointers lead into the strings of env, which must not change until the spawn is done.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = path;
    char* argv[] = { arg0.data(), nullptr };
    static std::atomic<int> started { 0 };
    // The process id keeps test processes apart, and the counter keeps the programs of one process
    // apart.
    m_output = (std::filesystem::temp_directory_path()
        / ("windowed-" + std::to_string(getpid()) + "-" + std::to_string(++started) + ".txt"))
                   .string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the open, so that standard error shares the file and its offset with standard
    // output and neither overwrites the other.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (posix_spawn(&m_pid, path.c_str(), &files, nullptr, argv, envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&files);
}

WindowedProgram::~WindowedProgram()
{
    // running() reaps a child that has already ended, so the kill goes only to one not yet
    // collected. The waitpid after it keeps the killed child from staying a zombie.
    if (running()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove(m_output, ignored);
}

std::string WindowedProgram::output() const
{
    std::error_code error;
    return std::filesystem::exists(m_output, error) ? read_host_file(m_output) : std::string();
}

bool WindowedProgram::running() const
{
    // Once the child is reaped its id may be given to another process, so m_done stops further
    // waitpid calls.
    if (m_pid <= 0 || m_done)
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_done = true;
        // A program ended by a signal reports as a shell would: SIGKILL, which is 9, gives 137.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !m_done;
}

int WindowedProgram::wait(std::chrono::milliseconds timeout)
{
    wait_until([&] { return !running(); }, timeout);
    // The result is -1 both for a program that still runs and for one that never started.
    return m_done ? m_status : -1;
}

bool WindowedProgram::show(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0) {
        m_failure = "it did not start";
        return false;
    }
    wait_until(
        [&] {
            m_window = shell("xdotool search --pid " + std::to_string(m_pid) + " | head -1");
            // The id is pasted into later command lines, where a line end would cut the command in
            // two.
            while (!m_window.empty() && (m_window.back() == '\n' || m_window.back() == '\r'))
                m_window.pop_back();
            return !m_window.empty() || !running();
        },
        timeout);
    if (m_window.empty()) {
        m_failure = running() ? "no window of its process" : "it ended before its window opened";
        return false;
    }
    // The key commands name no window, so their input goes to whichever has the focus.
    shell("xdotool windowfocus --sync " + m_window);
    // A window that has not shown its first frame yet is all black.
    if (!wait_until([&] { return shot().drawn(); }, timeout)) {
        m_failure = "its window shows no first frame";
        return false;
    }
    const bool ok = settled();
    if (!ok)
        m_failure = "its window does not settle";
    keep_shot("start");
    return ok;
}

WindowPicture WindowedProgram::shot() const
{
    // The display tools may wait for a window that has gone.
    if (m_window.empty() || !running())
        return {};
    return window_shot(m_window);
}

WindowPicture window_shot(const std::string& window) { return from_ppm(shell("import -window " + window + " -depth 8 ppm:-")); }

int xdotool(const std::string& arguments)
{
    int status = -1;
    shell("xdotool " + arguments, &status);
    return status;
}

std::string WindowedProgram::picture() const
{
    WindowPicture whole = shot();
    if (m_watched.width <= 0 || whole.empty())
        return std::move(whole.rgb);
    // The watched area is in device points and the picture in window pixels. With zoom 2 an area
    // at 10,5 of 20 by 8 becomes 40 by 16 pixels at 20,10, and in a window 480 wide its first row
    // starts at byte (10 * 480 + 20) * 3 = 14460. What reaches past the right or lower edge is cut
    // off.
    const int x = m_watched.x * m_zoom, y = m_watched.y * m_zoom;
    const int width = std::min(m_watched.width * m_zoom, whole.width - x), height = std::min(m_watched.height * m_zoom, whole.height - y);
    if (x < 0 || y < 0 || width <= 0 || height <= 0)
        return {};
    std::string part;
    for (int row = y; row < y + height; ++row)
        part += whole.rgb.substr((static_cast<size_t>(row) * whole.width + x) * 3, static_cast<size_t>(width) * 3);
    return part;
}

bool WindowedProgram::shows(const std::function<bool(const WindowPicture&)>& condition, std::chrono::milliseconds timeout)
{
    return wait_until(
        [&] {
            const WindowPicture now = shot();
            // The condition is not asked about an empty picture, so it may count on pixels being
            // there.
            return !now.empty() && condition(now);
        },
        timeout);
}

int WindowPicture::count(Colour colour, const Area* pixels, int tolerance) const
{
    const Area all { 0, 0, width, height };
    const Area& a = pixels ? *pixels : all;
    int n = 0;
    for (int y = std::max(0, a.y); y < std::min(height, a.y + a.height); ++y)
        for (int x = std::max(0, a.x); x < std::min(width, a.x + a.width); ++x) {
            // Read as unsigned, since a plain char may be signed and would turn 200 into -56.
            const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + (static_cast<size_t>(y) * width + x) * 3;
            n += std::abs(p[0] - colour.r) <= tolerance && std::abs(p[1] - colour.g) <= tolerance && std::abs(p[2] - colour.b) <= tolerance;
        }
    return n;
}

// Pictures A and B may alternate without restarting the second, as both stay in seen. A third one,
// C, leaves only C in the list and starts the second again. An empty picture never settles, and
// m_last ends up as the last picture that could be taken, even when time runs out.
bool WindowedProgram::settled(std::chrono::milliseconds timeout)
{
    std::vector<std::string> seen;
    auto since = std::chrono::steady_clock::now();
    return wait_until(
        [&] {
            std::string now = picture();
            const auto at = std::chrono::steady_clock::now();
            if (now.empty())
                return false;
            m_last = now;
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

bool WindowedProgram::changed_and_settled(const std::string& before, const std::string& step)
{
    // An ended program gives an empty picture, which differs from before, but settled() then
    // fails, so the step does not pass.
    const bool shown = wait_until([&] { return picture() != before; }, 30s) && settled();
    keep_shot(step);
    return shown;
}

bool WindowedProgram::tap(int x, int y)
{
    // Copied before the click, because settled() overwrites m_last.
    const std::string before = m_last;
    click(x, y);
    return changed_and_settled(before, "tap");
}

// A device point in the middle of its zoomed pixel, as xdotool's move.
std::string WindowedProgram::at(int x, int y) const
{
    // With zoom 3 the device point 10 covers window pixels 30 to 32, and 10 * 3 + 1 = 31 is the
    // middle one.
    return "mousemove --sync --window " + m_window + " " + std::to_string(x * m_zoom + m_zoom / 2) + " " + std::to_string(y * m_zoom + m_zoom / 2);
}

void WindowedProgram::click(int x, int y)
{
    if (running())
        xdotool(at(x, y) + " click 1");
}

void WindowedProgram::move_to(int x, int y)
{
    if (running())
        xdotool(at(x, y));
}

void WindowedProgram::mouse_down(int x, int y)
{
    if (running())
        xdotool(at(x, y) + " mousedown 1");
}

void WindowedProgram::mouse_up()
{
    if (running())
        xdotool("mouseup 1");
}

void WindowedProgram::key(const std::string& key)
{
    if (running())
        xdotool("key --clearmodifiers " + key);
}

int WindowedProgram::xdotool(const std::string& arguments) { return testkit::xdotool(arguments); }

bool WindowedProgram::press(const std::string& key)
{
    if (!running())
        return false;
    const std::string before = m_last;
    this->key(key);
    return changed_and_settled(before, key);
}

bool WindowedProgram::type(const std::string& text)
{
    // A character at a time, each once the window shows the last and rests. A
    // capital's Shift is held until then: the layer reads it when the program
    // takes the key, which a loaded machine may do after a quick release.
    for (char c : text) {
        const std::string before = picture();
        const bool capital = c >= 'A' && c <= 'Z';
        // The key is sent as the small letter, and the held Shift makes it a capital.
        if (capital)
            xdotool("keydown Shift_L key " + std::string(1, static_cast<char>(c - 'A' + 'a')));
        else
            xdotool("type " + quoted(std::string(1, c)));
        const bool shown = wait_until([&] { return picture() != before; }, 30s) && settled();
        // Let go before the result is looked at, so that a failed character does not leave Shift
        // down on the display for later input.
        if (capital)
            xdotool("keyup Shift_L");
        if (!shown)
            return false;
    }
    keep_shot("type");
    return true;
}

void WindowedProgram::save_picture(const std::string& path) const
{
    if (!m_window.empty() && running())
        shell("import -window " + m_window + " " + quoted(path));
}

void WindowedProgram::keep_shot(const std::string& step)
{
    // Pictures are numbered in the order of the steps, starting with 1-start.png, and the count
    // moves only while the folder is set.
    if (const char* folder = std::getenv("SV_XVFB_SHOTS"))
        save_picture(std::string(folder) + "/" + std::to_string(++m_shots) + "-" + step + ".png");
}

void WindowedTest::SetUp()
{
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under run-under-xvfb.sh";
    ASSERT_TRUE(std::getenv("HANDHELD_DEVICE_DIR")) << "run by the test kit's main";
}

void WindowedTest::TearDown()
{
    // Runs while the program object still exists: its destructor kills the process and deletes the
    // output file.
    if (!HasFailure() || !program)
        return;
    if (program->running()) {
        const std::string path = (std::filesystem::temp_directory_path() / ("xvfb-failure-" + std::to_string(getpid()) + ".png")).string();
        program->save_picture(path);
        std::error_code error;
        if (std::filesystem::exists(path, error))
            std::printf("the window at the failure: %s\n", path.c_str());
    }
    std::printf("the program's output:\n%s\n", program->output().c_str());
}

::testing::AssertionResult WindowedTest::start(const std::string& path, std::vector<std::string> environment, int zoom)
{
    for (const char* given : { "HANDHELD_AUDIO=virtual", "HANDHELD_LAUNCH=record" }) {
        const std::string name = std::string(given).substr(0, std::string(given).find('=') + 1);
        // A value given by the test wins over the default of the same name.
        if (std::none_of(environment.begin(), environment.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }))
            environment.push_back(given);
    }
    // On a second start the new program is launched before the assignment destroys the old one, so
    // both run for a moment.
    program = std::make_unique<WindowedProgram>(path, environment, zoom);
    if (!program->show())
        return ::testing::AssertionFailure() << path << " shows no settled window: " << program->failure();
    return ::testing::AssertionSuccess();
}

}
