// Test main: every test process gets a fresh, empty device folder of its own.
#include "platform/host/DeviceProfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";

    std::string base = std::filesystem::temp_directory_path().string() + "/sv-device-XXXXXX";
    std::string root;
    if (char* made = mkdtemp(base.data()))
        root = made;
    if (root.empty())
        return 2;
    setenv("HANDHELD_DEVICE_DIR", root.c_str(), 1);
    // Documents, pages and programs are only recorded, never started, in tests.
    setenv("HANDHELD_LAUNCH", "record", 1);
    host::set_device_root(root);
    host::set_program_name(u"Tests");

    int rc = RUN_ALL_TESTS();

    if (!std::getenv("SV_KEEP_DEVICE")) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    return rc;
}
