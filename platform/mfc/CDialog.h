// The class library's modal dialog over the window layer's dialogs, made from
// the program's dialog resources (platform::register_dialog_resource). The
// object takes the dialog's window over at WM_INITDIALOG: its maps see every
// message first, what they leave goes to the layer's DefDlgProcW. EndDialog
// may come from any thread (a worker ends the download dialog).
#pragma once

#include "platform/mfc/CWnd.h"

#include <atomic>

class CDialog : public CWnd {
public:
    explicit CDialog(UINT template_id, CWnd* parent = nullptr) : m_nIDTemplate(template_id), m_pParentWnd(parent) { }

    // The dialog's result (the value given to EndDialog), or -1 when it could not be made.
    virtual INT_PTR DoModal();
    // After the controls are made: exchanges the members into them; TRUE lets the layer set the focus.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    std::atomic<INT_PTR> m_nModalResult { -1 };
    // The dialog's window while it runs, for EndDialog from other threads.
    std::atomic<HWND> m_hWndModal { nullptr };

    LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

    DECLARE_MESSAGE_MAP()
};
