/*
 * Runs a Python server script as a child process for the lifetime of the object. The constructor
 * makes a temporary root folder, puts its path where an argument asks for it, spawns the script
 * and reads the port from its output. url() builds on that port, while put_file() and received()
 * work on files under the root. If a step fails, the port stays 0 and running() is false.
 */
#include "platform/testkit/LoopbackServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testkit {

namespace {

// Starts the program with its standard output on a pipe, whose reading end comes back in stdout_fd.
pid_t spawn_with_output(const std::vector<std::string>& argv, int& stdout_fd)
{
    stdout_fd = -1;
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end in a null pointer; the others borrow from argv, which outlives
    // the call.
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept this writing end open, a child that died would not give end of file to
    // the reader.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    stdout_fd = out[0];
    return pid;
}

}

LoopbackServer::LoopbackServer()
    : LoopbackServer(std::string(SV_TESTKIT_DIR) + "/loopback_server.py", { "{root}" })
{
}

LoopbackServer::LoopbackServer(const std::string& script, const std::vector<std::string>& args)
{
    std::string base = (std::filesystem::temp_directory_path() / "sv-http-XXXXXX").string();
    if (!mkdtemp(base.data()))
        return;
    m_root = base;
    std::vector<std::string> argv { "python3", script };
    for (const auto& a : args)
        argv.push_back(a == "{root}" ? m_root.string() : a);
    int out;
    m_pid = spawn_with_output(argv, out);
    if (m_pid < 0)
        return;
    // The first line is the port; reading it also waits until the server listens.
    std::string line;
    char c;
    while (read(out, &c, 1) == 1 && c != '\n')
        line += c;
    // From here on nothing reads the script's standard output, so a script that prints more meets
    // a closed pipe.
    close(out);
    // A child that exits without printing leaves the line empty, which atoi turns into 0.
    m_port = std::atoi(line.c_str());
}

LoopbackServer::~LoopbackServer()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status;
        // Reaps the child, and makes sure it has ended before its folder is removed.
        waitpid(m_pid, &status, 0);
    }
    if (!m_root.empty() && !std::getenv("SV_KEEP_DEVICE")) {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
}

std::string LoopbackServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

void LoopbackServer::put_file(const std::string& name, std::string_view bytes) const
{
    std::ofstream(m_root / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string LoopbackServer::received(int connection) const
{
    std::ifstream in(m_root / "received" / std::to_string(connection), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}
