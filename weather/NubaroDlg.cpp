/*
 * Runs the main dialog: menu commands, buttons and keys change the settings or the current station
 * inside the shared g_weatherData, and the graph window is then rebuilt from it. A new station
 * goes through SelectStation, which loads forecasts and saves the settings before it renews
 * caption, graph, scroll range and position; the range comes after the rebuild because it is asked
 * of the graph. Changes of custom view and preferences go through RebuildKeepingScroll instead.
 * The scroll bar and the arrow keys both end in ScrollTo, which keeps bar and graph at one
 * position.
 */
#include "weather/NubaroDlg.h"

#include "platform/mfc/DataExchange.h"
#include "platform/user/controls/dialogs.h"
#include "platform/user/display.h"
#include "platform/user/input.h"
#include "platform/user/system.h"
#include "weather/Bitmaps.h"
#include "weather/DlgAbout.h"
#include "weather/DlgCustomViews.h"
#include "weather/DlgNewStation.h"
#include "weather/DlgPreferences.h"
#include "weather/DlgSelectStation.h"
#include "weather/DlgStations.h"
#include "weather/DlgUpdateStation.h"
#include "weather/ForecastAge.h"
#include "weather/Resources.h"
#include "weather/Scaled.h"
#include "weather/StationId.h"
#include "weather/WeatherData.h"

#include <algorithm>
#include <span>

namespace {

CSettings& Settings() { return g_weatherData.m_settings; }
CStation& Current() { return g_weatherData.m_settings.m_currentStation; }

}

// CDS_TEST leaves the screen as it is, and the orientation comes back in the same structure; a
// refused query counts as 0, upright.
int GetDisplayOrientation()
{
    DEVMODEW mode {};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    if (ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL)
        return 0;
    return static_cast<int>(mode.dmDisplayOrientation);
}

bool SetDisplayOrientation(int orientation)
{
    DEVMODEW mode {};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = static_cast<DWORD>(orientation);
    return ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_RESET, nullptr) == DISP_CHANGE_SUCCESSFUL;
}

BEGIN_MESSAGE_MAP(CNubaroDlg, CDialog)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_DRAWITEM()
    ON_MESSAGE(WM_GRAPH_SCROLLED, &CNubaroDlg::OnGraphScrolled)
    ON_MESSAGE(WM_SETTINGCHANGE, &CNubaroDlg::OnSettingChange)
    ON_COMMAND(ID_SELECT, &CNubaroDlg::OnSelectStations)
    ON_COMMAND(ID_NEW, &CNubaroDlg::OnNewStation)
    ON_COMMAND(ID_UPDATE, &CNubaroDlg::Update)
    ON_COMMAND(ID_CUSTOM_VIEWS, &CNubaroDlg::OnCustomViews)
    ON_COMMAND(ID_PREFERENCES, &CNubaroDlg::OnPreferences)
    ON_COMMAND(ID_ORIENTATION, &CNubaroDlg::OnChangeOrientation)
    ON_COMMAND(ID_ABOUT, &CNubaroDlg::OnAbout)
    ON_COMMAND(ID_QUIT, &CNubaroDlg::OnQuit)
    ON_BN_CLICKED(IDC_VIEW_1, &CNubaroDlg::OnViewRadio)
    ON_BN_CLICKED(IDC_VIEW_2, &CNubaroDlg::OnViewRadio)
    ON_BN_CLICKED(IDC_VIEW_3, &CNubaroDlg::OnViewRadio)
    ON_BN_CLICKED(IDC_VIEW_MODE, &CNubaroDlg::SwitchView)
    ON_BN_CLICKED(IDC_UPDATE, &CNubaroDlg::Update)
    ON_CBN_SELCHANGE(IDC_STATION_COMBO, &CNubaroDlg::OnStationChanged)
END_MESSAGE_MAP()

CNubaroDlg::CNubaroDlg(CWnd* parent)
    : CDialog(IDD_NUBARO_DIALOG, parent)
{
    // The pictures are loaded by id, so the resources must be registered before this object is
    // made, as InitInstance does. A picture without a handle is left to the base class in
    // OnDrawItem.
    m_imgUpdate.LoadBitmap(IDB_UPDATE);
    m_imgUpdatePressed.LoadBitmap(IDB_UPDATE_PRESSED);
    m_imgHourly.LoadBitmap(IDB_HOURLY);
    m_imgHourlyPressed.LoadBitmap(IDB_HOURLY_PRESSED);
    m_imgDaily.LoadBitmap(IDB_DAILY);
    m_imgDailyPressed.LoadBitmap(IDB_DAILY_PRESSED);
}

// The DDX_Control lines attach the combo box and the scroll bar at the first exchange, inside
// CDialog::OnInitDialog, so neither member is usable earlier. DDX_Radio turns the group starting
// at IDC_VIEW_1 into an index from 0, or -1 with no button checked.
void CNubaroDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Text(exchange, IDC_CAPTION, m_strCaption);
    DDX_Control(exchange, IDC_STATION_COMBO, m_comboStations);
    DDX_Control(exchange, IDC_SCROLL, m_scrollBar);
    DDX_Radio(exchange, IDC_VIEW_1, m_nCustomView);
}

BOOL CNubaroDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SizeDialogFullScreen(this);
    m_menuBar = CreateMenuBar(this, IDR_MENUBAR_MAIN);
    if (!m_menuBar)
        return FALSE;
    m_nStartOrientation = GetDisplayOrientation();
    if (Settings().m_nOrientation != m_nStartOrientation)
        SetDisplayOrientation(Settings().m_nOrientation);

    // First run: a station to start with, and its forecasts.
    if (Current().m_strId.IsEmpty()) {
        // The choice is read from m_workStation, and only after OK and with an id. Otherwise the
        // current station stays empty and the second dialog is skipped.
        CDlgStations stations(this);
        if (stations.DoModal() == IDOK && !g_weatherData.m_workStation.m_strId.IsEmpty())
            Current() = g_weatherData.m_workStation;
        if (!Current().m_strId.IsEmpty()) {
            CDlgSelectStation select(this);
            select.DoModal();
        }
    }
    // Only the member is set here; UpdateData(FALSE) at the end checks the button. The list must
    // be filled before SelectStation, which takes the station from the combo box's selection.
    m_nCustomView = Settings().m_nCurrentView;
    FillStationList();
    // The graph's small face: the caption with the longest age fits its 90 pixels.
    if (CWnd* caption = GetDlgItem(IDC_CAPTION))
        caption->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(g_weatherData.m_hFontNormal), FALSE);

    CRect client;
    GetClientRect(&client);
    // A client area 268 high gives a graph from 26 to 238. One only 40 high would put the bottom
    // at 10, above the top, so the maximum makes it an empty rectangle at 26.
    CRect graph(client.left, client.top + 26, client.right, std::max(client.top + 26, client.bottom - 30));
    m_wndGraph.Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, graph, this, IDC_GRAPH);
    if (CWnd* view = GetDlgItem(IDC_VIEW_MODE))
        view->SetWindowPos(nullptr, 0, 0, 32, 26, SWP_NOMOVE | SWP_NOZORDER);
    if (CWnd* update = GetDlgItem(IDC_UPDATE))
        update->SetWindowPos(nullptr, 0, 0, 26, 26, SWP_NOMOVE | SWP_NOZORDER);
    // Laid out now that the graph is there.
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    SelectStation();
    UpdateData(FALSE);
    return TRUE;
}

// The combo box has no sorting style, so its rows keep the order of m_stations and SelectStation
// can use a row number as an index into the array. If the current id is not listed, the refilled
// box has no selection.
void CNubaroDlg::FillStationList()
{
    m_comboStations.ResetContent();
    const auto& stations = g_weatherData.m_stations;
    int current = -1;
    for (int i = 0; i < stations.GetCount(); ++i) {
        const CStation* s = stations.GetAt(i);
        m_comboStations.AddString(s->m_strName.IsEmpty() ? s->m_strId : s->m_strName);
        // By id: two stations may show the same text.
        if (current < 0 && !Current().m_strId.IsEmpty() && IsSameStationId(s->m_strId, Current().m_strId))
            current = i;
    }
    if (current >= 0)
        m_comboStations.SetCurSel(current);
}

void CNubaroDlg::SelectStation()
{
    // With no selection GetCurSel returns -1, and GetAt answers an index outside its entries with
    // a null pointer.
    const CStation* selected = g_weatherData.m_stations.GetAt(m_comboStations.GetCurSel());
    if (!selected) {
        Current() = CStation();
        g_weatherData.m_daily.Clear();
        g_weatherData.m_hourly.Clear();
    } else {
        Current() = *selected;
        LoadCurrentForecasts();
    }
    Settings().Save();
    SetCaption();
    m_wndGraph.Rebuild(true);
    SetScrollRange();
    ScrollTo(0);
}

// A download is offered only when both files are missing; a station with just a daily file loads
// that one and gets an empty hourly forecast. After a cancelled dialog both flags stay false and
// both forecasts are cleared.
void CNubaroDlg::LoadCurrentForecasts()
{
    const CString id = Current().m_strId;
    bool daily = g_weatherData.HasDailyFile(id);
    bool hourly = g_weatherData.HasHourlyFile(id);
    if (!daily && !hourly) {
        CDlgUpdateStation update(this);
        if (update.DoModal() == IDOK) {
            daily = g_weatherData.HasDailyFile(id);
            hourly = g_weatherData.HasHourlyFile(id);
        }
    }
    // The downloads leave the last station's forecasts in the store: read the current one's again.
    if (daily)
        g_weatherData.LoadDaily(id);
    else
        g_weatherData.m_daily.Clear();
    if (hourly)
        g_weatherData.LoadHourly(id);
    else
        g_weatherData.m_hourly.Clear();
}

void CNubaroDlg::Update()
{
    if (Current().m_strId.IsEmpty())
        return;
    CDlgSelectStation select(this);
    if (select.DoModal() != IDOK)
        return;
    // The dialog may have named the current station; its forecasts are read again.
    if (const CStation* listed = g_weatherData.FindStation(Current().m_strId))
        Current().m_strName = listed->m_strName;
    FillStationList();
    if (g_weatherData.HasDailyFile(Current().m_strId))
        g_weatherData.LoadDaily(Current().m_strId);
    else
        g_weatherData.m_daily.Clear();
    if (g_weatherData.HasHourlyFile(Current().m_strId))
        g_weatherData.LoadHourly(Current().m_strId);
    else
        g_weatherData.m_hourly.Clear();
    SetCaption();
    m_wndGraph.Rebuild(true);
    SetScrollRange();
    ScrollTo(0);
}

void CNubaroDlg::SwitchView()
{
    // Any non-zero setting counts as 1 before the flip, so the result is 0 or 1 whatever was
    // stored.
    Settings().m_bDailyView = 1 - (Settings().m_bDailyView ? 1 : 0);
    if (CWnd* view = GetDlgItem(IDC_VIEW_MODE))
        view->Invalidate();
    SetCaption();
    m_wndGraph.Rebuild(true);
    SetScrollRange();
    ScrollTo(0);
}

void CNubaroDlg::SetCaption()
{
    m_strCaption.Empty();
    const bool daily = Settings().m_bDailyView != 0;
    const CForecastBase& forecast = daily ? static_cast<const CForecastBase&>(g_weatherData.m_daily)
                                          : static_cast<const CForecastBase&>(g_weatherData.m_hourly);
    if (!Current().m_strId.IsEmpty() && !forecast.IsEmpty()) {
        COleDateTime now_there;
        // An age of "99m old" gives "Hourly (99m old)"; an empty age leaves the bare word, and no
        // station or an empty forecast leaves the caption blank.
        CString age = FormatForecastAge(forecast.m_dtUpdated, forecast.m_nZone, now_there);
        if (age.IsEmpty())
            m_strCaption = daily ? u"Daily" : u"Hourly";
        else
            m_strCaption.Format(daily ? u"Daily (%s)" : u"Hourly (%s)", age);
    }
    SetDlgItemText(IDC_CAPTION, m_strCaption);
}

void CNubaroDlg::SetScrollRange()
{
    if (!m_wndGraph.m_hWnd || !m_scrollBar.m_hWnd)
        return;
    // The graph's last column can reach the viewport's right edge, and no range runs below 0.
    m_scrollBar.SetScrollRange(0, m_wndGraph.MaxScroll());
}

void CNubaroDlg::ScrollTo(int position)
{
    const int last = m_wndGraph.m_hWnd ? m_wndGraph.MaxScroll() : 0;
    // std::clamp needs a lower bound that is not above the upper one, hence the inner maximum.
    // With a last position of 150, 170 becomes 150 and -20 becomes 0.
    position = std::clamp(position, 0, std::max(0, last));
    if (m_scrollBar.m_hWnd)
        m_scrollBar.SetScrollPos(position);
    m_wndGraph.m_nScrollPos = position;
    if (m_wndGraph.m_hWnd)
        m_wndGraph.Invalidate(FALSE);
}

// The position goes through ScrollTo again because the new curves may allow less: 120 with a new
// limit of 80 ends at 80.
void CNubaroDlg::RebuildKeepingScroll()
{
    m_wndGraph.Rebuild(false);
    SetScrollRange();
    ScrollTo(m_wndGraph.m_nScrollPos);
}

void CNubaroDlg::ChooseView(int view)
{
    if (view < 0 || view >= k_nViewCount)
        return;
    Settings().m_nCurrentView = view;
    m_nCustomView = view;
    // Setting, member and button each hold the view and must change together. The button is found
    // by adding the view to IDC_VIEW_1, which needs consecutive ids.
    CheckRadioButton(m_hWnd, IDC_VIEW_1, IDC_VIEW_3, IDC_VIEW_1 + view);
    RebuildKeepingScroll();
}

void CNubaroDlg::OnViewRadio()
{
    UpdateData(TRUE);
    if (m_nCustomView >= 0 && m_nCustomView < k_nViewCount)
        Settings().m_nCurrentView = m_nCustomView;
    RebuildKeepingScroll();
}

void CNubaroDlg::OnStationChanged() { SelectStation(); }

void CNubaroDlg::OnSelectStations()
{
    CDlgStations stations(this);
    stations.DoModal();
    // FillStationList selects the row of the current station and SelectStation reads that
    // selection back, so the station has to be set before both.
    Current() = g_weatherData.m_workStation;
    FillStationList();
    SelectStation();
}

void CNubaroDlg::OnNewStation()
{
    CDlgNewStation add(this);
    if (add.DoModal() != IDOK)
        return;
    Current() = g_weatherData.m_workStation;
    FillStationList();
    SelectStation();
}

void CNubaroDlg::OnCustomViews()
{
    CDlgCustomViews views(this);
    if (views.DoModal() != IDOK)
        return;
    m_nCustomView = Settings().m_nCurrentView;
    CheckRadioButton(m_hWnd, IDC_VIEW_1, IDC_VIEW_3, IDC_VIEW_1 + m_nCustomView);
    RebuildKeepingScroll();
}

void CNubaroDlg::OnPreferences()
{
    CDlgPreferences preferences(this);
    if (preferences.DoModal() == IDOK)
        RebuildKeepingScroll();
}

void CNubaroDlg::OnChangeOrientation()
{
    // Swaps the two orientations: 4 - 0 gives 4, and 4 - 4 gives 0.
    Settings().m_nOrientation = 4 - GetDisplayOrientation();
    Settings().Save();
    SetDisplayOrientation(Settings().m_nOrientation);
}

LRESULT CNubaroDlg::OnSettingChange(WPARAM what, LPARAM)
{
    // A turned screen: the dialog covers the new work area and lays itself out again.
    if (what == SETTINGCHANGE_RESET) {
        SizeDialogFullScreen(this);
        RebuildKeepingScroll();
    }
    return 0;
}

void CNubaroDlg::OnAbout()
{
    CDlgAbout about(this);
    about.DoModal();
}

void CNubaroDlg::OnQuit()
{
    if (GetDisplayOrientation() != m_nStartOrientation)
        SetDisplayOrientation(m_nStartOrientation);
    EndDialog(1);
}

void CNubaroDlg::OnHScroll(UINT code, UINT position, CScrollBar*)
{
    int pos = m_wndGraph.m_nScrollPos;
    // Arrows and paging both move 10, while the thumb codes carry an absolute position. The result
    // may leave the range, such as -5 from position 5, as ScrollTo clamps it. Other codes, the end
    // of scrolling among them, change nothing.
    switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT: pos -= 10; break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: pos += 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = static_cast<int>(position); break;
    default: return;
    }
    ScrollTo(pos);
}

LRESULT CNubaroDlg::OnGraphScrolled(WPARAM position, LPARAM)
{
    if (m_scrollBar.m_hWnd)
        m_scrollBar.SetScrollPos(static_cast<int>(position));
    return 0;
}

void CNubaroDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    CBitmap* image = nullptr;
    if (id == IDC_UPDATE)
        image = pressed ? &m_imgUpdatePressed : &m_imgUpdate;
    else if (id == IDC_VIEW_MODE && Settings().m_bDailyView)
        image = pressed ? &m_imgDailyPressed : &m_imgDaily;
    else if (id == IDC_VIEW_MODE)
        image = pressed ? &m_imgHourlyPressed : &m_imgHourly;
    if (!image || !image->m_hObject) {
        CDialog::OnDrawItem(id, item);
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(image);
    // The faces are drawn for a 1x screen; on a larger one they grow with their buttons.
    CSize size = image->GetSize();
    StretchBlt(dc->m_hDC, 0, 0, size.cx * Scaled(1), size.cy * Scaled(1), memory.m_hDC, 0, 0, size.cx, size.cy, SRCCOPY);
    // The bitmap has to leave the memory context before that is destroyed, and it can be selected
    // into only one context at a time.
    memory.SelectObject(old);
}

BOOL CNubaroDlg::PreTranslateMessage(MSG* msg)
{
    // Keys of this dialog and its controls only; the dialogs it opens keep theirs.
    if (msg->message != WM_KEYDOWN || !(msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)))
        return CDialog::PreTranslateMessage(msg);
    // TRUE stops further handling, so even keys that OnKey ignores do not reach the controls; the
    // combo box, for one, does not see the arrow keys.
    OnKey(static_cast<UINT>(msg->wParam));
    return TRUE;
}

void CNubaroDlg::OnKey(UINT key)
{
    switch (key) {
    case VK_RETURN: Update(); break;
    case VK_LEFT: ScrollTo(m_wndGraph.m_nScrollPos - 20); break;
    case VK_RIGHT: ScrollTo(m_wndGraph.m_nScrollPos + 20); break;
    case VK_UP: {
        // The first side with at least two series is the one that steps; -1 means neither has a
        // choice. With three series the index runs 0, 1, 2 and back to 0.
        int side = m_wndGraph.m_sideSeries[0].GetCount() >= 2 ? 0 : m_wndGraph.m_sideSeries[1].GetCount() >= 2 ? 1 : -1;
        if (side < 0)
            break;
        m_wndGraph.m_nSideCurrent[side] = (m_wndGraph.m_nSideCurrent[side] + 1) % m_wndGraph.m_sideSeries[side].GetCount();
        m_wndGraph.Invalidate(FALSE);
        break;
    }
    case VK_DOWN: SwitchView(); break;
    case '0':
    case VK_NUMPAD0: m_comboStations.SetFocus(); break;
    case '1':
    case '2':
    case '3': ChooseView(static_cast<int>(key - '1')); break;
    case VK_NUMPAD1:
    case VK_NUMPAD2:
    case VK_NUMPAD3: ChooseView(static_cast<int>(key - VK_NUMPAD1)); break;
    default: break;
    }
}

void CNubaroDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    const bool portrait = cx < cy;
    struct Place {
        int id;
        int x, y, w, h;
    };
    const int k = Scaled(1);
    // Upright the buttons keep to the right edge, the three views' buttons left of the mode's.
    const int mode_x = cx - 60 * k;
    // At 240 wide and scale 1 the mode button starts at 180, the views at 95, 122 and 149, and the
    // update button at 214, so the caption, which ends at 92, stays clear of them.
    const Place portrait_places[] = {
        { IDC_CAPTION, 2 * k, 6 * k, 90 * k, 14 * k }, { IDC_VIEW_1, mode_x - 85 * k, 0, 26 * k, 26 * k },
        { IDC_VIEW_2, mode_x - 58 * k, 0, 26 * k, 26 * k }, { IDC_VIEW_3, mode_x - 31 * k, 0, 26 * k, 26 * k },
        { IDC_VIEW_MODE, mode_x, 0, 32 * k, 26 * k }, { IDC_UPDATE, cx - 26 * k, 0, 26 * k, 26 * k },
        { IDC_STATION_COMBO, 0, cy - 20 * k, cx, 20 * k }, { IDC_SCROLL, 0, cy - 30 * k, cx, 10 * k },
    };
    const Place landscape_places[] = {
        { IDC_CAPTION, 2 * k, 3 * k, 90 * k, 14 * k }, { IDC_VIEW_1, 3 * k, 20 * k, 26 * k, 26 * k }, { IDC_VIEW_2, 3 * k, 47 * k, 26 * k, 26 * k },
        { IDC_VIEW_3, 3 * k, 74 * k, 26 * k, 26 * k }, { IDC_VIEW_MODE, 0, 110 * k, 32 * k, 26 * k }, { IDC_UPDATE, 3 * k, 140 * k, 26 * k, 26 * k },
        { IDC_STATION_COMBO, 100 * k, 0, cx - 100 * k, 20 * k }, { IDC_SCROLL, 32 * k, cy - 10 * k, cx - 32 * k, 10 * k },
    };
    for (const Place& p : portrait ? std::span<const Place>(portrait_places) : std::span<const Place>(landscape_places))
        // The graph and the station list share one id: the list is the member.
        if (HWND control = p.id == IDC_STATION_COMBO ? m_comboStations.m_hWnd : ::GetDlgItem(m_hWnd, p.id))
            ::MoveWindow(control, p.x, p.y, p.w, p.h, TRUE);
    if (!m_wndGraph.m_hWnd)
        return;
    // The 56 taken off is 26 for the buttons, 10 for the scroll bar and 20 for the combo box: at
    // 320 high the graph ends at 290, where the bar begins. In landscape 20 above and 10 below are
    // taken off.
    if (portrait)
        m_wndGraph.MoveWindow(0, 26 * k, cx, std::max(0, cy - 56 * k));
    else
        m_wndGraph.MoveWindow(32 * k, 20 * k, std::max(0, cx - 32 * k), std::max(0, cy - 30 * k));
    SetScrollRange();
}
