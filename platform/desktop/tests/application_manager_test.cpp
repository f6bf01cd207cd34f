// The application manager on descriptions of the test's own: the programs
// named are copied to the connected device; a name that is no plain folder
// name is refused before anything is copied.
#include "platform/core/files.h"
#include "platform/desktop/ApplicationManager.h"
#include "platform/desktop/Connection.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ApplicationManager, ANameHoldingANulIsRefusedAndNothingIsCopied)
{
    testkit::HostTempFolder device;
    const std::string before = platform::desktop::connected_device_root();
    platform::desktop::set_connected_device_root(device.path());
    fs::path setup = platform::host_path(u"\\Setup");
    fs::create_directories(setup / "Sarvello");
    testkit::write_host_file((setup / "Sarvello" / "Sarvello.exe").string(), "program");
    const struct {
        std::string description;
        int code;
    } cases[] = {
        { "[Programs]\nSarvello\n", 0 },
        // Once the folder of the description itself, copied into itself without end.
        { std::string("[Programs]\n\0x\n", 14), 1 },
        { std::string("[Programs]\nSar\0vello\n", 21), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::error_code e;
        fs::remove_all(fs::path(device.path()) / "Program Files", e);
        testkit::write_host_file((setup / "install.ini").string(), c.description);
        std::vector<std::string> report;
        EXPECT_EQ(platform::desktop::run_application_manager({ u"\\Setup\\install.ini" }, report), c.code);
        EXPECT_EQ(fs::exists(fs::path(device.path()) / "Program Files" / "Sarvello" / "Sarvello.exe"), c.code == 0);
        if (c.code != 0) {
            ASSERT_FALSE(report.empty());
            EXPECT_NE(report[0].find("not a program folder name"), std::string::npos) << report[0];
        }
    }
    platform::desktop::set_connected_device_root(before);
}

}
