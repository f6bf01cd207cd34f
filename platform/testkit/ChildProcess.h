// A second process for tests that need two: this test binary started again to
// run only the current test, told its part by SV_CHILD_ROLE. By default it
// shares this process's device folder, as a second start of a program on the
// same device would.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace testkit {

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> environment;  // "NAME=value" added for the child
        std::vector<std::string> prefix;       // a program and arguments run in front (e.g. setpriv ...)
        bool share_device { true };
    };

    explicit ChildProcess(const std::string& role);
    ChildProcess(const std::string& role, Options options);
    // Ends a child still running (it was started here) and collects it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // Non-blocking: has it ended?
    bool finished();
    // Waits up to timeout_ms of real time; the exit code, or -1 when it did not end or was killed.
    int wait(int timeout_ms = 30000);
    // The same, running the calling thread's message loop meanwhile (the child may send to its windows).
    int wait_pumping(int timeout_ms = 30000);

    // This process's role, empty in the test's own process.
    static std::string role();

private:
    pid_t m_pid { -1 };
    bool m_reaped { false };
    int m_status { -1 };
};

}
