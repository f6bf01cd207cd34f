#include "desktop/SetupLauncher.h"

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/registry.h"
#include "platform/desktop/ApplicationManager.h"
#include "platform/shell/launch.h"
#include "platform/user/MessageBox.h"

#include <vector>

namespace {

// The manager's path: a string value whose bytes end in its NUL, as the
// program file's path; anything else means it is not installed right.
bool ReadManagerPath(std::u16string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, platform::desktop::kApplicationManagerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    WCHAR value[MAX_PATH] {};
    DWORD type = 0;
    DWORD size = sizeof(value);
    LONG r = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ || size < 2 * sizeof(WCHAR) || size % sizeof(WCHAR) != 0)
        return false;
    size_t units = size / sizeof(WCHAR);
    if (value[units - 1] != 0)
        return false;
    path.assign(value, units - 1);
    return path.find(u'\0') == std::u16string::npos;
}

}

int RunSetupLauncher(const std::u16string& command_line)
{
    std::u16string manager;
    if (!ReadManagerPath(manager)) {
        MessageBoxW(nullptr, kNoActiveSyncText, u"Installation", MB_ICONERROR);
        return 0;
    }
    // The description lies beside the launcher, wherever it was started from.
    std::u16string argument = command_line;
    if (argument.empty()) {
        WCHAR own[MAX_PATH];
        DWORD n = GetModuleFileNameW(nullptr, own, MAX_PATH);
        std::u16string exe(own, n);
        size_t cut = exe.find_last_of(u"\\/");
        argument = (cut == std::u16string::npos ? std::u16string() : exe.substr(0, cut)) + u"\\install.ini";
    }
    platform::LaunchRequest request;
    request.file = manager;
    request.arguments = { argument };
    request.program_only = true;
    // A value that names no program (a document, say) is no manager either.
    // Any other failed start is silent, as the launcher has no window to say it in.
    if (!platform::launch(std::move(request)) && GetLastError() == ERROR_BAD_EXE_FORMAT)
        MessageBoxW(nullptr, kNoActiveSyncText, u"Installation", MB_ICONERROR);
    return 0;
}
