/*
 * Shows the stations as a tree with check boxes and downloads the forecasts of the checked ones in
 * list order. The tree lines hold no link to their stations: line k stands for entry k of
 * g_weatherData.m_stations, so the two must keep the same order and length while the dialog is
 * open. OnOK runs a modal download dialog for each wanted kind, lets an unnamed station take its
 * name from the result, and then replaces the preferred update stations. DownloadForecast and
 * TakeLocationName also serve the dialog that updates the current station.
 */
#include "weather/DlgSelectStation.h"

#include "platform/mfc/DataExchange.h"
#include "weather/DlgDownload.h"
#include "weather/DlgStations.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"
#include "weather/StationId.h"
#include "weather/WeatherData.h"

BEGIN_MESSAGE_MAP(CDlgSelectStation, CDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_CURRENT, &CDlgSelectStation::OnCurrent)
    ON_BN_CLICKED(IDC_ALL, &CDlgSelectStation::OnAll)
    ON_BN_CLICKED(IDC_CLEAR_ALL, &CDlgSelectStation::OnClear)
    ON_BN_CLICKED(IDC_LAST, &CDlgSelectStation::OnLast)
END_MESSAGE_MAP()

int DownloadForecast(CWnd* parent, int kind, const CStation& station)
{
    CDlgDownload download(parent);
    download.m_nKind = kind;
    download.m_strQuery = station.m_strId;
    download.m_strTitle = u"Download";
    download.m_strMessage = (kind == k_nRequestDaily ? CString(u"Search daily forecasts for ") : CString(u"Search hour-by-hour forecasts for "))
        + station.m_strName;
    // The dialog's own end code is the result; callers go on to the next kind only on 1.
    return static_cast<int>(download.DoModal());
}

bool TakeLocationName(CStation& station, int kind)
{
    // A name the station already has is never replaced, and false spares the caller a needless
    // save.
    if (!station.m_strName.IsEmpty())
        return false;
    // The forecast is read from the shared object of that kind, which says nothing about whose it
    // is. The caller must therefore ask right after a successful download for this very station.
    const CForecastBase& forecast = kind == k_nRequestDaily ? static_cast<const CForecastBase&>(g_weatherData.m_daily)
                                                          : static_cast<const CForecastBase&>(g_weatherData.m_hourly);
    station.m_strName = forecast.m_strLocation;
    return !station.m_strName.IsEmpty();
}

bool IsPreferredUpdateStation(const CString& id)
{
    const auto& preferred = g_weatherData.m_settings.m_preferredUpdate;
    for (int i = 0; i < preferred.GetCount(); ++i)
        if (IsSameStationId(preferred.GetAt(i)->m_strId, id))
            return true;
    return false;
}

void CDlgSelectStation::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Check(exchange, IDC_DAILY, m_bDaily);
    DDX_Check(exchange, IDC_HOURLY, m_bHourly);
    DDX_Control(exchange, IDC_LIST, m_tree);
}

BOOL CDlgSelectStation::OnInitDialog()
{
    // The tree is attached by the first exchange; the boxes follow once it is filled.
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_hMenuBar = CreateMenuBar(this, IDR_MENUBAR_UPDATE);
    if (!m_hMenuBar)
        return FALSE;
    g_weatherData.m_workStation = CStation();
    m_tree.DeleteAllItems();
    // It stays null when the current station is not in the list; OnCurrent then just clears the
    // checks.
    m_hCurrentItem = nullptr;
    const auto& stations = g_weatherData.m_stations;
    const CString& current = g_weatherData.m_settings.m_currentStation.m_strId;
    for (int i = 0; i < stations.GetCount(); ++i) {
        const CStation* station = stations.GetAt(i);
        // TVI_LAST appends, which keeps the tree in list order. OnLast and OnOK count on this when
        // they pair lines with stations by position.
        HTREEITEM item = m_tree.InsertItem(StationLine(*station), TVI_ROOT, TVI_LAST);
        if (IsSameStationId(station->m_strId, current))
            m_hCurrentItem = item;
        if (IsPreferredUpdateStation(station->m_strId))
            m_tree.SetCheck(item, TRUE);
    }
    m_bDaily = 1;
    m_bHourly = 1;
    // The first exchange ran before the boxes were set; this one shows them.
    UpdateData(FALSE);
    return TRUE;
}

void CDlgSelectStation::CheckAll(BOOL checked)
{
    for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item))
        m_tree.SetCheck(item, checked);
}

void CDlgSelectStation::OnCurrent()
{
    CheckAll(FALSE);
    if (m_hCurrentItem)
        m_tree.SetCheck(m_hCurrentItem, TRUE);
}

void CDlgSelectStation::OnAll() { CheckAll(TRUE); }
void CDlgSelectStation::OnClear() { CheckAll(FALSE); }

void CDlgSelectStation::OnLast()
{
    int k = 0;
    // k moves on with each line, checked or not, and so stays the index of the line's station.
    for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item), ++k) {
        const CStation* station = g_weatherData.m_stations.GetAt(k);
        m_tree.SetCheck(item, station && IsPreferredUpdateStation(station->m_strId));
    }
}

void CDlgSelectStation::OnCancel()
{
    // Its soft keys stay live under the download dialog: nothing starts or ends while one runs.
    if (!CDlgDownload::IsRunning())
        EndDialog(IDCANCEL);
}

void CDlgSelectStation::OnOK()
{
    if (CDlgDownload::IsRunning())
        return;
    UpdateData(TRUE);
    if (!m_bDaily && !m_bHourly) {
        MessageBoxW(m_hWnd, LoadResourceString(IDS_SELECT_KIND), u"Nubaro", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto& stations = g_weatherData.m_stations;
    std::vector<int> checked;
    int k = 0;
    for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item), ++k) {
        CStation* station = stations.GetAt(k);
        if (!station || !m_tree.GetCheck(item))
            continue;
        // Noted before the download, so a station whose download fails still becomes a preferred
        // one.
        checked.push_back(k);
        g_weatherData.m_workStation = *station;
        // Starting at 1 lets the hourly download run when daily is not wanted. A daily download
        // that ends otherwise skips the hourly one of this station only; the next checked station
        // starts afresh.
        int result = 1;
        if (m_bDaily) {
            result = DownloadForecast(this, k_nRequestDaily, *station);
            // Only a forecast just downloaded names the station.
            if (result == 1 && TakeLocationName(*station, k_nRequestDaily))
                g_weatherData.SaveStations();
        }
        if (m_bHourly && result == 1) {
            result = DownloadForecast(this, k_nRequestHourly, *station);
            if (result == 1 && TakeLocationName(*station, k_nRequestHourly))
                g_weatherData.SaveStations();
        }
    }
    // After the loop, since hanging up inside it would cut the connection between two stations.
    if (g_weatherData.m_settings.m_bDisconnect)
        HangUpAllConnections();
    // With nothing checked the dialog stays open and the earlier preferred stations are kept.
    if (checked.empty()) {
        MessageBoxW(m_hWnd, LoadResourceString(IDS_SELECT_STATION), u"Update !", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto& preferred = g_weatherData.m_settings.m_preferredUpdate;
    // The set is rebuilt from copies made after the downloads, so names taken just now are
    // included.
    preferred.DeleteAll();
    for (int index : checked)
        if (const CStation* station = stations.GetAt(index))
            preferred.Add(std::make_unique<CStation>(*station));
    g_weatherData.m_settings.Save();
    EndDialog(IDOK);
}

void CDlgSelectStation::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (CWnd* title = GetDlgItem(IDC_TITLE))
        title->MoveWindow(Scaled(5), Scaled(5), cx - Scaled(10), Scaled(16));
    CWnd* daily = GetDlgItem(IDC_DAILY);
    CWnd* hourly = GetDlgItem(IDC_HOURLY);
    if (!daily || !hourly)
        return;
    CRect d, h;
    // Only the widths and heights of these rectangles are used, so screen coordinates will do.
    daily->GetWindowRect(&d);
    hourly->GetWindowRect(&h);
    const int hh = h.Height();
    // The layout is built from the bottom up, and the hourly box's height sets the spacing. If
    // Scaled(n) were n, cy 320 and hh 12, hourly would start at 298, daily at 281, and the tree
    // would end at 276.
    hourly->MoveWindow(Scaled(10), cy - hh - Scaled(10), h.Width(), hh);
    daily->MoveWindow(Scaled(10), cy - 2 * hh - Scaled(15), d.Width(), d.Height());
    const int tree_bottom = cy - 2 * hh - Scaled(15 + 5);
    // The buttons in a row over the tree, upright and on a square screen; beside it only where that leaves the
    // tree room for a long station name.
    const bool row = cx < cy || cx < Scaled(300);
    // The order here is the order on screen. Before scaling, the row's left edges are 5, 63, 121
    // and 179, and the column's top edges 26, 51, 76 and 101.
    const int ids[4] = { IDC_CURRENT, IDC_LAST, IDC_ALL, IDC_CLEAR_ALL };
    for (int i = 0; i < 4; ++i) {
        CWnd* button = GetDlgItem(ids[i]);
        if (!button)
            continue;
        CRect b;
        button->GetWindowRect(&b);
        if (row)
            button->MoveWindow(Scaled(5 + 58 * i), Scaled(26), b.Width(), b.Height());
        else
            button->MoveWindow(cx - Scaled(55), Scaled(26 + 25 * i), b.Width(), b.Height());
    }
    // A size message can arrive before the first exchange has attached the tree. Beside a column
    // the tree ends at cx - 60 before scaling, 5 short of the buttons.
    if (m_tree.m_hWnd) {
        if (row)
            m_tree.MoveWindow(Scaled(5), Scaled(50), cx - Scaled(10), tree_bottom - Scaled(50));
        else
            m_tree.MoveWindow(Scaled(5), Scaled(26), cx - Scaled(65), tree_bottom - Scaled(26));
    }
}
