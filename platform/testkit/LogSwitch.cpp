#include "platform/testkit/LogSwitch.h"

#include "platform/core/errors.h"
#include "platform/core/registry.h"

namespace testkit {

bool set_program_dword(const char16_t* name, DWORD value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\ZORV", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool set_log_switch(DWORD value) { return set_program_dword(u"Log", value); }

}
