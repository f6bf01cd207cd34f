// The class library's application object: one per program, made as a global
// before the program starts. AfxWinMain runs its InitInstance; a program whose
// InitInstance returns FALSE ends then (dialog-based programs run their main
// dialog inside it), otherwise the message loop runs until WM_QUIT.
#pragma once

#include "platform/mfc/CWnd.h"

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCWSTR app_name = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    virtual int Run();
    // Messages of the loop go here first; by default to the target window's PreTranslateMessage and its parents'.
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Profile values then live under HKEY_CURRENT_USER\Software\<key>\<application>\<section>.
    void SetRegistryKey(LPCWSTR key);
    UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int default_value);
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
    CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR default_value = nullptr);
    BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);

    CWnd* m_pMainWnd { nullptr };
    CString m_strAppName;
    CString m_strRegistryKey;
    HINSTANCE m_hInstance { nullptr };
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The program's entry: InitInstance, then Run or the end.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);
// The loop's filtering of one message for its window and the windows above it: true when taken.
BOOL AfxPreTranslateMessage(MSG* msg);
