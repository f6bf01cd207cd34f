/*
 * Fills a list with the stations that match a search text and hands the picked one on in
 * g_weatherData.m_workStation. The first paint or the Search button runs a modal CDlgDownload,
 * which leaves its matches in g_weatherData.m_searchResults; FillResults then turns them into
 * rows. OnOK uses the selected row's number as an index into those same results, so list and
 * results must change together. Search, OnOK and OnCancel do nothing while a download dialog is
 * up.
 */
#include "weather/DlgFindStation.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/DataExchange.h"
#include "platform/net/connmgr.h"
#include "weather/DebugLog.h"
#include "weather/DlgDownload.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"
#include "weather/WeatherData.h"

BEGIN_MESSAGE_MAP(CDlgFindStation, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_CLEAR, &CDlgFindStation::OnClear)
    ON_BN_CLICKED(IDC_SEARCH, &CDlgFindStation::Search)
    ON_MESSAGE(WM_CONNMGR_STATUS, &CDlgFindStation::OnConnectionStatus)
END_MESSAGE_MAP()

void CDlgFindStation::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LIST, m_list);
    DDX_Text(exchange, IDC_EDIT, m_strSearch);
    DDX_Text(exchange, IDC_STATUS, m_strStatus);
    DDX_Control(exchange, IDC_SEARCH, m_btnSearch);
}

BOOL CDlgFindStation::OnInitDialog()
{
    // The base call comes first: its data exchange attaches m_list, which OnSize needs before it
    // lays anything out, and puts a text given to SetSearchText into the box.
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_hMenuBar = CreateMenuBar(this, IDR_MENUBAR_OK_CANCEL);
    return TRUE;
}

void CDlgFindStation::OnPaint()
{
    // Default processing validates the window before the modal download starts; otherwise WM_PAINT
    // would keep coming.
    Default();
    if (!m_bSearched) {
        // Set before the call, because Search runs a message loop of its own in which further
        // paints arrive.
        m_bSearched = TRUE;
        Search();
    }
}

void CDlgFindStation::OnClear()
{
    // The exchange covers the status line too, so reading first lets the write below put back what
    // it shows.
    UpdateData(TRUE);
    m_strSearch.Empty();
    UpdateData(FALSE);
}

void CDlgFindStation::Search()
{
    if (CDlgDownload::IsRunning())
        return;
    UpdateData(TRUE);
    // Stays disabled until FillResults, which ends this method whether the download succeeded or
    // not.
    m_btnSearch.EnableWindow(FALSE);
    m_list.ResetContent();
    g_weatherData.DeleteSearchResults();
    CDlgDownload download(this);
    download.m_nKind = k_nRequestSearch;
    download.m_strQuery = m_strSearch;
    download.m_strTitle = u"Download";
    download.m_strMessage.Format(u"Search stations for '%s'...", m_strSearch);
    // A failed search must not list the stations of an earlier one.
    if (download.DoModal() != 1)
        g_weatherData.m_searchResults.DeleteAll();
    FillResults();
}

void CDlgFindStation::FillResults()
{
    // Also reached from the connected status during a search: the list starts empty each time.
    m_list.ResetContent();
    const auto& results = g_weatherData.m_searchResults;
    if (results.GetCount() == 0) {
        MessageBoxW(m_hWnd, LoadResourceString(IDS_NO_STATION_FOUND), u"Find a station", MB_OK | MB_ICONEXCLAMATION);
    } else {
        // Row i must stay result i, since OnOK looks the station up by row number; a sorted list
        // would yield the wrong one.
        for (int i = 0; i < results.GetCount(); ++i) {
            CString line;
            line.Format(u"%s / %s", results.GetAt(i)->m_strId, results.GetAt(i)->m_strName);
            m_list.AddString(line);
        }
        m_list.SetCurSel(0);
        m_strStatus.Empty();
    }
    m_list.SetFocus();
    m_btnSearch.EnableWindow(TRUE);
}

void CDlgFindStation::OnCancel()
{
    // Its soft keys stay live under the download dialog: nothing starts or ends while one runs.
    if (!CDlgDownload::IsRunning())
        EndDialog(IDCANCEL);
}

void CDlgFindStation::OnOK()
{
    if (CDlgDownload::IsRunning())
        return;
    // With no row selected this is -1, and the dialog stays open after the message.
    int selected = m_list.GetCurSel();
    const CStation* station = g_weatherData.m_searchResults.GetAt(selected);
    if (selected < 0 || !station) {
        MessageBoxW(m_hWnd, LoadResourceString(IDS_SELECT_LOCATION), u"Find a location", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Assigned rather than kept as a pointer, because the next search deletes the results.
    g_weatherData.m_workStation = *station;
    EndDialog(IDOK);
}

LRESULT CDlgFindStation::OnConnectionStatus(WPARAM status, LPARAM)
{
    m_strStatus = CDlgDownload::ConnectionStatusText(static_cast<DWORD>(status));
    UpdateData(FALSE);
    g_debugLog.Print(u"Status = %s\n", m_strStatus);
    if (status == CONNMGR_STATUS_CONNECTED)
        FillResults();
    return Default();
}

void CDlgFindStation::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    CWnd* clear = GetDlgItem(IDC_CLEAR);
    CWnd* search = GetDlgItem(IDC_SEARCH);
    CWnd* edit = GetDlgItem(IDC_EDIT);
    CWnd* status = GetDlgItem(IDC_STATUS);
    if (CWnd* title = GetDlgItem(IDC_TITLE))
        title->MoveWindow(Scaled(5), Scaled(5), cx - Scaled(10), Scaled(16));
    // WM_SIZE can arrive before the controls exist or m_list is attached.
    if (!clear || !search || !edit || !status || !m_list.m_hWnd)
        return;
    CRect button, box;
    // These are screen coordinates, but only widths and heights are taken from them.
    clear->GetWindowRect(&button);
    edit->GetWindowRect(&box);
    // The status line as tall as the longest state of the connection it names.
    CClientDC dc(this);
    // Text is measured in the status line's own font, at the width that line gets below.
    HGDIOBJ old = dc.SelectObject(reinterpret_cast<HGDIOBJ>(status->SendMessage(WM_GETFONT)));
    const int s = CDlgDownload::TallestText(dc.m_hDC, CDlgDownload::ConnectionStatusTexts(), cx - Scaled(10));
    dc.SelectObject(old);
    const int w = button.Width(), h = button.Height();
    // The label beside Clear, the box beside Search, the status line and the results under them.
    const int row = Scaled(26), next = row + h + Scaled(3);
    if (CWnd* label = GetDlgItem(IDC_LOCATION_LABEL))
        label->MoveWindow(Scaled(5), row, cx - w - Scaled(15), h);
    // With cx 240, w 60 and a scale of 1, the label spans 5 to 170 and the button 175 to 235.
    clear->MoveWindow(cx - w - Scaled(5), row, w, h);
    search->MoveWindow(cx - w - Scaled(5), next, w, h);
    edit->MoveWindow(Scaled(5), next, cx - w - Scaled(15), box.Height());
    status->MoveWindow(Scaled(5), next + h + Scaled(7), cx - Scaled(10), s);
    // With h 20, s 16 and a scale of 1, next is 49, the status line starts at 76 and the list at
    // 97.
    const int top = next + h + Scaled(7) + s + Scaled(5);
    m_list.MoveWindow(Scaled(5), top, cx - Scaled(10), cy - Scaled(5) - top);
}
