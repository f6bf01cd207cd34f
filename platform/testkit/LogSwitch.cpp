/*
 * Sets and deletes values under the program's registry key, and reads the log, a UTF-16 file at
 * the program's path with .txt added.
 */
#include "platform/testkit/LogSwitch.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/HostFiles.h"

namespace testkit {

bool set_program_dword(const char16_t* name, DWORD value)
{
    HKEY key = nullptr;
    // Opens the key if it exists and creates it otherwise, so a first call needs no preparation.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\ZORV", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool set_log_switch(DWORD value)
{
    const std::u16string& program = host::program_path();
    std::u16string folder = program.substr(0, program.rfind(u'\\'));
    // CreateDirectoryW makes one level at a time: for \a\b\c the loop makes \a and \a\b, and the
    // call after it the last. Starting at 1 skips the leading backslash.
    for (size_t at = folder.find(u'\\', 1); at != std::u16string::npos; at = folder.find(u'\\', at + 1))
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    return set_program_dword(u"Log", value);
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
    // A missing file reads as empty, and substr(2) would throw on fewer than two bytes.
    return bytes.size() < 2 ? std::u16string() : from_utf16le(bytes.substr(2));
}

}
