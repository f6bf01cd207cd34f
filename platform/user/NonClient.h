// The non-client area: the border, the caption with its close box (WS_CAPTION,
// WS_SYSMENU) and the window scroll bars. The window layer lays it out, hit
// tests it and runs the presses on it (moving the window by its caption, the
// close box, the scroll bars); its look is drawn by the standard controls
// through the controls seam (ControlsSeam.h), and without them only the border.
#pragma once

#include "platform/user/ScrollBarLogic.h"

#include <string>

#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTBORDER 18
#define HTCLOSE 20

#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3

#define SC_MOVE 0xF010u
#define SC_CLOSE 0xF060u

namespace platform {

// Everything of a window's non-client area, in window coordinates.
struct NonClientLayout {
    SIZE size {};
    int border { 0 };
    bool caption { false };
    RECT caption_rect {};
    bool close_box { false };
    RECT close_rect {};
    bool close_pressed { false };
    bool active { false };
    std::u16string title;
    bool vbar { false };
    bool hbar { false };
    ScrollGeometry vgeometry;
    ScrollGeometry hgeometry;
    ScrollState vscroll;
    ScrollState hscroll;
    ScrollPart vpressed { ScrollPart::None };
    ScrollPart hpressed { ScrollPart::None };
    RECT corner {}; // between two bars
};

bool non_client_layout(HWND hwnd, NonClientLayout& out);
int caption_height();
// HT* for a point in window coordinates.
int non_client_hit(const Window& w, POINT window_point);
// Draws the non-client area now (on the window's thread).
void paint_non_client_now(HWND hwnd);
// DefWindowProc's WM_NCLBUTTONDOWN, WM_NCHITTEST and WM_SYSCOMMAND.
LRESULT default_non_client_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
// A press that began in the non-client area takes the pointer messages and
// timers that follow it, until the stylus comes up.
bool non_client_press_consumes(const MSG& msg);
void forget_non_client_press(HWND hwnd);

}
