// What the viewer's tests share: a fresh program folder with g_weatherData set
// up on it, and files of the tests' data folder put into it.
#pragma once

#include "weather/WeatherData.h"

#include <gtest/gtest.h>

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
