// What the files of the standard controls share: their class registrations,
// the scroll bar's drawing (the control's and the window bars') and the state
// record every control keeps in its first window slot.
#pragma once

#include "platform/user/NonClient.h"
#include "platform/user/ScrollBarLogic.h"

namespace platform::controls {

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
void draw_scroll_bar(HDC dc, const ScrollGeometry& g, ScrollPart pressed, bool enabled);

// The parent's WM_COMMAND for a notification of a control.
void notify_parent(HWND control, UINT code);

// The control's record in its first window slot (made at WM_NCCREATE, freed at WM_NCDESTROY).
template<class State>
State* state_of(HWND hwnd)
{
    return reinterpret_cast<State*>(GetWindowLongW(hwnd, 0));
}

template<class State>
State* attach_state(HWND hwnd)
{
    auto* s = new State;
    SetWindowLongW(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
    return s;
}

template<class State>
void free_state(HWND hwnd)
{
    delete state_of<State>(hwnd);
    SetWindowLongW(hwnd, 0, 0);
}

}
