#include "platform/mfc/DataExchange.h"

#include "platform/mfc/CWnd.h"

#include "platform/core/wtext.h"

#include <charconv>

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control)
        m_bFailed = true;
    return control;
}

void DDX_Text(CDataExchange* exchange, int id, CString& value)
{
    HWND control = exchange->PrepareCtrl(id);
    if (!control)
        return;
    if (exchange->m_bSaveAndValidate)
        CWnd::FromHandle(control)->GetWindowText(value);
    else
        ::SetWindowTextW(control, value);
}

void DDX_Text(CDataExchange* exchange, int id, int& value)
{
    HWND control = exchange->PrepareCtrl(id);
    if (!control)
        return;
    if (!exchange->m_bSaveAndValidate) {
        CString text;
        text.Format(u"%d", value);
        ::SetWindowTextW(control, text);
        return;
    }
    CString text;
    CWnd::FromHandle(control)->GetWindowText(text);
    text.Trim();
    std::string narrow = platform::to_host_utf8(text.str());
    int parsed = 0;
    auto r = std::from_chars(narrow.data(), narrow.data() + narrow.size(), parsed);
    if (narrow.empty() || r.ec != std::errc() || r.ptr != narrow.data() + narrow.size()) {
        exchange->m_bFailed = true;
        return;
    }
    value = parsed;
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    if (HWND hwnd = exchange->PrepareCtrl(id))
        control.Attach(hwnd);
}
