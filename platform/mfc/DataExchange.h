// Data exchange between a dialog's members and its controls (DoDataExchange):
// saving reads the controls into the members, otherwise the members are
// written into the controls.
#pragma once

#include "platform/mfc/CString.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL save_and_validate) : m_pDlgWnd(dialog), m_bSaveAndValidate(save_and_validate) { }

    // The control of that id; null (and the exchange failed) when the dialog has none.
    HWND PrepareCtrl(int id);

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    bool m_bFailed { false };
};

void DDX_Text(CDataExchange* exchange, int id, CString& value);
// A whole number; a text that is none fails the exchange and keeps the value.
void DDX_Text(CDataExchange* exchange, int id, int& value);
// Attaches the object to the control once (the control's messages stay the control's own).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
// A check box: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* exchange, int id, int& value);
// The index of the checked radio button in the group that starts at id (-1: none).
void DDX_Radio(CDataExchange* exchange, int id, int& value);
