// The station list: add, delete, details; "Done" hands the selected station
// back in g_weatherData.m_workStation.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/user/MessageBox.h"
#include "platform/mfc/Controls.h"
#include "weather/Station.h"
#include "weather/Resources.h"

class CDlgStations : public CDialog {
public:
    explicit CDlgStations(CWnd* parent = nullptr) : CDialog(IDD_STATIONS, parent) { }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void FillList();

    CListBox m_list;
    HWND m_hMenuBar { nullptr };

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnSelChange();
    void OnAdd();
    void OnDelete();
    void OnDetails();
    void OnHelp();
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};

// "%s / %s" of the id and the name, as the lists show a station.
CString StationLine(const CStation& station);
