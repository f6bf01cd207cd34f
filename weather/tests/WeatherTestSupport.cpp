#include "WeatherTestSupport.h"

#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/ole/TinyXmlFile.h"
#include "platform/testkit/HostFiles.h"
#include "weather/ProgramFolder.h"

#include <filesystem>

void WeatherTest::SetUp()
{
    m_folder = GetProgramFolder();
    std::error_code ec;
    std::filesystem::remove_all(HostPath(m_folder), ec);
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
    std::string out = testkit::run_program("xmllint --xpath '" + expression + "' '" + HostPath(device_path) + "' 2>&1", "", code);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}
