#include "platform/testkit/WindowedProgram.h"

#include "platform/testkit/HostFiles.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testkit {

namespace {

using namespace std::chrono_literals;

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string shell(const std::string& command) { return run_program("(" + command + ") 2>&1", "", nullptr); }

}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

WindowedProgram::WindowedProgram(const std::string& path, const std::vector<std::string>& environment, int zoom)
    : m_zoom(zoom)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(environment.begin(), environment.end(), [&](const std::string& given) { return given.rfind(name, 0) == 0; }))
            env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    env.push_back("HANDHELD_HOST=window");
    env.push_back("HANDHELD_ZOOM=" + std::to_string(zoom));
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = path;
    char* argv[] = { arg0.data(), nullptr };
    if (posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        m_pid = -1;
}

WindowedProgram::~WindowedProgram()
{
    if (running()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool WindowedProgram::running() const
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

int WindowedProgram::wait(std::chrono::milliseconds timeout)
{
    wait_until([&] { return !running(); }, timeout);
    return m_done ? m_status : -1;
}

bool WindowedProgram::show(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        return false;
    wait_until(
        [&] {
            m_window = shell("xdotool search --pid " + std::to_string(m_pid) + " | head -1");
            while (!m_window.empty() && (m_window.back() == '\n' || m_window.back() == '\r'))
                m_window.pop_back();
            return !m_window.empty() || !running();
        },
        timeout);
    if (m_window.empty())
        return false;
    shell("xdotool windowfocus --sync " + m_window);
    // A window that has not shown its first frame yet is all black.
    if (!wait_until([&] { return picture().find_first_not_of('\0') != std::string::npos; }, 30s))
        return false;
    const bool ok = settled();
    keep_shot("start");
    return ok;
}

std::string WindowedProgram::picture() const
{
    // The display tools may wait for a window that has gone.
    if (m_window.empty() || !running())
        return {};
    return shell("import -window " + m_window + " -depth 8 rgb:-");
}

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
    const bool shown = wait_until([&] { return picture() != before; }, 10s) && settled();
    keep_shot(step);
    return shown;
}

bool WindowedProgram::tap(int x, int y)
{
    const std::string before = m_last;
    click(x, y);
    return changed_and_settled(before, "tap");
}

void WindowedProgram::click(int x, int y)
{
    if (!running())
        return;
    shell("xdotool mousemove --sync --window " + m_window + " " + std::to_string(x * m_zoom + m_zoom / 2) + " "
        + std::to_string(y * m_zoom + m_zoom / 2) + " click 1");
}

bool WindowedProgram::press(const std::string& key)
{
    if (!running())
        return false;
    const std::string before = m_last;
    shell("xdotool key --clearmodifiers " + key);
    return changed_and_settled(before, key);
}

bool WindowedProgram::type(const std::string& text)
{
    const std::string before = m_last;
    shell("xdotool type --delay 50 " + quoted(text));
    return changed_and_settled(before, "type");
}

void WindowedProgram::save_picture(const std::string& path) const
{
    if (!m_window.empty() && running())
        shell("import -window " + m_window + " " + quoted(path));
}

void WindowedProgram::keep_shot(const std::string& step)
{
    if (const char* folder = std::getenv("SV_XVFB_SHOTS"))
        save_picture(std::string(folder) + "/" + std::to_string(++m_shots) + "-" + step + ".png");
}

}
