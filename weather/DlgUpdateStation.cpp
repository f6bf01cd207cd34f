/*
 * Downloads the daily and hourly forecasts of the current station, as checked, through the helpers
 * of the selection dialog. The station is shown from g_weatherData.m_settings.m_currentStation,
 * and OnOK goes back to that, not to the displayed texts, for what to download. After each success
 * TakeName may give an unnamed station its location, before the next download is announced.
 */
#include "weather/DlgUpdateStation.h"

#include "platform/mfc/DataExchange.h"
#include "weather/DlgDownload.h"
#include "weather/DlgSelectStation.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"
#include "weather/WeatherData.h"

BEGIN_MESSAGE_MAP(CDlgUpdateStation, CDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_OTHER_STATIONS, &CDlgUpdateStation::OnOtherStations)
END_MESSAGE_MAP()

void CDlgUpdateStation::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Text(exchange, IDC_STATION_ID, m_strId);
    DDX_Text(exchange, IDC_STATION_NAME, m_strName);
    DDX_Check(exchange, IDC_DAILY, m_bDaily);
    DDX_Check(exchange, IDC_HOURLY, m_bHourly);
}

BOOL CDlgUpdateStation::OnInitDialog()
{
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_hMenuBar = CreateMenuBar(this, IDR_MENUBAR_OK_CANCEL);
    if (!m_hMenuBar)
        return FALSE;
    const CStation& current = g_weatherData.m_settings.m_currentStation;
    m_strId = current.m_strId;
    m_strName = current.m_strName;
    m_bDaily = 1;
    m_bHourly = 1;
    // Shows the station and both boxes, which were set only after the base class's exchange.
    UpdateData(FALSE);
    return TRUE;
}

void CDlgUpdateStation::OnOtherStations()
{
    CDlgSelectStation select;
    // If the selection dialog did the updating, this one has nothing left to do and closes too; if
    // it was cancelled, the user is back here.
    if (select.DoModal() == IDOK)
        EndDialog(IDOK);
}

void CDlgUpdateStation::TakeName(int kind)
{
    CStation& current = g_weatherData.m_settings.m_currentStation;
    // The current station is a separate copy of a listed one. The listed one takes the name first
    // and the copy follows, so both agree; if the id is not listed or the name is already set,
    // neither changes.
    CStation* listed = g_weatherData.FindStation(current.m_strId);
    if (!listed || !TakeLocationName(*listed, kind))
        return;
    current.m_strName = listed->m_strName;
    g_weatherData.SaveStations();
}

void CDlgUpdateStation::OnCancel()
{
    // Its soft keys stay live under the download dialog: nothing starts or ends while one runs.
    if (!CDlgDownload::IsRunning())
        EndDialog(IDCANCEL);
}

void CDlgUpdateStation::OnOK()
{
    if (CDlgDownload::IsRunning())
        return;
    UpdateData(TRUE);
    if (!m_bDaily && !m_bHourly) {
        MessageBoxW(m_hWnd, LoadResourceString(IDS_CHECK_ONE_KIND), u"Nubaro", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CStation current = g_weatherData.m_settings.m_currentStation;
    // The value 1 lets hourly run without daily; a daily download that fails or is cancelled skips
    // hourly.
    int result = 1;
    if (m_bDaily) {
        result = DownloadForecast(nullptr, k_nRequestDaily, current);
        if (result == 1)
            TakeName(k_nRequestDaily);
    }
    if (m_bHourly && result == 1) {
        // Read from the settings again, not from the copy above, so that a name taken after the
        // daily download appears in this message.
        result = DownloadForecast(nullptr, k_nRequestHourly, g_weatherData.m_settings.m_currentStation);
        if (result == 1)
            TakeName(k_nRequestHourly);
    }
    if (g_weatherData.m_settings.m_bDisconnect)
        HangUpAllConnections();
    EndDialog(IDOK);
}

void CDlgUpdateStation::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (CWnd* title = GetDlgItem(IDC_TITLE))
        title->MoveWindow(Scaled(5), Scaled(5), cx - Scaled(10), Scaled(16));
    if (CWnd* other = GetDlgItem(IDC_OTHER_STATIONS)) {
        CRect r;
        other->GetWindowRect(&r);
        ScreenToClient(&r);
        // Centred across, with its height on the dialog kept: cx 240 and a width of 100 give a
        // left edge of 70.
        other->MoveWindow((cx - r.Width()) / 2, r.top, r.Width(), r.Height());
    }
}
