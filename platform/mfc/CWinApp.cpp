/*
 * Keeps the program's application object, runs its message loop and stores its profile values in
 * the registry. The constructor records the object in g_app, where AfxWinMain finds it, so it must
 * exist before AfxWinMain is called. Run offers each message to PreTranslateMessage before
 * dispatching it. The profile methods build their path with section_key and open and close the key
 * within each call.
 */
#include "platform/mfc/CWinApp.h"

#include "platform/core/errors.h"
#include "platform/core/modules.h"
#include "platform/core/registry.h"
#include "platform/core/wtext.h"

namespace {

// The object constructed last is the one kept; the destructor clears the pointer only if it still
// refers to that object.
CWinApp* g_app = nullptr;

// For key K, application A and section S this gives Software\K\A\S; a null or empty section stops
// at Software\K\A.
CString section_key(const CWinApp& app, LPCWSTR section)
{
    CString key = u"Software\\" + app.m_strRegistryKey + u"\\" + app.m_strAppName;
    if (section && *section)
        key += CString(u"\\") + section;
    return key;
}

}

CWinApp::CWinApp(LPCWSTR app_name)
    : m_strAppName(app_name)
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }
HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleW(nullptr); }
HINSTANCE AfxGetResourceHandle() { return GetModuleHandleW(nullptr); }

BOOL AfxPreTranslateMessage(MSG* msg)
{
    // Only windows with an attached object are asked, from the target upwards, and the first to
    // return true ends the walk. A message without a window skips the loop.
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
    }
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) { return AfxPreTranslateMessage(msg); }

int CWinApp::Run()
{
    MSG msg {};
    // GetMessageW gives 0 for WM_QUIT and -1 on an error, and both end the loop. After WM_QUIT,
    // wParam holds the exit code.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (PreTranslateMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    ExitInstance();
    return static_cast<int>(msg.wParam);
}

void CWinApp::SetRegistryKey(LPCWSTR key) { m_strRegistryKey = key; }

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int default_value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, section_key(*this, section), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return static_cast<UINT>(default_value);
    DWORD value = 0, type = 0, size = sizeof value;
    LONG rc = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    // A value of another type gives the default, as does one larger than four bytes, because the
    // query then fails.
    return rc == ERROR_SUCCESS && type == REG_DWORD ? value : static_cast<UINT>(default_value);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, section_key(*this, section), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    DWORD v = static_cast<DWORD>(value);
    LONG rc = RegSetValueExW(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR default_value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, section_key(*this, section), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return CString(default_value);
    DWORD type = 0, size = 0;
    CString result(default_value);
    // Passing no buffer makes this first query report only the type and the size in bytes.
    if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        // The extra unit guarantees a closing NUL even if the value was stored without one: 6
        // bytes give 4 units. The text is then cut at the first NUL.
        std::u16string buffer(size / sizeof(WCHAR) + 1, u'\0');
        DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
        if (RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &bytes) == ERROR_SUCCESS) {
            buffer.resize(platform::wlen(buffer.c_str()));
            result = CString(std::move(buffer));
        }
    }
    RegCloseKey(key);
    return result;
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, section_key(*this, section), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    CString v(value);
    // The size is in bytes and includes the closing NUL, so "ab" is written as 6 bytes.
    LONG rc = RegSetValueExW(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.GetString()),
        static_cast<DWORD>((v.GetLength() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    // Set before InitInstance so that an override can already use it.
    app->m_hInstance = instance;
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
