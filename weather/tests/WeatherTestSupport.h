// What the viewer's tests share: a fresh program folder with g_weatherData set
// up on it, and files of the tests' data folder put into it.
#pragma once

#include "platform/testkit/LoopbackServer.h"
#include "weather/WeatherData.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

class WeatherTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of weather/tests/data as it stands on disk.
    static std::string DataFile(const std::string& name);
    // Writes bytes to a device path.
    static void PutFile(const CString& device_path, const std::string& bytes);
    static std::string GetFile(const CString& device_path);
    static bool Exists(const CString& device_path);
    // The host path of a device path, for outside tools.
    static std::string HostPath(const CString& device_path);
    // xmllint --xpath on a device file; exit code in *code.
    static std::string XPath(const CString& device_path, const std::string& expression, int* code = nullptr);

    CString m_folder;
};

// Runs the function once inside the next modal dialog's loop.
class WhileUp {
public:
    explicit WhileUp(std::function<void(HWND)> f);
    ~WhileUp();

private:
    std::function<void(HWND)> m_previous;
};

// Each modal dialog that comes up, nested ones too, takes the next step once
// it is up and idle; a step given by skip() leaves its dialog alone (a
// download ends itself). Steps left over fail the test.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // The dialog's window text must be that title (empty: any).
    DialogScript& then(std::u16string title, std::function<void(HWND)> step);
    DialogScript& skip(std::u16string title = {}) { return then(std::move(title), nullptr); }
    // The titles of the dialogs that came up, in order.
    const std::vector<std::u16string>& seen() const { return m_seen; }

private:
    struct Step {
        std::u16string title;
        std::function<void(HWND)> f;
    };
    std::deque<Step> m_steps;
    std::vector<std::u16string> m_seen;
    std::function<void(HWND)> m_previous;
};

CString ItemText(HWND dialog, int id);
CString WindowText(HWND window);
// A click as the control takes it (BM_CLICK, BN_CLICKED to the dialog).
void Click(HWND dialog, int id);
bool Checked(HWND dialog, int id);
bool Enabled(HWND dialog, int id);

// The fixture service on a free local port, the service host pointed at it
// while it lives.
class Service {
public:
    Service();
    ~Service();
    bool running() const { return m_server.running(); }
    void set_mode(const std::string& mode) const;
    size_t requests() const { return request_lines().size(); }
    std::vector<std::string> request_lines() const;
    std::string response(int n) const;

private:
    testkit::LoopbackServer m_server;
};
