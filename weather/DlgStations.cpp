/*
 * Shows the shared station list, one line per station in the same order, so that a line's index is
 * also its station's index. Adding and deleting change g_weatherData.m_stations and refill the box
 * through FillList. With no stations the box holds one hint line with no station behind it, which
 * is why the handlers test what GetAt returns. The selection leaves the dialog only through OnOK,
 * as a copy in the work station.
 */
#include "weather/DlgStations.h"

#include "platform/mfc/DataExchange.h"
#include "weather/DlgHelp.h"
#include "weather/DlgNewStation.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"
#include "weather/StationId.h"
#include "weather/WeatherData.h"

BEGIN_MESSAGE_MAP(CDlgStations, CDialog)
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(IDC_LIST, &CDlgStations::OnSelChange)
    ON_COMMAND(ID_STATION_ADD, &CDlgStations::OnAdd)
    ON_COMMAND(ID_STATION_DELETE, &CDlgStations::OnDelete)
    ON_COMMAND(ID_STATION_DETAILS, &CDlgStations::OnDetails)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgStations::OnHelp)
END_MESSAGE_MAP()

CString StationLine(const CStation& station)
{
    CString line;
    line.Format(u"%s / %s", station.m_strId, station.m_strName);
    return line;
}

namespace {

// The first station of that id, letter case aside; -1 for none.
int FindById(const CString& id)
{
    // An unset station has an empty id; it must not match a line.
    if (id.IsEmpty())
        return -1;
    const auto& stations = g_weatherData.m_stations;
    for (int i = 0; i < stations.GetCount(); ++i)
        if (IsSameStationId(stations.GetAt(i)->m_strId, id))
            return i;
    return -1;
}

}

void CDlgStations::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LIST, m_list);
}

BOOL CDlgStations::OnInitDialog()
{
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_hMenuBar = CreateMenuBar(this, IDR_MENUBAR_STATIONS);
    if (!m_hMenuBar)
        return FALSE;
    // FillList looks for the work station first, so the list opens on the current station.
    g_weatherData.m_workStation = g_weatherData.m_settings.m_currentStation;
    FillList();
    return TRUE;
}

void CDlgStations::FillList()
{
    m_list.ResetContent();
    const auto& stations = g_weatherData.m_stations;
    if (stations.GetCount() == 0) {
        m_list.AddString(LoadResourceString(IDS_ADD_ONE_STATION));
        return;
    }
    for (int i = 0; i < stations.GetCount(); ++i)
        m_list.AddString(StationLine(*stations.GetAt(i)));
    // By id, not by the line's text: two stations may share a name.
    int line = FindById(g_weatherData.m_workStation.m_strId);
    // The work station comes first because after an add it is the new one. If it is no longer
    // listed, the current station is tried, and then the first line.
    if (line < 0)
        line = FindById(g_weatherData.m_settings.m_currentStation.m_strId);
    m_list.SetCurSel(line < 0 ? 0 : line);
}

void CDlgStations::OnSelChange()
{
    // The hint line is not a station, so it may not stay selected.
    if (g_weatherData.m_stations.GetCount() == 0)
        m_list.SetCurSel(-1);
    else if (m_list.GetCurSel() < 0)
        m_list.SetCurSel(0);
}

void CDlgStations::OnAdd()
{
    CDlgNewStation dialog(this);
    // IDOK also comes back for an id that was listed already; refilling then moves the selection
    // to it.
    if (dialog.DoModal() == IDOK)
        FillList();
}

void CDlgStations::OnDelete()
{
    int selected = m_list.GetCurSel();
    const CStation* station = g_weatherData.m_stations.GetAt(selected);
    if (!station)
        return;
    CString text;
    text.Format(LoadResourceString(IDS_DELETE_STATION), station->m_strId, station->m_strName);
    if (MessageBoxW(m_hWnd, text, u"Delete station", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // This removes the entry station points to, so the pointer must not be used from here on; the
    // question text was built before.
    g_weatherData.RemoveStation(selected);
    g_weatherData.SaveStations();
    FillList();
    // This overrides the line FillList picked: after a deletion the first station is selected.
    if (g_weatherData.m_stations.GetCount() > 0)
        m_list.SetCurSel(0);
}

void CDlgStations::OnDetails()
{
    const CStation* station = g_weatherData.m_stations.GetAt(m_list.GetCurSel());
    if (!station) {
        MessageBoxW(m_hWnd, LoadResourceString(IDS_NO_SELECTION), u"No selection", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString text;
    // Name before id, the reverse of the delete question; the arguments must match the order of
    // placeholders in each string.
    text.Format(LoadResourceString(IDS_STATION_DETAILS), station->m_strName, station->m_strId);
    MessageBoxW(m_hWnd, text, u"Details", MB_OK | MB_ICONINFORMATION);
}

void CDlgStations::OnHelp()
{
    CDlgHelp help(IDS_HELP_STATIONS, this);
    help.DoModal();
}

void CDlgStations::OnOK()
{
    // Without a selected station an empty one is handed back, so the caller has to check the id.
    const CStation* station = g_weatherData.m_stations.GetAt(m_list.GetCurSel());
    g_weatherData.m_workStation = station ? *station : CStation();
    EndDialog(IDOK);
}

void CDlgStations::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (CWnd* title = GetDlgItem(IDC_TITLE))
        title->MoveWindow(0, Scaled(5), cx - Scaled(22), Scaled(16));
    if (CWnd* help = GetDlgItem(IDC_HELP_BUTTON))
        help->MoveWindow(cx - Scaled(22), Scaled(3), Scaled(21), Scaled(21));
    // A size message can come before the list box is attached.
    if (m_list.m_hWnd)
        m_list.MoveWindow(Scaled(5), Scaled(26), cx - Scaled(10), cy - Scaled(30));
}
