/*
 * Gives the trainer's tests an empty device file tree and records the calls that would reach the
 * main window and the sound layer. The fixture sets the program path, takes the program folder
 * from it and clears the trees, the word files and the log before a test; afterwards it closes the
 * word files before deleting the trees. The free functions below mostly append a line to one
 * shared log, so a test can check which calls came and in what order.
 */
#include "vocab/tests/VocabTestSupport.h"

#include "controls/Host.h"
#include "controls/Library.h"
#include "controls/ProgramFiles.h"
#include "platform/core/files.h"
#include "platform/core/modules.h"
#include "platform/host/DeviceProfile.h"
#include "platform/core/wtext.h"
#include "platform/testkit/HostFiles.h"
#include "vocab/Shell.h"
#include "vocab/WordFile.h"
#include "vocab/WordSound.h"

#include <filesystem>

HINSTANCE GetAppInstance() { return GetModuleHandleW(nullptr); }
// No main window unless a window test makes one: the message boxes then return
// at once, as during start-up.
HWND g_testMainWindow = nullptr;
HWND GetMainWindow() { return g_testMainWindow; }

void VocabTest::SetUp()
{
    host::set_program_path(u"\\Program Files\\Lexiphon\\Lexiphon.exe");
    InitProgramFolder();
    // Tests join file names straight to m_folder, as in m_folder + u"chardat.dat", so it must end
    // in a backslash.
    m_folder = GetProgramFolder();
    std::error_code ec;
    // With an error_code a failed removal does not throw, and a tree that does not exist is no
    // error.
    std::filesystem::remove_all(HostPath(u"\\Program Files"), ec);
    std::filesystem::remove_all(HostPath(u"\\My Documents"), ec);
    std::filesystem::create_directories(HostPath(m_folder));
    ClearWordFiles();
    ClearFailedSaves();
    shell_log().clear();
}

void VocabTest::TearDown()
{
    ClearWordFiles();
    std::error_code ec;
    std::filesystem::remove_all(HostPath(u"\\Program Files"), ec);
    std::filesystem::remove_all(HostPath(u"\\My Documents"), ec);
}

void VocabTest::PutFile(const std::u16string& device_path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(HostPath(device_path)).parent_path());
    // A failed ASSERT leaves only this helper: the test is marked failed but its next line still
    // runs.
    ASSERT_TRUE(platform::write_file_atomically(device_path, bytes)) << HostPath(device_path);
}

std::string VocabTest::GetFile(const std::u16string& device_path)
{
    std::error_code ec;
    // A missing file reads as an empty string, the same as an empty one; Exists tells them apart.
    if (!std::filesystem::exists(HostPath(device_path), ec))
        return {};
    return testkit::read_host_file(HostPath(device_path));
}

bool VocabTest::Exists(const std::u16string& device_path) { return GetFileAttributesW(device_path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string VocabTest::HostPath(const std::u16string& device_path) { return platform::host_path(device_path); }

std::string VocabTest::Python(const std::string& arguments, const std::string& input, int* code)
{
    // The arguments go in unquoted, so callers quote paths themselves. Error output joins the
    // normal output and so shows up in failure messages.
    return testkit::run_program("python3 '" + std::string(SV_TESTS_DIR) + "/vocab_files.py' " + arguments + " 2>&1", input, code);
}

ShellLog& shell_log()
{
    // One log serves the whole process. Its clear() leaves soundMs alone, so a changed value lasts
    // into later tests.
    static ShellLog log;
    return log;
}

void AddWordFileItem(const WCHAR* name, int select)
{
    shell_log().calls.push_back("add " + platform::to_host_utf8(name) + (select ? " selected" : ""));
}
void RemoveWordFileItem(int n) { shell_log().calls.push_back("remove " + std::to_string(n)); }
void RefreshSelectedWordFile() { shell_log().calls.push_back("refresh"); }
void RefreshStatsFromScores() { shell_log().calls.push_back("stats"); }
void ExercisesToDoRefresh() { shell_log().calls.push_back("todo"); }
int g_testAppMode = 1;
int GetAppMode() { return g_testAppMode; }
void RestoreAppMode()
{
    shell_log().calls.push_back("restore mode");
    g_testAppMode = 1;
}

uint32_t MeasureWordSound(const uint8_t* bytes, uint32_t size)
{
    // The bytes are copied with their length, so zero bytes are kept and the caller's buffer may
    // go away afterwards.
    shell_log().lastSound.assign(reinterpret_cast<const char*>(bytes), size);
    shell_log().calls.push_back("measure " + std::to_string(size));
    return shell_log().soundMs;
}
uint32_t PlayWordSoundData(const uint8_t* bytes, uint32_t size)
{
    shell_log().lastSound.assign(reinterpret_cast<const char*>(bytes), size);
    shell_log().calls.push_back("play " + std::to_string(size));
    return shell_log().soundMs;
}
