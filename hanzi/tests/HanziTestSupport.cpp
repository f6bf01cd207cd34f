/*
 * Gives each test a clean start: databases closed, the program folder emptied, options and failed
 * saves cleared, and data errors collected in messages() in place of the usual handler.
 * SetUpTestSuite finds the program folder first, since the file helpers build their paths on it.
 * Put, Get and Exists then work on that folder, while GeneratedFile points to the build's data.
 */
#include "hanzi/tests/HanziTestSupport.h"

#include "hanzi/CharDatabase.h"
#include "hanzi/DataFiles.h"
#include "hanzi/MainWindow.h"
#include "hanzi/OptionSlots.h"

#include "controls/Library.h"
#include "controls/ProgramFiles.h"

#include "platform/core/files.h"
#include "platform/core/modules.h"
#include "platform/testkit/ChildProcess.h"
#include "platform/testkit/HostFiles.h"

#include <filesystem>


namespace htest {

namespace fs = std::filesystem;

HWND& main_window_for_tests() { return MainWindowHandle(); }

std::vector<std::u16string>& messages()
{
    static std::vector<std::u16string> m;
    return m;
}

std::string le32(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        PutLe32(out, v);
    return out;
}

void HanziTest::SetUpTestSuite()
{
    InitProgramFolder();
}

void HanziTest::SetUp()
{
    testkit::UiTest::SetUp();
    // Comes before the folder is emptied, so that no data file of an earlier test is still held
    // open.
    CloseCharDatabase();
    // A child process of the test is a later run on the folder its parent left.
    if (testkit::ChildProcess::role().empty()) {
        fs::path folder = platform::host_path(GetProgramFolder());
        // Takes the error code so that a failed removal doesn't throw.
        std::error_code e;
        fs::remove_all(folder, e);
        fs::create_directories(folder);
    }
    // These tables live as long as the process, so an earlier test's values would otherwise carry
    // over.
    ClearOptionTable();
    ClearFailedSaves();
    messages().clear();
    SetDataErrorHandler([](const WCHAR* text) { messages().emplace_back(text); });
}

void HanziTest::TearDown()
{
    testkit::UiTest::TearDown();
    CloseCharDatabase();
}

std::string HanziTest::HostFile(const std::string& name)
{
    return platform::host_path(GetProgramFolder()) + "/" + name;
}

void HanziTest::Put(const std::string& name, const std::string& bytes)
{
    testkit::write_host_file(HostFile(name), bytes);
}

std::string HanziTest::Get(const std::string& name)
{
    return testkit::read_host_file(HostFile(name));
}

bool HanziTest::Exists(const std::string& name)
{
    return fs::exists(HostFile(name));
}

std::string HanziTest::GeneratedFile(const std::string& name)
{
    return std::string(SV_HANZI_DATA_DIR) + "/" + name;
}

void HanziTest::InstallData()
{
    for (const char* name : { "chars.dat", "rref.dat", "clist.dat" })
        Put(name, testkit::read_host_file(GeneratedFile(name)));
}

}
