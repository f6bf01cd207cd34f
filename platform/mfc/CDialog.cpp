#include "platform/mfc/CDialog.h"

#include "platform/mfc/CWinApp.h"
#include "platform/user/MessageBox.h"
#include "platform/user/controls/dialogs.h"

#include <mutex>

namespace {

// The dialog's procedure under the window layer's DefDlgProcW: at WM_INITDIALOG
// the object takes the window over, so that every later message goes through
// its maps first and what they leave to DefDlgProcW.
INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM lparam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lparam);
    if (!dialog || !dialog->SubclassWindow(hwnd))
        return FALSE;
    dialog->m_hWndModal = hwnd;
    return dialog->OnInitDialog();
}

}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

INT_PTR CDialog::DoModal()
{
    const DLGTEMPLATE* dialog = platform::find_dialog_resource(nullptr, m_nIDTemplate);
    if (!dialog || m_hWnd)
        return -1;
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!parent && AfxGetApp() && AfxGetApp()->m_pMainWnd && AfxGetApp()->m_pMainWnd != this)
        parent = AfxGetApp()->m_pMainWnd->m_hWnd;
    m_nModalResult = -1;
    // The modal loop gives its messages to the windows' PreTranslateMessage, as the application's loop does.
    static std::once_flag once;
    std::call_once(once, [] { platform::set_dialog_message_filter([](MSG* msg) { return AfxPreTranslateMessage(msg) != FALSE; }); });
    INT_PTR result = DialogBoxIndirectParamW(AfxGetInstanceHandle(), dialog, parent, AfxDlgProc, reinterpret_cast<LPARAM>(this));
    m_hWndModal = nullptr;
    return result;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    // The handle as the dialog began: another thread must not read m_hWnd while the dialog's own lets it go.
    if (HWND dialog = m_hWndModal.load())
        ::EndDialog(dialog, result);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam)
{
    return m_pfnSuper ? CallWindowProcW(m_pfnSuper, m_hWnd, message, wparam, lparam) : DefDlgProcW(m_hWnd, message, wparam, lparam);
}
