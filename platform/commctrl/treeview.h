// The tree view "SysTreeView32": items under items, expanded and collapsed by
// the stylus and keys, one selected item (the caret), and with
// TVS_CHECKBOXES a check box per item kept as its state image (1 unchecked,
// 2 checked), toggled by a tap on the box or by Space.
#pragma once

#include "platform/commctrl/common.h"

#define WC_TREEVIEWW u"SysTreeView32"

using HTREEITEM = struct _TREEITEM*;

#define TVS_HASBUTTONS 0x0001u
#define TVS_HASLINES 0x0002u
#define TVS_LINESATROOT 0x0004u
#define TVS_SHOWSELALWAYS 0x0020u
#define TVS_CHECKBOXES 0x0100u

#define TVIF_TEXT 0x0001u
#define TVIF_PARAM 0x0004u
#define TVIF_STATE 0x0008u
#define TVIF_HANDLE 0x0010u

#define TVIS_SELECTED 0x0002u
#define TVIS_EXPANDED 0x0020u
#define TVIS_STATEIMAGEMASK 0xF000u
// Places a state image number in bits 12 to 15: 2 becomes 0x2000. The field holds 0 to 15; 16
// would give 0x10000, outside TVIS_STATEIMAGEMASK.
inline constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }

// Markers that travel where a handle is expected and must not be dereferenced. The negative number
// wraps to the top of ULONG_PTR's range at either width; in 32 bits the three are 0xFFFF0000,
// 0xFFFF0001 and 0xFFFF0002.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))

#define TVGN_ROOT 0x0000u
#define TVGN_NEXT 0x0001u
#define TVGN_PREVIOUS 0x0002u
#define TVGN_PARENT 0x0003u
#define TVGN_CHILD 0x0004u
#define TVGN_FIRSTVISIBLE 0x0005u
#define TVGN_NEXTVISIBLE 0x0006u
#define TVGN_PREVIOUSVISIBLE 0x0007u
#define TVGN_CARET 0x0009u

// TVE_TOGGLE has the bits of both other codes, so compare the whole value: a test for the
// TVE_EXPAND bit alone would also match a toggle.
#define TVE_COLLAPSE 0x0001u
#define TVE_EXPAND 0x0002u
#define TVE_TOGGLE 0x0003u

#define TVC_UNKNOWN 0x0000u
#define TVC_BYMOUSE 0x0001u
#define TVC_BYKEYBOARD 0x0002u

#define TVHT_NOWHERE 0x0001u
#define TVHT_ONITEMICON 0x0002u
#define TVHT_ONITEMLABEL 0x0004u
#define TVHT_ONITEMINDENT 0x0008u
#define TVHT_ONITEMBUTTON 0x0010u
#define TVHT_ONITEMRIGHT 0x0020u
#define TVHT_ONITEMSTATEICON 0x0040u
// The sum is 0x46. Indent, button and the space right of the label are left out, so a hit on the
// expand button does not count as on the item.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100u
#define TVHT_BELOW 0x0200u

#define TV_FIRST 0x1100u
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
// wParam TRUE: the text's rectangle; FALSE: the whole row. *(HTREEITEM*)lParam names the item.
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_GETITEMSTATE (TV_FIRST + 39)
#define TVM_INSERTITEMW (TV_FIRST + 50)
#define TVM_GETITEMW (TV_FIRST + 62)
#define TVM_SETITEMW (TV_FIRST + 63)

// Notification codes count down from an unsigned wrap: 0u - 400u is 0xFFFFFE70, which makes
// TVN_SELCHANGINGW 0xFFFFFE3E. Compare them as UINT.
#define TVN_FIRST (0u - 400u)
#define TVN_KEYDOWN (TVN_FIRST - 12)
#define TVN_SELCHANGINGW (TVN_FIRST - 50)
#define TVN_SELCHANGEDW (TVN_FIRST - 51)
#define TVN_ITEMEXPANDINGW (TVN_FIRST - 54)
#define TVN_ITEMEXPANDEDW (TVN_FIRST - 55)

// mask tells which members take part in a get or set, and stateMask does the same for the single
// bits of state. When text is fetched, pszText is the caller's buffer and cchTextMax its size in
// characters.
struct TVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using LPTVITEMW = TVITEMW*;

// hInsertAfter takes a sibling's handle or a marker such as TVI_FIRST or TVI_LAST; TVI_ROOT as
// hParent makes a top-level item.
struct TVINSERTSTRUCTW {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMW item;
};
using LPTVINSERTSTRUCTW = TVINSERTSTRUCTW*;

// The caller fills in pt, in client coordinates; the hit test writes flags and hItem.
struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
using LPTVHITTESTINFO = TVHITTESTINFO*;

// TVN_SELCHANGINGW/TVN_SELCHANGEDW (action TVC_), TVN_ITEMEXPANDINGW/TVN_ITEMEXPANDEDW
// A non-zero answer to the -ING codes stops the change.
struct NMTREEVIEWW {
    // Must stay first: WM_NOTIFY hands over an NMHDR pointer, which the receiver casts to this
    // structure once it knows the code.
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};
using LPNMTREEVIEWW = NMTREEVIEWW*;

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
using LPNMTVKEYDOWN = NMTVKEYDOWN*;

// The call forms that programs write for the commonest messages.
inline HTREEITEM TreeView_InsertItem(HWND hwnd, const TVINSERTSTRUCTW* insert)
{
    // SendMessageW returns only after the message is handled, so the structure may be a local of
    // the caller.
    return reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
}
inline BOOL TreeView_DeleteItem(HWND hwnd, HTREEITEM item)
{
    return static_cast<BOOL>(SendMessageW(hwnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}
// There is no separate message for this: the TVI_ROOT marker in place of an item stands for the
// whole tree.
inline BOOL TreeView_DeleteAllItems(HWND hwnd) { return TreeView_DeleteItem(hwnd, TVI_ROOT); }
// The relation code goes in wParam and the starting item in lParam. The wrappers below differ only
// in the code; the root and the caret belong to the whole control, so those two pass a null item.
inline HTREEITEM TreeView_GetNextItem(HWND hwnd, HTREEITEM item, UINT code)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
inline HTREEITEM TreeView_GetRoot(HWND hwnd) { return TreeView_GetNextItem(hwnd, nullptr, TVGN_ROOT); }
inline HTREEITEM TreeView_GetChild(HWND hwnd, HTREEITEM item) { return TreeView_GetNextItem(hwnd, item, TVGN_CHILD); }
inline HTREEITEM TreeView_GetNextSibling(HWND hwnd, HTREEITEM item) { return TreeView_GetNextItem(hwnd, item, TVGN_NEXT); }
inline HTREEITEM TreeView_GetParent(HWND hwnd, HTREEITEM item) { return TreeView_GetNextItem(hwnd, item, TVGN_PARENT); }
inline HTREEITEM TreeView_GetSelection(HWND hwnd) { return TreeView_GetNextItem(hwnd, nullptr, TVGN_CARET); }
inline BOOL TreeView_SelectItem(HWND hwnd, HTREEITEM item)
{
    return static_cast<BOOL>(SendMessageW(hwnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_Expand(HWND hwnd, HTREEITEM item, UINT code)
{
    return static_cast<BOOL>(SendMessageW(hwnd, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_GetItem(HWND hwnd, TVITEMW* item)
{
    return static_cast<BOOL>(SendMessageW(hwnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_SetItem(HWND hwnd, const TVITEMW* item)
{
    return static_cast<BOOL>(SendMessageW(hwnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
inline UINT TreeView_GetCount(HWND hwnd) { return static_cast<UINT>(SendMessageW(hwnd, TVM_GETCOUNT, 0, 0)); }
// 1 checked, 0 unchecked, -1 for an item that has no check box.
inline int TreeView_GetCheckState(HWND hwnd, HTREEITEM item)
{
    // Here the item travels in wParam and the wanted state bits in lParam, unlike the other
    // wrappers, which put the item or structure in lParam.
    UINT state = static_cast<UINT>(SendMessageW(hwnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK));
    // The shift drops the lower bits, such as TVIS_EXPANDED. 0x2000 gives 2 - 1 = 1, 0x1000 gives
    // 0, and no state image gives 0 - 1 = -1.
    return static_cast<int>(state >> 12) - 1;
}
inline BOOL TreeView_SetCheckState(HWND hwnd, HTREEITEM item, BOOL checked)
{
    TVITEMW it {};
    it.mask = TVIF_HANDLE | TVIF_STATE;
    it.hItem = item;
    // Limits the write to the state image bits, so the item's selected and expanded bits are not
    // part of the change.
    it.stateMask = TVIS_STATEIMAGEMASK;
    // Any non-zero checked gives image 2 (0x2000), zero gives image 1 (0x1000); image 0 would mean
    // no check box.
    it.state = INDEXTOSTATEIMAGEMASK(checked ? 2u : 1u);
    return TreeView_SetItem(hwnd, &it);
}
