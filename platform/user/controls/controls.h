// What the files of the standard controls share: their class registrations,
// the scroll bar's drawing (the control's and the window bars') and the window
// procedure every control is built on.
#pragma once

#include "platform/user/ControlRecord.h"
#include "platform/user/controls/buttons.h"
#include "platform/user/NonClient.h"
#include "platform/user/paint.h"
#include "platform/user/ScrollBarLogic.h"

#include <string>

namespace platform::controls {

void register_edit_class();
void register_scroll_bar_class();
void register_dialog_class();
void register_button_class();
void register_static_class();
void register_list_box_class();
void register_combo_box_class();

// A combo box's dropped list reports to the combo box instead of its owner,
// and tells it with this message when the stylus is lifted (wParam: over the list).
void set_list_combo(HWND list, HWND combo);
constexpr UINT kComboListChosen = 0x03FD;
void paint_non_client(HDC dc, const NonClientLayout& layout);
// The focus moved to focus (or is about to): in a dialog, the push button that
// has it shows the default ring, else the dialog's default button does.
void show_default_ring(HWND dialog, HWND focus);
void draw_scroll_bar(HDC dc, const ScrollGeometry& g, ScrollPart pressed, bool enabled);

// What every standard control keeps besides its own state.
struct ControlState : ControlRecord {
    HFONT font { nullptr };
    bool tracking { false }; // the stylus went down on the control, which holds it
};

// The message handling the standard controls share, beside their window procedure.
DWORD style_of(HWND hwnd);
std::u16string window_text(HWND hwnd);
// WM_SETTEXT: the text kept and the control drawn again.
LRESULT set_text_and_redraw(HWND hwnd, WPARAM wparam, LPARAM lparam);
// A stylus press: the control takes the focus (unless told not to) and the
// stylus. False when a focus report (its own or the one it leaves) ended it.
bool take_stylus(HWND hwnd, ControlState& s, bool take_focus = true);
// The stylus lifted: true when the control held it, which it now lets go.
bool let_stylus_go(HWND hwnd, ControlState& s);
// The focus came or went: the control is drawn again and, when tell, to is
// told code. False when the control was destroyed meanwhile.
bool focus_moved(HWND hwnd, ControlState& s, HWND to, UINT code, bool tell);

// The colours that to (the parent) chooses for the control by message (a
// WM_CTLCOLOR...): the system's text and back colours in the dc first, the
// brush it answers (null: the system's back colour).
HBRUSH parent_colours(HWND hwnd, HWND to, HDC dc, UINT message, int text_colour, int back_colour);
void fill_background(HDC dc, const RECT& r, HBRUSH brush, int back_colour);
// to (the parent) draws an owner-drawn control's item: the record as given, drawn whole.
void draw_by_owner(HWND to, DRAWITEMSTRUCT item);
// A bitmap at the top left of r or in its middle, moved by shift; false without one.
bool draw_bitmap(HDC dc, HBITMAP image, const RECT& r, bool centred, int shift = 0);

// The window procedure of a standard control, whose State derives from
// ControlState: the record held for each message (see ControlRecord.h), the
// font kept, erasing left to the painting, painting and printing through
// Draw. Every other message goes to Handle, and so do WM_NCCREATE (the record
// made), WM_SETFONT (the font kept), WM_ENABLE (the control invalidated) and
// WM_CAPTURECHANGED (only when it cuts off a press of the stylus) after their
// shared part.
template<class State, LRESULT (*Handle)(HWND, State&, UINT, WPARAM, LPARAM), void (*Draw)(HWND, State&, HDC)>
LRESULT control_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    const std::shared_ptr<State> held = message == WM_NCCREATE ? make_held_record<State>(hwnd) : held_record<State>(hwnd);
    if (!held)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    State& s = *held;
    switch (message) {
    case WM_NCDESTROY:
        release_held_record<State>(hwnd);
        return DefWindowProcW(hwnd, message, wparam, lparam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wparam);
        if (LOWORD(static_cast<DWORD_PTR>(lparam)))
            InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); break;
    case WM_CAPTURECHANGED:
        if (!s.tracking)
            return 0;
        s.tracking = false;
        break;
    case WM_ERASEBKGND: return 1;
    case WM_PRINTCLIENT:
        if (HDC dc = reinterpret_cast<HDC>(wparam))
            Draw(hwnd, s, dc);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(hwnd, &ps))
            Draw(hwnd, s, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: break;
    }
    return Handle(hwnd, s, message, wparam, lparam);
}

// The record of a standard control of class State; null for other windows and after its end.
template<class State>
std::shared_ptr<State> state_of(HWND hwnd)
{
    return held_record<State>(hwnd);
}

}
