// The list view "SysListView32" in report mode: rows of items in columns,
// texts held by the control or asked of the parent (LVN_GETDISPINFOW), rows
// coloured by custom drawing down to sub-items, multiple selection by the
// stylus and keys, scrolling, and label editing with LVS_EDITLABELS.
#pragma once

#include "platform/commctrl/common.h"

#define WC_LISTVIEWW u"SysListView32"

// Window style bits, passed with WS_ styles when the control is created. They combine with the
// bitwise or: LVS_REPORT | LVS_SINGLESEL is 0x0005.
#define LVS_REPORT 0x0001u
#define LVS_SINGLESEL 0x0004u
#define LVS_SHOWSELALWAYS 0x0008u
#define LVS_EDITLABELS 0x0200u
#define LVS_NOCOLUMNHEADER 0x4000u
#define LVS_NOSORTHEADER 0x8000u

// Extended styles are a separate set of bits, sent with LVM_SETEXTENDEDLISTVIEWSTYLE. They don't
// belong in the extended style argument of CreateWindowExW, where the same values mean other
// things.
#define LVS_EX_FULLROWSELECT 0x00000020u
#define LVS_EX_ONECLICKACTIVATE 0x00000040u

// Bits for LVITEMW.mask, naming the fields that count in one call. A field whose bit is clear is
// not looked at, so a text set without LVIF_TEXT has no effect.
#define LVIF_TEXT 0x0001u
#define LVIF_PARAM 0x0004u
#define LVIF_STATE 0x0008u

#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u

// The focused and selected bits have the same values as LVIS_FOCUSED and LVIS_SELECTED, but these
// go to LVM_GETNEXTITEM as search conditions. LVNI_ALL is zero and so adds no condition.
#define LVNI_ALL 0x0000u
#define LVNI_FOCUSED 0x0001u
#define LVNI_SELECTED 0x0002u
#define LVNI_ABOVE 0x0100u
#define LVNI_BELOW 0x0200u

#define LVCF_FMT 0x0001u
#define LVCF_WIDTH 0x0002u
#define LVCF_TEXT 0x0004u
#define LVCF_SUBITEM 0x0008u

// Alignments are values, not independent flags: exactly one is chosen, and LVCFMT_RIGHT |
// LVCFMT_CENTER gives 3, which is none of them.
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002


#define LVHT_NOWHERE 0x0001u
#define LVHT_ONITEMICON 0x0002u
#define LVHT_ONITEMLABEL 0x0004u
#define LVHT_ONITEMSTATEICON 0x0008u
// Combines to 0x000E, so test it with a bitwise and: a hit on the label alone gives 0x0004, which
// is not equal to LVHT_ONITEM but shares a bit with it.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
#define LVHT_ABOVE 0x0010u
#define LVHT_BELOW 0x0020u

// Which rectangle LVM_GETITEMRECT should return. By the platform's convention the caller stores
// this code in the RECT's left member before sending, and the answer overwrites it.
#define LVIR_BOUNDS 0
#define LVIR_LABEL 2

#define LVKF_ALT 0x0001u
#define LVKF_CONTROL 0x0002u
#define LVKF_SHIFT 0x0004u

#define LVM_FIRST 0x1000u
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)
#define LVM_EDITLABELW (LVM_FIRST + 118)
#define LVM_GETEDITCONTROL (LVM_FIRST + 24)
#define LVM_CANCELEDITLABEL (LVM_FIRST + 179)

// Notification codes count down from -100 in unsigned arithmetic, clear of the shared NM_ codes
// just below zero. LVN_GETDISPINFOW is -177, held as 0xFFFFFF4F, so compare codes as UINT.
#define LVN_FIRST (0u - 100u)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_KEYDOWN (LVN_FIRST - 55)
#define LVN_BEGINLABELEDITW (LVN_FIRST - 75)
#define LVN_ENDLABELEDITW (LVN_FIRST - 76)
#define LVN_GETDISPINFOW (LVN_FIRST - 77)

// Carries an item into and out of the control. Column 0 is the item itself; a higher iSubItem
// addresses a cell of the same row.
struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    // Selects which bits of state are meant; the others keep their value. With state LVIS_SELECTED
    // and stateMask LVIS_SELECTED | LVIS_FOCUSED, the item becomes selected and loses the focus.
    UINT stateMask;
    LPWSTR pszText;
    // Size of the buffer at pszText in 16-bit units, terminator included; it matters when text is
    // read, not when it is set.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using LPLVITEMW = LVITEMW*;

struct LVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
};
using LPLVCOLUMNW = LVCOLUMNW*;

// The caller fills pt in client coordinates; the hit test fills in the rest.
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

// LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_COLUMNCLICK.
struct NMLISTVIEW {
    // The header has to stay first: WM_NOTIFY passes a pointer to NMHDR, and the receiver casts it
    // to the full structure once the code and sender are known.
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

// NM_CLICK, NM_DBLCLK, NM_RCLICK and LVN_ITEMACTIVATE; iItem -1 off the items.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    // LVKF_ bits for the modifier keys. The fields before it match NMLISTVIEW in order and type.
    UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// LVN_GETDISPINFOW (copy into item.pszText, at most item.cchTextMax units with
// the terminator, or point it at a text of the parent's own) and the label edits.
struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};
using LPNMLVDISPINFOW = NMLVDISPINFOW*;

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
using LPNMLVKEYDOWN = NMLVKEYDOWN*;

// The parent may change clrText, clrTextBk and, returning CDRF_NEWFONT, the
// context's font; iSubItem tells the column at the sub-item stage.
struct NMLVCUSTOMDRAW {
    // Must stay first, since the same pointer is read as NMHDR, then NMCUSTOMDRAW, then this
    // structure as the receiver learns more about the notification.
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};
using LPNMLVCUSTOMDRAW = NMLVCUSTOMDRAW*;

// The call forms that programs write for the commonest messages.
inline DWORD ListView_SetExtendedListViewStyle(HWND hwnd, DWORD style)
{
    // The zero wParam is the mask, and on the platform zero means that the whole extended style is
    // replaced. To add one flag, read the present style first and pass both together.
    return static_cast<DWORD>(SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
}
inline int ListView_InsertColumn(HWND hwnd, int column, const LVCOLUMNW* col)
{
    return static_cast<int>(SendMessageW(hwnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(col)));
}
inline BOOL ListView_SetColumnWidth(HWND hwnd, int column, int width)
{
    // Only the low 16 bits of the width travel: 300 arrives as 300, while 70000 would arrive as
    // 4464. A negative width becomes a large word, -1 being 0xFFFF.
    return static_cast<BOOL>(SendMessageW(hwnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(static_cast<WORD>(width), 0)));
}
inline int ListView_InsertItem(HWND hwnd, const LVITEMW* item)
{
    // The wanted row travels in item->iItem, which is why wParam is zero.
    return static_cast<int>(SendMessageW(hwnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL ListView_DeleteItem(HWND hwnd, int item)
{
    // Rows after the deleted one move up by one index, so a loop deleting several rows should run
    // from the highest index down.
    return static_cast<BOOL>(SendMessageW(hwnd, LVM_DELETEITEM, static_cast<WPARAM>(item), 0));
}
inline BOOL ListView_DeleteAllItems(HWND hwnd) { return static_cast<BOOL>(SendMessageW(hwnd, LVM_DELETEALLITEMS, 0, 0)); }
inline int ListView_GetItemCount(HWND hwnd) { return static_cast<int>(SendMessageW(hwnd, LVM_GETITEMCOUNT, 0, 0)); }
inline UINT ListView_GetSelectedCount(HWND hwnd) { return static_cast<UINT>(SendMessageW(hwnd, LVM_GETSELECTEDCOUNT, 0, 0)); }
inline int ListView_GetNextItem(HWND hwnd, int start, UINT flags)
{
    // The search begins after start, so -1 includes the first row. Passing each result back as
    // start walks through all matches until -1 is returned.
    return static_cast<int>(SendMessageW(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(static_cast<WORD>(flags), 0)));
}
inline BOOL ListView_EnsureVisible(HWND hwnd, int item, BOOL partial_ok)
{
    return static_cast<BOOL>(SendMessageW(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partial_ok));
}
inline void ListView_SetItemState(HWND hwnd, int item, UINT state, UINT mask)
{
    // The row goes in wParam, so iItem and mask can stay zero; the message reads just state and
    // stateMask. A state of 0 with mask LVIS_SELECTED deselects the row.
    LVITEMW it {};
    it.state = state;
    it.stateMask = mask;
    SendMessageW(hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
}
inline UINT ListView_GetItemState(HWND hwnd, int item, UINT mask)
{
    // The result holds no bits outside the mask, so asking for LVIS_SELECTED gives either 0 or 2.
    return static_cast<UINT>(SendMessageW(hwnd, LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}
inline BOOL ListView_SetBkColor(HWND hwnd, COLORREF colour)
{
    return static_cast<BOOL>(SendMessageW(hwnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(colour)));
}
inline BOOL ListView_SetTextBkColor(HWND hwnd, COLORREF colour)
{
    return static_cast<BOOL>(SendMessageW(hwnd, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(colour)));
}
