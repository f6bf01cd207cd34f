// The forecasts of every checked station, daily before hourly for each, one
// download dialog after the other; the checked stations become the preferred
// update stations.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/user/MessageBox.h"
#include "platform/mfc/Controls.h"
#include "weather/Station.h"
#include "weather/Resources.h"

class CDlgSelectStation : public CDialog {
public:
    explicit CDlgSelectStation(CWnd* parent = nullptr) : CDialog(IDD_SELECT_STATION, parent) { }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    HTREEITEM m_hCurrentItem { nullptr };
    int m_bDaily { 1 };
    int m_bHourly { 1 };
    CTreeCtrl m_tree;
    HWND m_hMenuBar { nullptr };

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnCurrent();
    void OnAll();
    void OnClear();
    void OnLast();
    void CheckAll(BOOL checked);
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};

// One forecast download (kind 1 daily, 2 hourly) of the station; 1 success, 2 failure or cancel.
int DownloadForecast(CWnd* parent, int kind, const CStation& station);
// After a successful download of that kind: a station without a name takes the forecast's location. True when it did.
bool TakeLocationName(CStation& station, int kind);
bool IsPreferredUpdateStation(const CString& id);
