/*
 * Edits a copy of the settings: OnInitDialog fills the members from g_weatherData.m_settings, the
 * data exchange moves them to and from the controls, and only OnOK writes them back and saves
 * them.
 */
#include "weather/DlgPreferences.h"

#include "platform/mfc/DataExchange.h"
#include "platform/user/MessageBox.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"
#include "weather/WeatherData.h"

BEGIN_MESSAGE_MAP(CDlgPreferences, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CDlgPreferences::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    // The member is the index of the checked button within its group, counted from 0 at the
    // control named here; -1 stands for none checked.
    DDX_Radio(exchange, IDC_WIND_KMH, m_nWindUnit);
    DDX_Check(exchange, IDC_SHOW_ZERO, m_bShowZero);
    DDX_Radio(exchange, IDC_CELSIUS, m_nTempUnit);
    DDX_Check(exchange, IDC_DISCONNECT, m_bDisconnect);
}

BOOL CDlgPreferences::OnInitDialog()
{
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_hMenuBar = CreateMenuBar(this, IDR_MENUBAR_OK_CANCEL);
    if (!m_hMenuBar)
        return FALSE;
    const CSettings& s = g_weatherData.m_settings;
    m_nWindUnit = s.m_nWindUnit;
    m_nTempUnit = s.m_nTempUnit;
    m_bShowZero = s.m_bShowZero ? 1 : 0;
    m_bDisconnect = s.m_bDisconnect ? 1 : 0;
    // The exchange in the base OnInitDialog ran before the settings were read, so the controls
    // need this second one.
    UpdateData(FALSE);
    return TRUE;
}

void CDlgPreferences::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CSettings& s = g_weatherData.m_settings;
    // With no button checked the index is -1, and the stored unit stays as it is.
    s.m_nWindUnit = m_nWindUnit < 0 ? s.m_nWindUnit : m_nWindUnit;
    s.m_nTempUnit = m_nTempUnit < 0 ? s.m_nTempUnit : m_nTempUnit;
    s.m_bShowZero = m_bShowZero ? 1 : 0;
    s.m_bDisconnect = m_bDisconnect ? 1 : 0;
    s.Save();
    EndDialog(IDOK);
}

void CDlgPreferences::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (CWnd* title = GetDlgItem(IDC_TITLE))
        title->MoveWindow(Scaled(5), Scaled(5), cx - Scaled(10), Scaled(16));
}
