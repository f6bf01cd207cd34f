// Resources as tables of the program's own. Dialog templates: what a dialog resource of
// the device holds (dialog units, styles, the items with their classes).
#pragma once

#include "platform/core/types.h"

#include "platform/core/windef.h"

#include <functional>
#include <string>
#include <vector>

struct DialogItemResource {
    std::u16string klass; // "button", "static", "edit", "listbox", "combobox", "scrollbar", or a registered class
    std::u16string text;
    UINT id { 0 };
    short x { 0 }, y { 0 }, cx { 0 }, cy { 0 };
    DWORD style { 0 };
    DWORD ex_style { 0 };
};

struct DialogResource {
    short x { 0 }, y { 0 }, cx { 0 }, cy { 0 };
    DWORD style { 0 };
    DWORD ex_style { 0 };
    std::u16string caption;
    std::vector<DialogItemResource> items;
};

namespace afx {

// A null module stands for the running program.
void register_dialog_resource(HINSTANCE module, UINT id, DialogResource dialog);
const DialogResource* find_dialog_resource(HINSTANCE module, UINT id);

// Bitmap resources of the program drawn by code of its own: make gives a new
// bitmap each time it is loaded (CBitmap::LoadBitmap looks here first).
void register_bitmap_resource(HINSTANCE module, UINT id, std::function<HBITMAP()> make);
HBITMAP load_bitmap_resource(HINSTANCE module, UINT id);

}
