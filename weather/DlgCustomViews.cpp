/*
 * Edits the current view's series straight in g_weatherData.m_settings. A click reaches a handler
 * by its control ID, the handler passes the row number to the rules in CustomViewRules, and
 * ShowView then rewrites the controls from the result. The dialog holds no copy of the edits, so
 * switching views keeps earlier ones in memory until OK or Cancel.
 */
#include "weather/DlgCustomViews.h"

#include "platform/mfc/DataExchange.h"
#include "platform/user/controls/dialogs.h"
#include "weather/Bitmaps.h"
#include "weather/CustomViewRules.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"
#include "weather/WeatherData.h"

namespace {

// The rows' pictures, temperatures, precipitations, wind.
constexpr UINT k_pictureBitmaps[k_nSeriesCount] = { IDB_SERIES_TEMP, IDB_SERIES_PRECIP, IDB_SERIES_WIND };

// m_nCurrentView must be a valid index here; OnView checks the range before it stores one.
CViewRow& CurrentView()
{
    CSettings& s = g_weatherData.m_settings;
    return s.m_views[s.m_nCurrentView];
}

}

// Each range takes three consecutive IDs, one per row or view, so a handler finds its row as the
// ID less the base: IDC_SERIES_LEFT + 2 is row 2.
BEGIN_MESSAGE_MAP(CDlgCustomViews, CDialog)
    ON_WM_SIZE()
    ON_COMMAND_RANGE(IDC_VIEW_1, IDC_VIEW_1 + 2, &CDlgCustomViews::OnView)
    ON_COMMAND_RANGE(IDC_SERIES_DISPLAY, IDC_SERIES_DISPLAY + 2, &CDlgCustomViews::OnDisplay)
    ON_COMMAND_RANGE(IDC_SERIES_LEFT, IDC_SERIES_LEFT + 2, &CDlgCustomViews::OnLeft)
    ON_COMMAND_RANGE(IDC_SERIES_RIGHT, IDC_SERIES_RIGHT + 2, &CDlgCustomViews::OnRight)
    ON_COMMAND_RANGE(IDC_SERIES_FIRST, IDC_SERIES_FIRST + 2, &CDlgCustomViews::OnFirst)
END_MESSAGE_MAP()

void CDlgCustomViews::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Radio(exchange, IDC_VIEW_1, m_nView);
    for (int s = 0; s < k_nSeriesCount; ++s)
        DDX_Control(exchange, IDC_SERIES_PICTURE + s, m_pictures[s]);
}

BOOL CDlgCustomViews::OnInitDialog()
{
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_hMenuBar = CreateMenuBar(this, IDR_MENUBAR_OK_CANCEL);
    if (!m_hMenuBar)
        return FALSE;
    for (int s = 0; s < k_nSeriesCount; ++s)
        m_pictures[s].SetBitmap(LoadBitmapW(nullptr, MAKEINTRESOURCEW(k_pictureBitmaps[s])));
    m_nView = g_weatherData.m_settings.m_nCurrentView;
    ShowView();
    // Sends m_nView to the radio buttons, so it has to follow the assignment above.
    UpdateData(FALSE);
    return TRUE;
}

// Refreshes the whole table, not just the clicked row, because a rule may move the mark to another
// series.
void CDlgCustomViews::ShowView()
{
    const CViewRow& view = CurrentView();
    for (int s = 0; s < k_nSeriesCount; ++s) {
        CheckDlgButton(m_hWnd, IDC_SERIES_DISPLAY + s, view[s].m_bDisplay ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, IDC_SERIES_LEFT + s, view[s].m_bLeft ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, IDC_SERIES_RIGHT + s, view[s].m_bLeft ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(m_hWnd, IDC_SERIES_FIRST + s, view[s].m_bFirst ? BST_CHECKED : BST_UNCHECKED);
        // The display box is left out: disabled with the rest, it could not bring a hidden series
        // back.
        for (int id : { IDC_SERIES_LEFT + s, IDC_SERIES_RIGHT + s, IDC_SERIES_FIRST + s })
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(view[s].m_bDisplay != 0);
    }
}

void CDlgCustomViews::OnView(UINT id)
{
    UpdateData(TRUE);
    // DDX_Radio gives -1 when no button of the group is checked.
    if (m_nView >= 0 && m_nView < k_nViewCount)
        g_weatherData.m_settings.m_nCurrentView = m_nView;
    ShowView();
}

void CDlgCustomViews::OnDisplay(UINT id)
{
    int s = static_cast<int>(id) - IDC_SERIES_DISPLAY;
    SetSeriesDisplay(CurrentView(), s, IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED);
    ShowView();
}

void CDlgCustomViews::OnLeft(UINT id)
{
    SetSeriesScale(CurrentView(), static_cast<int>(id) - IDC_SERIES_LEFT, true);
    ShowView();
}

void CDlgCustomViews::OnRight(UINT id)
{
    SetSeriesScale(CurrentView(), static_cast<int>(id) - IDC_SERIES_RIGHT, false);
    ShowView();
}

void CDlgCustomViews::OnFirst(UINT id)
{
    // A click that unticks the box is undone: the rule marks the series again and ShowView ticks
    // it.
    SetSeriesFirst(CurrentView(), static_cast<int>(id) - IDC_SERIES_FIRST);
    ShowView();
}

void CDlgCustomViews::OnOK()
{
    g_weatherData.m_settings.Save();
    EndDialog(IDOK);
}

void CDlgCustomViews::OnCancel()
{
    // What was changed in memory since the last save goes.
    g_weatherData.m_settings.Load();
    EndDialog(IDCANCEL);
}

void CDlgCustomViews::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (CWnd* title = GetDlgItem(IDC_TITLE))
        title->MoveWindow(Scaled(5), Scaled(5), cx - Scaled(10), Scaled(16));
}
