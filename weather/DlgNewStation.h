// A new station by its id, or by a place name searched online; it is added to
// the station list unless its id is there already.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/user/MessageBox.h"
#include "weather/Resources.h"

class CDlgNewStation : public CDialog {
public:
    explicit CDlgNewStation(CWnd* parent = nullptr) : CDialog(IDD_NEW_STATION, parent) { }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CString m_strStation;
    HWND m_hMenuBar { nullptr };

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnHelp();
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
