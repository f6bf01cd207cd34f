// What the common controls draw beyond the standard controls' look
// (platform/user/controls/look.h, whose font, fills, frames, check boxes and
// focus rectangles they use): the selection band, labels in the context's
// font, the tree's expand buttons.
#pragma once

#include "platform/core/windef.h"

#include <string_view>

namespace commctrl {

int scale();
// The standard controls' font, the controls' own when the program sets none.
HFONT default_font();
// The height of a line in the font (the default one for null).
int line_height(HFONT font);

void fill(HDC dc, const RECT& rect, COLORREF colour);
// One line in the context's font, transparent, clipped to rect, with an
// ellipsis when it does not fit; format adds DT_ alignment.
void draw_label(HDC dc, std::u16string_view text, const RECT& rect, COLORREF colour, UINT format = 0);

// The band behind a selected item: the highlight while the control has the
// focus, the face colour otherwise.
COLORREF selection_back(bool focused);
COLORREF selection_text(bool focused);

// A check box of the standard side centred in rect.
void draw_check_box(HDC dc, const RECT& rect, bool checked);
// A square with a minus (expanded) or a plus, centred in rect.
void draw_expand_button(HDC dc, const RECT& rect, bool expanded);

}
