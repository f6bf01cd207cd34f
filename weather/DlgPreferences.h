// The preferences: wind and temperature units, "show 0 on Y-scale" and
// "Disconnect after update". OK saves the settings.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/user/MessageBox.h"
#include "weather/Resources.h"

class CDlgPreferences : public CDialog {
public:
    explicit CDlgPreferences(CWnd* parent = nullptr) : CDialog(IDD_PREFERENCES, parent) { }

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nWindUnit { 0 };
    int m_nTempUnit { 0 };
    int m_bShowZero { 0 };
    int m_bDisconnect { 0 };
    HWND m_hMenuBar { nullptr };

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
