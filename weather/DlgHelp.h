// A help text from the program's string table, with one "Ok" soft key.
#pragma once

#include "platform/mfc/CDialog.h"
#include "weather/Resources.h"

class CDlgHelp : public CDialog {
public:
    CDlgHelp(UINT string_id, CWnd* parent = nullptr) : CDialog(IDD_HELP, parent), m_nStringId(string_id) { }

    BOOL OnInitDialog() override;

    UINT m_nStringId;
    HWND m_hMenuBar { nullptr };

protected:
    void OnSize(UINT type, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
