// The main dialog: the current station's daily or hourly graph, a caption
// with the forecast's age, the station list, the three custom views, the view
// and update buttons and a scroll bar; two soft keys open the other dialogs.
#pragma once

#include "platform/mfc/CDC.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/user/MessageBox.h"
#include "weather/WndGraph.h"

// The display's orientation now (0 upright, 4 turned), and turning it.
int GetDisplayOrientation();
bool SetDisplayOrientation(int orientation);

class CNubaroDlg : public CDialog {
public:
    explicit CNubaroDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override { }
    void OnCancel() override { }

    void FillStationList();
    void SelectStation();
    void LoadCurrentForecasts();
    void Update();
    void SwitchView();
    void SetCaption();
    void SetScrollRange();
    // Clamped to what the graph can show; the scroll bar and the graph follow.
    void ScrollTo(int position);
    void ChooseView(int view);

    HWND m_menuBar { nullptr };
    CWndGraph m_wndGraph;
    int m_nStartOrientation { 0 };
    CBitmap m_imgUpdate, m_imgUpdatePressed;
    CBitmap m_imgHourly, m_imgHourlyPressed;
    CBitmap m_imgDaily, m_imgDailyPressed;
    CString m_strCaption;
    CComboBox m_comboStations;
    CScrollBar m_scrollBar;
    int m_nCustomView { 0 };

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    LRESULT OnGraphScrolled(WPARAM position, LPARAM);
    LRESULT OnSettingChange(WPARAM what, LPARAM);
    void OnSelectStations();
    void OnNewStation();
    void OnCustomViews();
    void OnPreferences();
    void OnChangeOrientation();
    void OnAbout();
    void OnQuit();
    void OnViewRadio();
    void OnStationChanged();
    void RebuildKeepingScroll();
    void OnKey(UINT key);

    DECLARE_MESSAGE_MAP()
};
