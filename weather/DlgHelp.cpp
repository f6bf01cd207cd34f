#include "weather/DlgHelp.h"

#include "platform/shell/menubar.h"
#include "weather/Resources.h"

BEGIN_MESSAGE_MAP(CDlgHelp, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CDlgHelp::OnInitDialog()
{
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_hMenuBar = CreateMenuBar(this, IDR_MENUBAR_OK);
    if (!m_hMenuBar)
        return FALSE;
    CString text;
    text.LoadString(m_nStringId);
    SetDlgItemText(IDC_HELP_TEXT, text);
    return TRUE;
}

void CDlgHelp::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (CWnd* title = GetDlgItem(IDC_TITLE))
        title->MoveWindow(5, 5, cx - 10, 16);
    if (CWnd* text = GetDlgItem(IDC_HELP_TEXT))
        text->MoveWindow(5, 25, cx - 10, cy - 26);
}
