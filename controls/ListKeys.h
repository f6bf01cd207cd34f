// The keyboard subclass both list views install on their system list view:
// focus into an empty list goes on to the focus target, leaving reports -2,
// Up and Down report the selected item again.
#pragma once

#include "controls/Library.h"

#include "platform/commctrl/listview.h"

#if !CONTROLS_DESKTOP

// Record: a list view record; text(record, item) gives the item's reported text.
template<class Record, WCHAR* (*Text)(Record*, int)>
LRESULT ListKeySubclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* r = RecordFromUserData<Record>(window);
    if (!r || !r->previousProcedure)
        return DefWindowProcW(window, message, wparam, lparam);
    // Asked of the list view's own procedure: a message sent to the window would come back here.
    auto count = [&] { return static_cast<int>(CallWindowProcW(r->previousProcedure, window, LVM_GETITEMCOUNT, 0, 0)); };
    auto first_selected = [&] {
        return static_cast<int>(CallWindowProcW(r->previousProcedure, window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
            LVNI_SELECTED));
    };
    auto select = [&](int item) {
        LVITEMW it {};
        it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        it.state = LVIS_SELECTED | LVIS_FOCUSED;
        CallWindowProcW(r->previousProcedure, window, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
            reinterpret_cast<LPARAM>(&it));
    };
    switch (message) {
    case WM_SETFOCUS:
        if (count() == 0) {
            r->selection = -1;
            SetFocus(r->focusTarget);
            return 0;
        } else {
            int first = first_selected();
            r->selection = first < 0 ? 0 : first;
            select(r->selection);
        }
        break;
    case WM_KILLFOCUS:
        if (r->selectionCallback)
            r->selectionCallback(-2, nullptr);
        break;
    case WM_KEYUP:
        if ((wparam == VK_UP || wparam == VK_DOWN) && count() > 0) {
            int first = first_selected();
            if (first >= 0) {
                r->selection = first;
                select(first);
                if (r->selectionCallback)
                    r->selectionCallback(first, Text(r, first));
            }
        }
        break;
    default:
        break;
    }
    return CallWindowProcW(r->previousProcedure, window, message, wparam, lparam);
}

template<class Record, WCHAR* (*Text)(Record*, int)>
void ListInstallKeys(Record* r)
{
    if (!r->listView || r->keyHandling)
        return;
    r->keyHandling = 1;
    r->previousProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongW(r->listView, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ListKeySubclass<Record, Text>)));
}

#endif
