// The one plain look of the common controls, at the screen's scale: the
// controls' default font, selection colours, and the small marks they draw
// (check boxes, expand buttons, the focus rectangle).
#pragma once

#include "platform/core/windef.h"

#include <string_view>

namespace commctrl {

int scale();
// Tahoma at 12 pixels a scale step, made once.
HFONT default_font();
// The height of a line in the font (the default one for null).
int line_height(HFONT font);

void fill(HDC dc, const RECT& rect, COLORREF colour);
void frame(HDC dc, const RECT& rect, COLORREF colour);
// One line, transparent, in the context's font, clipped to rect, with an
// ellipsis when it does not fit; format adds DT_ alignment.
void draw_label(HDC dc, std::u16string_view text, const RECT& rect, COLORREF colour, UINT format = 0);

// The band behind a selected item: the highlight while the control has the
// focus, the face colour otherwise.
COLORREF selection_back(bool focused);
COLORREF selection_text(bool focused);

void draw_focus(HDC dc, const RECT& rect);
// A box of side check_box_size() centred in rect.
int check_box_size();
void draw_check_box(HDC dc, const RECT& rect, bool checked);
// A square with a minus (expanded) or a plus, centred in rect.
void draw_expand_button(HDC dc, const RECT& rect, bool expanded);

}
