// Tool tips "tooltips_class32": a pop-up explanation that comes up when the
// pointer rests on a tool (a window, or a rectangle of one) and goes when the
// pointer moves away, presses, or leaves. The control sees the tool's pointer
// messages by subclassing the tool window (TTF_SUBCLASS) or through
// TTM_RELAYEVENT. The tip is placed with its bottom right corner at the
// pointer, moved in where that would leave the screen.
#pragma once

#include "platform/commctrl/common.h"

#define TOOLTIPS_CLASSW u"tooltips_class32"

#define TTS_ALWAYSTIP 0x01u
#define TTS_NOPREFIX 0x02u

#define TTF_IDISHWND 0x0001u
#define TTF_SUBCLASS 0x0010u

#define TTDT_AUTOMATIC 0
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define TTM_ACTIVATE (WM_USER + 1)
// LOWORD(lParam) milliseconds; -1 (or TTDT_AUTOMATIC) the default.
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_POP (WM_USER + 28)
#define TTM_ADDTOOLW (WM_USER + 50)
#define TTM_DELTOOLW (WM_USER + 51)
#define TTM_NEWTOOLRECTW (WM_USER + 52)
#define TTM_UPDATETIPTEXTW (WM_USER + 57)

#define TTN_FIRST (0u - 520u)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
#define TTN_GETDISPINFOW (TTN_FIRST - 10)

// uId is the tool's own number, or with TTF_IDISHWND the tool window itself
// (whose client area is then the tool); lpszText may be LPSTR_TEXTCALLBACKW.
struct TOOLINFOW {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPWSTR lpszText;
    LPARAM lParam;
};
using LPTOOLINFOW = TOOLINFOW*;

// TTN_GETDISPINFOW: hdr.idFrom is the tool's uId; set lpszText, or copy into szText.
struct NMTTDISPINFOW {
    NMHDR hdr;
    LPWSTR lpszText;
    WCHAR szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using LPNMTTDISPINFOW = NMTTDISPINFOW*;
