// The About dialog: the program's name and version, the terms of sale in a
// scrolling text, and the service's home page in the browser.
#pragma once

#include "platform/mfc/CDC.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/user/MessageBox.h"

// The browser on the service's home page (the shell's ":MSPIE" with the page as its parameter).
void OpenServiceHomePage();

class CDlgAbout : public CDialog {
public:
    explicit CDlgAbout(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override { EndDialog(IDOK); }
    // The "Skyvane" soft key: the home page, and the dialog stays.
    void OnCancel() override { OpenServiceHomePage(); }

    static const char16_t* TermsText();

    CBitmap m_imgLogo;
    HWND m_hMenuBar { nullptr };
    CEdit m_edit;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnSize(UINT type, int cx, int cy);
    void OnLogo() { OpenServiceHomePage(); }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);

    DECLARE_MESSAGE_MAP()
};

