// The forecasts of the current station; "Other stations" leads to the
// selection of several.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/user/MessageBox.h"
#include "weather/Resources.h"

class CDlgUpdateStation : public CDialog {
public:
    explicit CDlgUpdateStation(CWnd* parent = nullptr) : CDialog(IDD_UPDATE_STATION, parent) { }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CString m_strId;
    CString m_strName;
    int m_bDaily { 1 };
    int m_bHourly { 1 };
    HWND m_hMenuBar { nullptr };

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOtherStations();
    void OnSize(UINT type, int cx, int cy);
    // An empty name of the listed and the current station from the forecast just downloaded.
    void TakeName(int kind);

    DECLARE_MESSAGE_MAP()
};
