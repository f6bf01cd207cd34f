/*
 * Moves values between a dialog's controls and its members, one control per call, in the direction
 * m_bSaveAndValidate gives. Each function first gets its control through PrepareCtrl and leaves
 * the member alone if there is none. A failure sets m_bFailed, which nothing here clears, and
 * later calls still run, so one bad field does not stop the others from being exchanged.
 */
#include "platform/mfc/DataExchange.h"

#include "platform/mfc/CWnd.h"
#include "platform/user/controls/buttons.h"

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
    // The whole trimmed text has to be the number: " 12 " gives 12, while "12a" stops before the
    // end and "99999999999" is out of range, so both fail.
    if (narrow.empty() || r.ec != std::errc() || r.ptr != narrow.data() + narrow.size()) {
        exchange->m_bFailed = true;
        return;
    }
    value = parsed;
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    // An exchange runs many times over a dialog's life; an object that already has a handle is
    // left as it is.
    if (control.m_hWnd)
        return;
    if (HWND hwnd = exchange->PrepareCtrl(id))
        control.Attach(hwnd);
}

void DDX_Check(CDataExchange* exchange, int id, int& value)
{
    HWND control = exchange->PrepareCtrl(id);
    if (!control)
        return;
    if (exchange->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* exchange, int id, int& value)
{
    HWND first = exchange->PrepareCtrl(id);
    if (!first)
        return;
    if (exchange->m_bSaveAndValidate)
        value = -1;
    // The group: from the first button to the next control that starts a group.
    int index = 0;
    // Counts every sibling in z-order, so the third control of the group is index 2. The first
    // button usually carries WS_GROUP itself and is exempt from the stop test.
    for (HWND button = first; button; button = ::GetWindow(button, GW_HWNDNEXT), ++index) {
        if (button != first && (GetWindowLongW(button, GWL_STYLE) & WS_GROUP))
            break;
        if (exchange->m_bSaveAndValidate) {
            if (::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessageW(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}
