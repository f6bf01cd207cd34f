// The one look of the standard controls: edges, focus rectangles and frame
// controls (the platform's DrawEdge, DrawFocusRect, DrawFrameControl), and the
// pieces every control draws with, in system colours at the screen's scale.
#pragma once

#include "platform/core/windef.h"

#include <string_view>

#define BDR_RAISEDOUTER 0x0001u
#define BDR_SUNKENOUTER 0x0002u
#define BDR_RAISEDINNER 0x0004u
#define BDR_SUNKENINNER 0x0008u
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)

#define BF_LEFT 0x0001u
#define BF_TOP 0x0002u
#define BF_RIGHT 0x0004u
#define BF_BOTTOM 0x0008u
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800u
#define BF_ADJUST 0x2000u
#define BF_FLAT 0x4000u
#define BF_MONO 0x8000u

#define DFC_CAPTION 1u
#define DFC_MENU 2u
#define DFC_SCROLL 3u
#define DFC_BUTTON 4u

#define DFCS_CAPTIONCLOSE 0x0000u
#define DFCS_SCROLLUP 0x0000u
#define DFCS_SCROLLDOWN 0x0001u
#define DFCS_SCROLLLEFT 0x0002u
#define DFCS_SCROLLRIGHT 0x0003u
#define DFCS_SCROLLCOMBOBOX 0x0005u
#define DFCS_BUTTONCHECK 0x0000u
#define DFCS_BUTTONRADIO 0x0004u
#define DFCS_BUTTONPUSH 0x0010u
#define DFCS_INACTIVE 0x0100u
#define DFCS_PUSHED 0x0200u
#define DFCS_CHECKED 0x0400u
#define DFCS_FLAT 0x4000u

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
// A dotted rectangle drawn by inverting: drawn twice it is gone.
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state);

namespace platform::look {

enum class Arrow { Up, Down, Left, Right };

int scale();
void fill(HDC dc, const RECT& r, COLORREF colour);
void fill_sys(HDC dc, const RECT& r, int colour_index);
// A frame of the given thickness inside r.
void frame(HDC dc, const RECT& r, COLORREF colour, int thickness);
// A solid triangle centred in r.
void arrow(HDC dc, const RECT& r, Arrow direction, COLORREF colour);
void check_mark(HDC dc, const RECT& box, COLORREF colour);
// A disc of the given colour filling r (a circle of diameter min(width, height)).
void disc(HDC dc, const RECT& r, COLORREF colour);
// The dialog font at the screen's scale (made once, never freed).
HFONT dialog_font();
// Text in r with DrawTextW's format, in font (null: the dialog font), transparent.
int text(HDC dc, std::u16string_view s, RECT r, UINT format, COLORREF colour, HFONT font = nullptr);
SIZE text_size(std::u16string_view s, HFONT font = nullptr);
// The raised face of a push button or an arrow box; pressed: sunk, flat.
void button_face(HDC dc, const RECT& r, bool pressed);

}
