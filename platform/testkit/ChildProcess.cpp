/*
 * Starts the running test binary again for the current test and follows that child until its exit
 * status is collected. The constructor builds the arguments and environment and spawns; both waits
 * poll through finished(), which stores the status. Once m_reaped is set the pid is not waited on
 * or killed again, because the system may give the number to another process.
 */
#include "platform/testkit/ChildProcess.h"

#include "platform/testkit/ui.h"
#include "platform/user/messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testkit {

namespace {

std::string own_executable()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    buffer[n] = 0;
    return buffer;
}

}

ChildProcess::ChildProcess(const std::string& role)
    : ChildProcess(role, Options {})
{
}

ChildProcess::ChildProcess(const std::string& role, Options options)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return;
    // A prefix comes first, so its program becomes argv[0] and receives the test binary as an
    // argument.
    std::vector<std::string> args = options.prefix;
    args.push_back(own_executable());
    args.push_back(std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Inherited values are dropped so that the role set below is not shadowed and a child with
        // share_device off does not inherit the sharing flag.
        if (entry.rfind("SV_CHILD_ROLE=", 0) == 0 || entry.rfind("SV_SHARED_DEVICE=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("SV_CHILD_ROLE=" + role);
    if (options.share_device)
        env.push_back("SV_SHARED_DEVICE=1");
    env.insert(env.end(), options.environment.begin(), options.environment.end());
    // These pointers borrow the strings' storage, so args and env must not change from here until
    // the spawn.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0)
        m_pid = pid;
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool ChildProcess::finished()
{
    // With no child there is nothing to wait for, and wait() returns the initial -1 at once.
    if (m_pid <= 0 || m_reaped)
        return true;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_reaped = true;
        // An exit with code 3 gives 3; an end by signal gives -1.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    return false;
}

int ChildProcess::wait(int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!finished()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_status;
}

int ChildProcess::wait_pumping(int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!finished() && std::chrono::steady_clock::now() < deadline) {
        pump();
        // The child's exit is not an input event, so the 10 ms limit brings the loop back to
        // finished().
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // Handles messages that arrived between the last pump and the child's end.
    pump();
    return wait(0);
}

std::string ChildProcess::role()
{
    const char* r = std::getenv("SV_CHILD_ROLE");
    return r ? r : "";
}

}
