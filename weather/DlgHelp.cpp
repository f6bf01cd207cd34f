/*
 * Shows the string resource numbered m_nStringId on a full-screen dialog, loading it once at the
 * start and fitting title and text to each new size.
 */
#include "weather/DlgHelp.h"

#include "platform/shell/menubar.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"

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
        title->MoveWindow(Scaled(5), Scaled(5), cx - Scaled(10), Scaled(16));
    // At a scale of 1 and cy 268, the text runs from 25 to 267.
    if (CWnd* text = GetDlgItem(IDC_HELP_TEXT))
        text->MoveWindow(Scaled(5), Scaled(25), cx - Scaled(10), cy - Scaled(26));
}
