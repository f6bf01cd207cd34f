// The class library's control wrappers: a control of a dialog, attached by
// DDX_Control, and the messages the programs send it.
#pragma once

#include "platform/commctrl/progress.h"
#include "platform/commctrl/treeview.h"
#include "platform/mfc/CWnd.h"
#include "platform/user/controls/buttons.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/scroll.h"

class CButton : public CWnd {
public:
    // 0 is unchecked, 1 checked and 2 indeterminate, the same numbers DDX_Check exchanges.
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

class CStatic : public CWnd {
public:
    // Returns the bitmap the control held before, null if none; the control does not delete it, so
    // disposing of it is up to the caller.
    HBITMAP SetBitmap(HBITMAP bitmap) { return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap))); }
};

class CListBox : public CWnd {
public:
    // The index returned is where the line landed, which in a sorted list need not be the end; a
    // negative one reports failure.
    int AddString(LPCWSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // An index of -1 clears the selection. The control sends no LBN_SELCHANGE for a change made
    // this way, so ON_LBN_SELCHANGE handlers do not run.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    void GetText(int index, CString& text) const
    {
        int length = static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
        // LB_ERR is negative, so a bad index, such as the -1 GetCurSel gives with nothing
        // selected, empties the text instead of leaving the old one.
        if (length < 0) {
            text.Empty();
            return;
        }
        // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes: a line of 5 characters
        // needs 6. ReleaseBuffer then cuts the string back to 5.
        LPWSTR buffer = text.GetBufferSetLength(length + 1);
        SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        text.ReleaseBuffer();
    }
};

// A drop-down list: the weather viewer's station list.
class CComboBox : public CWnd {
public:
    int AddString(LPCWSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    // From after the start line on, wrapping round; CB_ERR when no line has that text (case aside).
    int FindStringExact(int start, LPCWSTR text) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    void GetLBText(int index, CString& text) const
    {
        int length = static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
        if (length < 0) {
            text.Empty();
            return;
        }
        LPWSTR buffer = text.GetBufferSetLength(length + 1);
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        text.ReleaseBuffer();
    }
};

class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL no_scroll = FALSE)
    {
        // 0 and -1 select the whole text. EM_SETSEL does not scroll by itself, hence the second
        // message.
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
        // The message's result carries one limit, so both are read from the structure.
        PBRANGE r {};
        SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
        low = r.iLow;
        high = r.iHigh;
    }
    int SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
};

// DecodeScroll casts whatever CWnd::FromHandle returns to this type, so the class adds no fields
// or virtual methods to CWnd.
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

// A tree; the weather viewer's has a check box per item.
class CTreeCtrl : public CWnd {
public:
    HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST)
    {
        TVINSERTSTRUCTW insert {};
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT;
        // The structure's text pointer is not const because reads use it too; inserting does not
        // write through it.
        insert.item.pszText = const_cast<LPWSTR>(text);
        return TreeView_InsertItem(m_hWnd, &insert);
    }
    BOOL DeleteAllItems() { return TreeView_DeleteAllItems(m_hWnd); }
    HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return TreeView_GetNextSibling(m_hWnd, item); }
    UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
    // The macro gives the state image index less one: image 2 is 1 (checked), image 1 is 0, and an
    // item without a check box gives -1, which counts as unchecked here.
    BOOL GetCheck(HTREEITEM item) const { return TreeView_GetCheckState(m_hWnd, item) == 1; }
    BOOL SetCheck(HTREEITEM item, BOOL checked = TRUE) { return TreeView_SetCheckState(m_hWnd, item, checked); }
    CString GetItemText(HTREEITEM item) const
    {
        // Holds 255 characters and the terminator, so longer text comes back cut. Zeroed, it
        // yields an empty string when the item cannot be read.
        WCHAR buffer[256] = {};
        TVITEMW it {};
        it.mask = TVIF_HANDLE | TVIF_TEXT;
        it.hItem = item;
        it.pszText = buffer;
        it.cchTextMax = 256;
        TreeView_GetItem(m_hWnd, &it);
        return CString(buffer);
    }
};
