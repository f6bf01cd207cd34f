/*
 * Prepares the folder, the dialogs and the service that the viewer's tests run against. The
 * fixture initialises g_weatherData before and after each test. WhileUp and DialogScript share one
 * dialog observer: each installs its own and puts the previous one back when destroyed, so nested
 * ones must go in reverse order of creation. Service likewise redirects the service host, but its
 * destructor sets the default, not the host that was there before.
 */
#include "WeatherTestSupport.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/ole/TinyXmlFile.h"
#include "platform/testkit/HostFiles.h"
#include "platform/user/controls/dialogs.h"
#include "weather/ProgramFolder.h"

#include "weather/ServiceHost.h"

#include <filesystem>
#include <fstream>

void WeatherTest::SetUp()
{
    m_folder = GetProgramFolder();
    std::error_code ec;
    std::filesystem::remove_all(HostPath(m_folder), ec);
    // Without an error code this call throws, so a folder that cannot be made fails the test here;
    // errors of the removal above are ignored.
    std::filesystem::create_directories(HostPath(m_folder));
    g_weatherData.Init();
}

void WeatherTest::TearDown()
{
    g_weatherData.Init();
    std::error_code ec;
    std::filesystem::remove_all(HostPath(m_folder), ec);
}

std::string WeatherTest::DataFile(const std::string& name)
{
    return testkit::read_host_file(std::string(SV_WEATHER_TESTS_DIR) + "/data/" + name);
}

void WeatherTest::PutFile(const CString& device_path, const std::string& bytes)
{
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(platform::write_file_atomically(device_path.str(), bytes)) << HostPath(device_path);
}

std::string WeatherTest::GetFile(const CString& device_path)
{
    std::string bytes;
    platform::read_device_file(device_path.str(), bytes);
    return bytes;
}

bool WeatherTest::Exists(const CString& device_path) { return GetFileAttributesW(device_path) != INVALID_FILE_ATTRIBUTES; }

std::string WeatherTest::HostPath(const CString& device_path) { return platform::host_path(device_path.str()); }

std::string WeatherTest::XPath(const CString& device_path, const std::string& expression, int* code)
{
    // The expression stands in single quotes for the shell, so string literals inside it need
    // double quotes. Error output is merged into the result.
    std::string out = testkit::run_program("xmllint --xpath '" + expression + "' '" + HostPath(device_path) + "' 2>&1", "", code);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

WhileUp::WhileUp(std::function<void(HWND)> f)
{
    m_previous = platform::set_dialog_observer([f](HWND dialog) { f(dialog); });
}

WhileUp::~WhileUp() { platform::set_dialog_observer(m_previous); }

DialogScript::DialogScript()
{
    // The observer holds this object's address, so the script must stay where it was built until
    // its destructor has run.
    m_previous = platform::set_dialog_observer([this](HWND dialog) {
        std::u16string title = WindowText(dialog).str();
        m_seen.push_back(title);
        if (m_steps.empty()) {
            ADD_FAILURE() << "no step for the dialog \"" << platform::to_host_utf8(title) << "\"";
            return;
        }
        // The step leaves the queue before it runs: its function may open a nested dialog, which
        // comes back into this observer and must find the following step in front.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        if (!step.title.empty()) {
            EXPECT_EQ(platform::to_host_utf8(title), platform::to_host_utf8(step.title));
        }
        if (step.f)
            step.f(dialog);
    });
}

DialogScript::~DialogScript()
{
    platform::set_dialog_observer(m_previous);
    EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " dialog steps left, next for \""
                                 << (m_steps.empty() ? "" : platform::to_host_utf8(m_steps.front().title)) << "\"";
}

DialogScript& DialogScript::then(std::u16string title, std::function<void(HWND)> step)
{
    m_steps.push_back({ std::move(title), std::move(step) });
    return *this;
}

CString ItemText(HWND dialog, int id)
{
    WCHAR buffer[2048] = {};
    // Text beyond 2047 characters is cut off.
    GetDlgItemTextW(dialog, id, buffer, 2048);
    return CString(buffer);
}

CString WindowText(HWND window)
{
    WCHAR buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return CString(buffer);
}

// The message is sent, not posted, so a click that opens a modal dialog returns only after that
// dialog has closed.
void Click(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }

Service::Service()
    : m_server(std::string(SV_SOURCE_DIR) + "/tools/weather-service/fixture_server.py", { "--state", "{root}" })
{
    SetServiceHost(CString(platform::from_host_utf8("127.0.0.1:" + std::to_string(m_server.port()))));
}

Service::~Service() { SetServiceHost(k_defaultServiceHost); }

void Service::set_mode(const std::string& mode) const { testkit::write_host_file((m_server.root() / "mode").string(), mode); }

std::vector<std::string> Service::request_lines() const
{
    // A log that does not exist yet gives no lines, so requests() is then 0.
    std::ifstream in(m_server.root() / "requests.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Service::response(int n) const
{
    return testkit::read_host_file((m_server.root() / "responses" / std::to_string(n)).string());
}
