// The online search for a place name: the service's matching locations in a
// list, one of which the user picks into g_weatherData.m_workStation.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/user/MessageBox.h"
#include "platform/mfc/Controls.h"
#include "weather/Resources.h"

class CDlgFindStation : public CDialog {
public:
    explicit CDlgFindStation(CWnd* parent = nullptr) : CDialog(IDD_FIND_STATION, parent) { }

    void SetSearchText(const CString& text) { m_strSearch = text; }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void Search();
    void FillResults();

    CListBox m_list;
    CString m_strSearch;
    CString m_strStatus;
    CButton m_btnSearch;
    BOOL m_bSearched { FALSE };
    HWND m_hMenuBar { nullptr };

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnPaint();
    void OnClear();
    LRESULT OnConnectionStatus(WPARAM status, LPARAM);
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
