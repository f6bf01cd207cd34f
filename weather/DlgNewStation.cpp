/*
 * Turns one typed text into a station of the shared list. Text that passes as a station id is
 * taken directly; any other text goes, once the user agrees, to the search dialog. Either way OnOK
 * then reads the candidate from g_weatherData.m_workStation, and stores a copy only if its id is
 * not listed yet.
 */
#include "weather/DlgNewStation.h"

#include "platform/mfc/DataExchange.h"
#include "weather/DlgDownload.h"
#include "weather/DlgFindStation.h"
#include "weather/DlgHelp.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"
#include "weather/StationId.h"
#include "weather/WeatherData.h"

BEGIN_MESSAGE_MAP(CDlgNewStation, CDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgNewStation::OnHelp)
END_MESSAGE_MAP()

void CDlgNewStation::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Text(exchange, IDC_EDIT, m_strStation);
}

BOOL CDlgNewStation::OnInitDialog()
{
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_hMenuBar = CreateMenuBar(this, IDR_MENUBAR_DONE_CANCEL);
    return TRUE;
}

void CDlgNewStation::OnHelp()
{
    CDlgHelp help(IDS_HELP_NEW_STATION, this);
    help.DoModal();
}

void CDlgNewStation::OnCancel()
{
    // Under the search and its download its soft keys stay live: nothing starts or ends meanwhile.
    if (!CDlgDownload::IsRunning())
        EndDialog(IDCANCEL);
}

void CDlgNewStation::OnOK()
{
    if (CDlgDownload::IsRunning())
        return;
    UpdateData(TRUE);
    CStation& work = g_weatherData.m_workStation;
    if (IsValidStationId(m_strStation)) {
        work.m_strId = m_strStation;
        // A typed id brings no name, so one left in the work station by an earlier use must not
        // stick to it. TakeLocationName can fill it after a download.
        work.m_strName.Empty();
    } else {
        if (MessageBoxW(m_hWnd, LoadResourceString(IDS_SEARCH_ONLINE), u"Connection Required", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        CDlgFindStation find(this);
        find.SetSearchText(m_strStation);
        // Without a result the dialog stays open, and the typed text with it.
        if (find.DoModal() != IDOK)
            return;
    }
    // An id already listed still ends with IDOK, without a message; the work station keeps the id,
    // by which CDlgStations::FillList selects the existing line.
    if (!g_weatherData.FindStation(work.m_strId)) {
        g_weatherData.m_stations.Add(std::make_unique<CStation>(work));
        g_weatherData.SaveStations();
        CString text;
        text.Format(LoadResourceString(IDS_STATION_ADDED), work.m_strId, work.m_strName);
        MessageBoxW(m_hWnd, text, u"New station", MB_OK | MB_ICONINFORMATION);
    }
    EndDialog(IDOK);
}

void CDlgNewStation::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (CWnd* title = GetDlgItem(IDC_TITLE))
        title->MoveWindow(0, Scaled(5), cx - Scaled(22), Scaled(16));
    if (CWnd* help = GetDlgItem(IDC_HELP_BUTTON))
        help->MoveWindow(cx - Scaled(22), 0, Scaled(21), Scaled(21));
    if (CWnd* edit = GetDlgItem(IDC_EDIT)) {
        CRect r;
        edit->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, but MoveWindow places a child in client ones.
        ScreenToClient(&r);
        edit->MoveWindow(r.left, r.top, cx - Scaled(8) - r.left, r.Height());
    }
}
