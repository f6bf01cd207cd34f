// The three custom views: which series the graph shows, on which scale, and
// which one is drawn first. The view in the settings is edited in place; OK
// saves it, Cancel reads the file back.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/user/MessageBox.h"
#include "platform/mfc/Controls.h"
#include "weather/Settings.h"
#include "weather/Resources.h"

class CDlgCustomViews : public CDialog {
public:
    explicit CDlgCustomViews(CWnd* parent = nullptr) : CDialog(IDD_CUSTOM_VIEWS, parent) { }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    int m_nView { 0 };
    HWND m_hMenuBar { nullptr };
    CStatic m_pictures[k_nSeriesCount];

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnSize(UINT type, int cx, int cy);
    void OnView(UINT id);
    void OnDisplay(UINT id);
    void OnLeft(UINT id);
    void OnRight(UINT id);
    void OnFirst(UINT id);
    // Every row's controls from the current view.
    void ShowView();

    DECLARE_MESSAGE_MAP()
};
