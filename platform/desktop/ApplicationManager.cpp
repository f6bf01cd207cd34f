#include "platform/desktop/ApplicationManager.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/core/wtext.h"
#include "platform/desktop/Connection.h"
#include "platform/shell/launch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::desktop {

namespace {

namespace fs = std::filesystem;

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return std::string();
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// A program folder's name: one plain name, nothing that leads elsewhere. A NUL
// would end the name the file system sees, so that "\0x" named the folder of
// the description itself and its copy went on for ever.
bool plain_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

}

void register_application_manager()
{
    // The layer starts the manager by its argument vector, from the build's
    // program unless HANDHELD_APPMGR names another.
    const char* program = std::getenv("HANDHELD_APPMGR");
    std::string host = program && *program ? program : SV_APPMGR_EXECUTABLE;
    register_program(kApplicationManagerPath, { host });
}

bool install_application_manager()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApplicationManagerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    std::u16string value = kApplicationManagerPath;
    LONG r = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
        static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

int run_application_manager(const std::vector<std::u16string>& arguments, std::vector<std::string>& report)
{
    if (arguments.size() != 1) {
        report.push_back("usage: CEAPPMGR <installation description>");
        return 2;
    }
    std::u16string description = arguments[0];
    if (description.size() >= 2 && description.front() == u'"' && description.back() == u'"')
        description = description.substr(1, description.size() - 2);
    std::string ini = host_path(description);
    std::ifstream in(ini);
    if (ini.empty() || !in) {
        report.push_back("cannot read the installation description " + to_host_utf8(description));
        return 1;
    }
    std::vector<std::string> programs;
    bool in_programs = false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            in_programs = line == "[Programs]";
            continue;
        }
        if (!in_programs)
            continue;
        if (!plain_name(line)) {
            report.push_back("line " + std::to_string(number) + ": not a program folder name: " + line);
            return 1;
        }
        programs.push_back(line);
    }
    if (programs.empty()) {
        report.push_back("the installation description names no program");
        return 1;
    }
    fs::path from = fs::path(ini).parent_path();
    fs::path device = connected_device_root();
    std::string existing = host_path_on(device.string(), u"Program Files");
    fs::path to = existing.empty() ? device / "Program Files" : fs::path(existing);
    std::error_code e;
    fs::create_directories(to, e);
    int failed = 0;
    for (const auto& name : programs) {
        fs::path source = from / name;
        if (!fs::is_directory(source, e) || fs::is_symlink(source, e)) {
            report.push_back(name + ": no such program folder beside the description");
            ++failed;
            continue;
        }
        fs::path target = to / name;
        fs::remove_all(target.string() + ".new", e);
        fs::copy(source, target.string() + ".new", fs::copy_options::recursive, e);
        if (!e) {
            fs::remove_all(target, e);
            fs::rename(target.string() + ".new", target, e);
        }
        if (e) {
            report.push_back(name + ": " + e.message());
            ++failed;
            continue;
        }
        report.push_back("installed " + name + " in \\Program Files\\" + name);
    }
    return failed ? 1 : 0;
}

}
