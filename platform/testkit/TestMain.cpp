// Test main: the layer's libraries put in place as a program's entry puts
// them (drawing, the standard controls, the desktop's side), every test
// process gets a fresh, empty device folder of its own (and a runtime folder
// where its processes meet), and a message box or menu that no test answers
// fails that test instead of waiting.
#include "platform/desktop/install.h"
#include "platform/gdi/install.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/MenuScript.h"
#include "platform/testkit/MessageBoxScript.h"
#include "platform/user/controls/install.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    // A death test's child ends with _exit and cleans nothing up: it works in its parent's folders.
    bool death_test_child = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest_internal_run_death_test", 0) == 0)
            death_test_child = true;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";

    // A child process of a test (testkit::ChildProcess) may work in its parent's device folder.
    const char* shared = std::getenv("SV_SHARED_DEVICE");
    const char* parent_root = std::getenv("HANDHELD_DEVICE_DIR");
    const bool owns_root = !((shared || death_test_child) && parent_root && *parent_root);
    std::string root;
    if (owns_root) {
        std::string base = std::filesystem::temp_directory_path().string() + "/sv-device-XXXXXX";
        if (char* made = mkdtemp(base.data()))
            root = made;
    } else {
        root = parent_root;
    }
    if (root.empty())
        return 2;
    setenv("HANDHELD_DEVICE_DIR", root.c_str(), 1);
    // Sockets and locks of this test process and its children stay apart from
    // other test processes running at the same time.
    std::string runtime;
    if (const char* parent_runtime = std::getenv("HANDHELD_RUNTIME_DIR"); !owns_root && parent_runtime) {
        runtime = parent_runtime;
    } else {
        std::string runtime_base = std::filesystem::temp_directory_path().string() + "/sv-runtime-XXXXXX";
        if (char* made = mkdtemp(runtime_base.data()))
            runtime = made;
    }
    if (runtime.empty())
        return 2;
    setenv("HANDHELD_RUNTIME_DIR", runtime.c_str(), 1);
    // Documents, pages and programs are only recorded, never started, in tests.
    setenv("HANDHELD_LAUNCH", "record", 1);
    host::set_device_root(root);
    host::set_program_name(u"Tests");
    gdi::install();
    platform::controls::install();
    platform::desktop::install();
    testkit::install_default_message_box_answer();
    testkit::install_default_menu_answer();

    int rc = RUN_ALL_TESTS();

    if (owns_root && !std::getenv("SV_KEEP_DEVICE")) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        std::filesystem::remove_all(runtime, ec);
    }
    return rc;
}
