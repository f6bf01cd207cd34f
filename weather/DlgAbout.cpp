/*
 * Lays out a full-screen dialog by hand and draws its logo button itself. The logo bitmap is
 * loaded in the constructor, and OnInitDialog adds the menu bar and the text. OnSize places the
 * controls, and OnDrawItem copies the bitmap when the button has to be painted.
 */
#include "weather/DlgAbout.h"

#include "platform/mfc/DataExchange.h"
#include "platform/shell/launch.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"
#include "weather/ServiceHost.h"

BEGIN_MESSAGE_MAP(CDlgAbout, CDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_ABOUT_LOGO, &CDlgAbout::OnLogo)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgAbout::CDlgAbout(CWnd* parent)
    : CDialog(IDD_ABOUT, parent)
{
    m_imgLogo.LoadBitmap(IDB_ABOUT_LOGO);
}

void CDlgAbout::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_ABOUT_TERMS, m_edit);
}

const char16_t* CDlgAbout::TermsText()
{
    // A multi-line edit control starts a new line at the pair \r\n, not at \n alone.
    return u"Terms and conditions of sale\r\n\r\n"
           u"Rights in the software. Nubaro is licensed, not sold: you may install it on the devices you own and use it "
           u"for your own purposes. You may not sell, rent or lend it, nor take it apart.\r\n\r\n"
           u"Exchanges and refunds. If Nubaro does not work on your device, tell us within 30 days of the purchase and you "
           u"will get your money back.\r\n\r\n"
           u"Payments. The price is paid once; there is nothing more to pay for updates of the same version.\r\n\r\n"
           u"Intellectual property. The program, its pictures and its texts belong to their authors. The forecasts "
           u"belong to the weather data service that provides them.\r\n\r\n"
           u"Warranty and liability. Forecasts can be wrong. The program comes without any warranty beyond what the law "
           u"requires, and its authors are not liable for decisions taken on its forecasts.";
}

BOOL CDlgAbout::OnInitDialog()
{
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_hMenuBar = CreateMenuBar(this, IDR_MENUBAR_ABOUT);
    if (!m_hMenuBar)
        return FALSE;
    SetDlgItemText(IDC_ABOUT_TERMS, TermsText());
    return TRUE;
}

void CDlgAbout::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (CWnd* name = GetDlgItem(IDC_TITLE))
        name->MoveWindow(Scaled(5), Scaled(5), cx - Scaled(10), Scaled(14));
    // The pictures keep their size; the room around them grows with the screen.
    const int logo_x = cx - Scaled(5) - 56, logo_y = cy - Scaled(5) - 44;
    // WM_SIZE can come before DDX_Control has attached the edit. If Scaled returned its argument,
    // a 240 by 268 area would put the logo at 179, 219 and the text from y 25 to 213, 6 above it.
    if (m_edit.m_hWnd)
        m_edit.MoveWindow(Scaled(5), Scaled(25), cx - Scaled(10), logo_y - Scaled(6) - Scaled(25));
    if (CWnd* logo = GetDlgItem(IDC_ABOUT_LOGO))
        logo->MoveWindow(logo_x, logo_y, 56, 44);
    if (CWnd* picture = GetDlgItem(IDC_ABOUT_PICTURE))
        picture->MoveWindow(logo_x - Scaled(10) - 70, cy - Scaled(11) - 32, 70, 32);
    // A start of -1 removes the selection, so the terms do not show up highlighted.
    if (m_edit.m_hWnd)
        m_edit.SetSel(-1, 0);
}

void CDlgAbout::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != IDC_ABOUT_LOGO || !m_imgLogo.m_hObject) {
        CDialog::OnDrawItem(id, item);
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&m_imgLogo);
    CSize size = m_imgLogo.GetSize();
    dc->BitBlt(0, 0, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory context before that is destroyed, so what was selected
    // earlier goes back in.
    memory.SelectObject(old);
}

void OpenServiceHomePage()
{
    // Kept in a local because lpParameters points into it until ShellExecuteEx returns.
    CString page = ServiceUrl(u"/");
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.lpVerb = u"open";
    info.lpFile = u":MSPIE";
    info.lpParameters = page;
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteEx(&info);
}
