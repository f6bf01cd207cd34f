#include "platform/testkit/DeviceState.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/HostFiles.h"

#include <csignal>
#include <filesystem>

#include <sys/resource.h>

namespace testkit {

void reset_registry()
{
    std::error_code ec;
    std::filesystem::remove(platform::host_path(u"\\Windows\\registry.dat"), ec);
    platform::reload_registry();
}

void with_file_size_limit(std::uint64_t max_bytes, const std::function<void()>& body)
{
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit {};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit limit = old_limit;
    limit.rlim_cur = max_bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    body();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
}

void set_log_switch(DWORD value)
{
    const std::u16string& program = host::program_path();
    std::u16string folder = program.substr(0, program.rfind(u'\\'));
    for (size_t at = folder.find(u'\\', 1); at != std::u16string::npos; at = folder.find(u'\\', at + 1))
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\ZORV", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, u"Log", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void delete_log_switch()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ZORV", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, u"Log");
        RegCloseKey(key);
    }
}

std::u16string log_text()
{
    std::string bytes = read_host_file(platform::host_path(host::program_path() + u".txt"));
    return bytes.size() < 2 ? std::u16string() : from_utf16le(bytes.substr(2));
}

}
