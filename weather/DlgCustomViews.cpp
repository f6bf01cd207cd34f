#include "weather/DlgCustomViews.h"

#include "platform/mfc/DataExchange.h"
#include "platform/user/controls/dialogs.h"
#include "weather/Bitmaps.h"
#include "weather/CustomViewRules.h"
#include "weather/Resources.h"
#include "weather/WeatherData.h"

namespace {

constexpr int k_view = 1019, k_display = 1022, k_left = 1025, k_right = 1028, k_first = 1031;
// The rows' pictures, temperatures, precipitations, wind.
constexpr int k_pictures[kSeriesCount] = { 1056, 1057, 1058 };
constexpr UINT k_pictureBitmaps[kSeriesCount] = { IDB_SERIES_TEMP, IDB_SERIES_PRECIP, IDB_SERIES_WIND };

CViewRow& CurrentView()
{
    CSettings& s = g_weatherData.m_settings;
    return s.m_views[s.m_nCurrentView];
}

}

BEGIN_MESSAGE_MAP(CDlgCustomViews, CDialog)
    ON_WM_SIZE()
    ON_COMMAND_RANGE(k_view, k_view + 2, &CDlgCustomViews::OnView)
    ON_COMMAND_RANGE(k_display, k_display + 2, &CDlgCustomViews::OnDisplay)
    ON_COMMAND_RANGE(k_left, k_left + 2, &CDlgCustomViews::OnLeft)
    ON_COMMAND_RANGE(k_right, k_right + 2, &CDlgCustomViews::OnRight)
    ON_COMMAND_RANGE(k_first, k_first + 2, &CDlgCustomViews::OnFirst)
END_MESSAGE_MAP()

void CDlgCustomViews::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Radio(exchange, k_view, m_nView);
    for (int s = 0; s < kSeriesCount; ++s)
        DDX_Control(exchange, k_pictures[s], m_pictures[s]);
}

BOOL CDlgCustomViews::OnInitDialog()
{
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_hMenuBar = CreateMenuBar(this, IDR_MENUBAR_OK_CANCEL);
    if (!m_hMenuBar)
        return FALSE;
    for (int s = 0; s < kSeriesCount; ++s)
        m_pictures[s].SetBitmap(LoadBitmapW(nullptr, MAKEINTRESOURCEW(k_pictureBitmaps[s])));
    m_nView = g_weatherData.m_settings.m_nCurrentView;
    ShowView();
    UpdateData(FALSE);
    return TRUE;
}

void CDlgCustomViews::ShowView()
{
    const CViewRow& view = CurrentView();
    for (int s = 0; s < kSeriesCount; ++s) {
        CheckDlgButton(m_hWnd, k_display + s, view[s].m_bDisplay ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, k_left + s, view[s].m_bLeft ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, k_right + s, view[s].m_bLeft ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(m_hWnd, k_first + s, view[s].m_bFirst ? BST_CHECKED : BST_UNCHECKED);
        for (int id : { k_left + s, k_right + s, k_first + s })
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(view[s].m_bDisplay != 0);
    }
}

void CDlgCustomViews::OnView(UINT id)
{
    UpdateData(TRUE);
    if (m_nView >= 0 && m_nView < kViewCount)
        g_weatherData.m_settings.m_nCurrentView = m_nView;
    ShowView();
}

void CDlgCustomViews::OnDisplay(UINT id)
{
    int s = static_cast<int>(id) - k_display;
    SetSeriesDisplay(CurrentView(), s, IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED);
    ShowView();
}

void CDlgCustomViews::OnLeft(UINT id)
{
    SetSeriesScale(CurrentView(), static_cast<int>(id) - k_left, true);
    ShowView();
}

void CDlgCustomViews::OnRight(UINT id)
{
    SetSeriesScale(CurrentView(), static_cast<int>(id) - k_right, false);
    ShowView();
}

void CDlgCustomViews::OnFirst(UINT id)
{
    SetSeriesFirst(CurrentView(), static_cast<int>(id) - k_first);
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
    if (CWnd* title = GetDlgItem(1005))
        title->MoveWindow(5, 5, cx - 10, 16);
}
