// Records the messages that windows receive, so that a test can compare the
// sequence with a table of what the platform sends. Windows are either made
// by the log (its own class, recording then answering by handler or default)
// or hooked through their window procedure long.
#pragma once

#include "platform/core/windef.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testkit {

struct LoggedMessage {
    HWND hwnd { nullptr };
    UINT message { 0 };
    WPARAM wparam { 0 };
    LPARAM lparam { 0 };
};

struct Expected {
    std::string window;
    UINT message { 0 };
    std::optional<WPARAM> wparam {};
    std::optional<LPARAM> lparam {};
};

class MessageLog {
public:
    using Handler = std::function<LRESULT(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)>;

    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // A window of the log's class ("RecordingWindow", double clicks on) named for the tables.
    HWND create(const std::string& name, DWORD style, int x, int y, int width, int height, HWND parent = nullptr,
        DWORD ex_style = 0, LPCWSTR title = u"");
    // Hooks an existing window: each message is recorded, then goes on to its procedure.
    void watch(const std::string& name, HWND hwnd);
    // Runs instead of the default for that message (windows made by the log only); an empty handler ends that.
    void on(UINT message, Handler handler);
    // Messages left out of the record.
    void ignore(std::initializer_list<UINT> messages);
    void clear();

    std::vector<LoggedMessage> messages() const;
    std::string name_of(HWND hwnd) const;
    // The record against the table; on a mismatch both are listed side by side.
    ::testing::AssertionResult matches(const std::vector<Expected>& expected) const;
    std::string describe() const;

    static LRESULT procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT hook(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

private:
    void record(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    std::optional<Handler> handler_for(UINT message) const;

    mutable std::mutex m_lock;
    std::vector<LoggedMessage> m_messages;
    std::map<HWND, std::string> m_names;
    std::map<UINT, Handler> m_handlers;
    std::set<UINT> m_ignored;
    std::vector<HWND> m_windows;
};

}
