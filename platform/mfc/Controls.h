// The class library's control wrappers: a control of a dialog, attached by
// DDX_Control, and the messages the programs send it.
#pragma once

#include "platform/commctrl/progress.h"
#include "platform/mfc/CWnd.h"
#include "platform/user/edit.h"
#include "platform/user/scroll.h"

class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL no_scroll = FALSE)
    {
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
        if (!no_scroll)
            SendMessage(EM_SCROLLCARET);
    }
};

class CProgressCtrl : public CWnd {
public:
    // The whole 32-bit range, so that lengths of 64 KiB and more stay what they are.
    void SetRange32(int low, int high) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(low), high); }
    void GetRange(int& low, int& high) const
    {
        PBRANGE r {};
        SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
        low = r.iLow;
        high = r.iHigh;
    }
    int SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
};

class CScrollBar : public CWnd {
public:
    int SetScrollPos(int position, BOOL redraw = TRUE) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(position), redraw)); }
    int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
    void SetScrollRange(int low, int high, BOOL redraw = TRUE)
    {
        SendMessage(redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(low), high);
    }
    void GetScrollRange(int* low, int* high) const
    {
        SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(low), reinterpret_cast<LPARAM>(high));
    }
};
