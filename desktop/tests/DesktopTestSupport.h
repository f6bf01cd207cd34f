// The installer's tests: the host services, the library's files in the
// program folder, a connected device of the test's own, and the messages the
// installer shows, read through its seam.
#pragma once

#include "platform/testkit/HostFiles.h"
#include "platform/testkit/UiTest.h"

#include <memory>
#include <string>
#include <vector>

namespace dtest {

// Every text the installer showed since the test began.
std::vector<std::u16string>& messages();

class DesktopTest : public testkit::UiTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Host path of a file on the connected device.
    std::string device_file(const std::string& relative) const { return m_device->path() + "/" + relative; }
    // Host path of a desktop (device path) file.
    static std::string desktop_file(const std::u16string& device_path);
    // Puts the bytes at a desktop path (its folders made).
    static void put_desktop_file(const std::u16string& device_path, const std::string& bytes);

    std::unique_ptr<testkit::HostTempFolder> m_device;
};

// The dictionary folder on the connected device.
inline constexpr const char* kDictionaryFolder = "program files/morvane's chinese dictionary";

}
