// The platform gallery: one window holding a combo box of pages and the page
// chosen, each page showing the platform's own controls of one kind in their
// states, working as a program would use them.
#pragma once

#include "platform/core/windef.h"

#include <vector>

struct GalleryPage {
    const char16_t* name;
    // A child window of parent covering area (its client coordinates).
    HWND (*make)(HWND parent, const RECT& area);
};

const std::vector<GalleryPage>& gallery_pages();

// The gallery's window over the work area, showing the first page.
HWND make_gallery();
void show_gallery_page(HWND gallery, int index);
// The page now shown (for IsDialogMessageW in the program's loop).
HWND gallery_page(HWND gallery);
