// The tool-bar messages and records that the shell's menu bars answer (a menu
// bar is a tool bar of buttons under the screen).
#pragma once

#include "platform/core/windef.h"
#include "platform/user/messages.h"

// State bits are combined in fsState: a checked, enabled button is 0x01 | 0x04 = 0x05.
#define TBSTATE_CHECKED 0x01u
#define TBSTATE_PRESSED 0x02u
#define TBSTATE_ENABLED 0x04u
#define TBSTATE_HIDDEN 0x08u
#define TBSTATE_INDETERMINATE 0x10u

// Zero, so it can't be tested with &; a plain button is one with no other type bit set.
#define TBSTYLE_BUTTON 0x00u
#define TBSTYLE_SEP 0x01u
#define TBSTYLE_CHECK 0x02u
#define TBSTYLE_GROUP 0x04u
#define TBSTYLE_DROPDOWN 0x08u
#define TBSTYLE_AUTOSIZE 0x10u
#define TBSTYLE_NOPREFIX 0x20u
#define BTNS_BUTTON TBSTYLE_BUTTON
#define BTNS_SEP TBSTYLE_SEP
#define BTNS_CHECK TBSTYLE_CHECK
#define BTNS_DROPDOWN TBSTYLE_DROPDOWN
#define BTNS_AUTOSIZE TBSTYLE_AUTOSIZE
// A drop-down that is all drop-down: no separate arrow part.
#define BTNS_WHOLEDROPDOWN 0x80u

// Goes where an image index is expected, for a button without a picture.
#define I_IMAGENONE (-2)

// Numbers from WM_USER up belong to the window class, so these have their meaning when sent to a
// tool bar and may mean something else to other windows.
#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_PRESSBUTTON (WM_USER + 3)
#define TB_HIDEBUTTON (WM_USER + 4)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_ISBUTTONPRESSED (WM_USER + 11)
#define TB_ISBUTTONHIDDEN (WM_USER + 12)
#define TB_SETSTATE (WM_USER + 17)
#define TB_GETSTATE (WM_USER + 18)
#define TB_ADDBITMAP (WM_USER + 19)
#define TB_ADDBUTTONS (WM_USER + 20)
#define TB_INSERTBUTTON (WM_USER + 21)
#define TB_DELETEBUTTON (WM_USER + 22)
#define TB_GETBUTTON (WM_USER + 23)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25)
#define TB_GETITEMRECT (WM_USER + 29)
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_GETRECT (WM_USER + 51)
#define TB_GETBUTTONINFO (WM_USER + 63)
#define TB_SETBUTTONINFO (WM_USER + 64)

// Each bit says which TBBUTTONINFOW field takes part in a get or set; the remaining fields are
// ignored.
#define TBIF_IMAGE 0x00000001u
#define TBIF_TEXT 0x00000002u
#define TBIF_STATE 0x00000004u
#define TBIF_STYLE 0x00000008u
#define TBIF_LPARAM 0x00000010u
#define TBIF_COMMAND 0x00000020u
#define TBIF_SIZE 0x00000040u
// Not a field: it makes the message's wParam a button position instead of a command identifier.
#define TBIF_BYINDEX 0x80000000u

// iString is a label address, or (below 0x10000) no label.
struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    // Fills the gap before the pointer-sized fields: 4 + 4 + 1 + 1 + 6 = 16, so dwData starts on
    // an 8-byte boundary.
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;
};
using LPTBBUTTON = TBBUTTON*;

struct TBBUTTONINFOW {
    UINT cbSize;
    DWORD dwMask;
    int idCommand;
    int iImage;
    BYTE fsState;
    BYTE fsStyle;
    WORD cx;
    DWORD_PTR lParam;
    LPWSTR pszText;
    // Size of the pszText buffer in characters, used when text is being fetched.
    int cchText;
};
using LPTBBUTTONINFOW = TBBUTTONINFOW*;

struct TBADDBITMAP {
    HINSTANCE hInst;
    // A resource identifier within hInst, or a bitmap handle when hInst is null, hence the
    // pointer-sized type.
    UINT_PTR nID;
};
using LPTBADDBITMAP = TBADDBITMAP*;
