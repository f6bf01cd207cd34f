/*
 * Keeps the weather service's host in one registry string and builds the service's URLs from it.
 * ServiceUrl reads the setting anew on each call, so a change shows in the next address built. The
 * same character test stands on both sides: SetServiceHost stores nothing it refuses, and a
 * refused value found in the registry gives way to the default.
 */
#include "weather/ServiceHost.h"

#include "platform/core/errors.h"
#include "platform/core/registry.h"

namespace {

const char16_t* const k_key = u"Software\\Nubaro";
const char16_t* const k_value = u"ServiceHost";

// Nothing that could end the host part of an address early or change it.
bool IsPlainHost(const CString& host)
{
    if (host.IsEmpty() || host.GetLength() > 255)
        return false;
    for (WCHAR c : host.str()) {
        bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u':';
        if (!ok)
            return false;
    }
    return true;
}

}

CString GetServiceHost()
{
    HKEY key = nullptr;
    CString host(k_defaultServiceHost);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, k_key, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return host;
    WCHAR buffer[256] = {};
    // One WCHAR less than the buffer is offered, so the zeroed last element still ends the text
    // when the stored value has no terminator.
    DWORD type = 0, size = sizeof buffer - sizeof(WCHAR);
    if (RegQueryValueExW(key, k_value, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) == ERROR_SUCCESS && type == REG_SZ) {
        CString set(buffer);
        if (IsPlainHost(set))
            host = set;
    }
    RegCloseKey(key);
    return host;
}

bool SetServiceHost(const CString& host)
{
    if (!IsPlainHost(host))
        return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, k_key, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExW(key, k_value, 0, REG_SZ, reinterpret_cast<const BYTE*>(host.GetString()),
        static_cast<DWORD>((host.GetLength() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

CString ServiceUrl(const CString& path) { return u"http://" + GetServiceHost() + path; }
