// Fonts and text calls: CreateFontIndirectW, measuring, DrawTextW, ExtTextOutW, font enumeration.
#include "platform/gdi/text.h"

#include "platform/core/wtext.h"
#include "platform/gdi/FontAliases.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/internal.h"
#include "platform/user/DrawingSeam.h"

#include <algorithm>
#include <cstring>

namespace gdi {

namespace {

// Measures, lays out and draws text with the font selected in a DC, or with a 12 pixel fallback
// when none is selected. The measuring and drawing calls take the draw lock, look up the DC, get
// its realised font from font_of and decode UTF-16 into code points, whose advances add up to
// widths. DrawTextW sends its paragraphs through prefix removal, tab expansion, wrapping and
// ellipsis, as the flags ask, before draw_line paints them. ExtTextOutW places one run itself from
// the DC's alignment. draw_box_text and draw_line_text work through these public calls and put
// back the DC state they change.
RealisedFont& font_of(DeviceContext& dc)
{
    static const LOGFONTW fallback = [] {
        LOGFONTW f {};
        f.lfHeight = -12;
        return f;
    }();
    return *FontEngine::instance().realise(dc.state.font ? dc.state.font->log : fallback);
}

// A negative length means the text is terminated and gets counted here; null text gives an empty
// view whatever the length. The view does not own the text, so the caller's buffer must outlive
// it.
std::u16string_view view(LPCWSTR text, int length)
{
    if (!text)
        return {};
    size_t n = length < 0 ? platform::wlen(text) : static_cast<size_t>(length);
    return { text, n };
}

// Tells wrap where it may break without a space: before and after any of these characters. The
// ranges exclude their upper bound, so U+4E2D falls in the first and U+A000 in none.
bool is_cjk(char32_t c)
{
    return (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7B0) || (c >= 0xF900 && c < 0xFB00)
        || (c >= 0xFF00 && c < 0xFFF0) || (c >= 0x20000 && c < 0x30000);
}

struct Line {
    std::u32string text;
    std::vector<int> underline; // indices of characters marked with '&'
    int width { 0 };
};

// Removes the prefix marks: "&x" underlines x, "&&" is one '&'.
std::u32string strip_prefix(const std::u32string& in, std::vector<int>& marks)
{
    std::u32string out;
    for (size_t i = 0; i < in.size(); ++i) {
        // A mark takes the next character with it, so that one is never read as a mark itself. For
        // a&&b&c the output is a&bc with the single mark 3, the index of c in the output and not
        // in the input.
        if (in[i] == U'&' && i + 1 < in.size()) {
            ++i;
            if (in[i] != U'&')
                marks.push_back(static_cast<int>(out.size()));
        } else if (in[i] == U'&') {
            continue;
        }
        out.push_back(in[i]);
    }
    return out;
}

std::u32string expand_tabs(RealisedFont& font, const std::u32string& in)
{
    std::u32string out;
    int stop = 8 * font.ave_char_width, w = 0;
    // At least 1, since a space with no advance would keep the loop below from ending.
    int space = std::max(1, font.glyph(U' ')->advance);
    for (char32_t c : in) {
        if (c != U'\t') {
            out.push_back(c);
            w += font.glyph(c)->advance;
            continue;
        }
        // Goes to the next stop strictly past w, so a tab already on a stop still moves. With
        // stops every 56 pixels and w = 60 the target is 112; spaces of 6 pixels then take nine to
        // reach it and end at 114.
        int next = stop > 0 ? (w / stop + 1) * stop : w;
        while (w < next) {
            out.push_back(U' ');
            w += space;
        }
    }
    return out;
}

// Greedy wrapping at spaces and around ideographs; a word wider than the line stays whole.
std::vector<std::u32string> wrap(RealisedFont& font, const std::u32string& para, int width)
{
    std::vector<std::u32string> lines;
    std::u32string current;
    size_t i = 0;
    while (i < para.size()) {
        // Next piece: a run of spaces, one ideograph, or a word.
        size_t j = i;
        if (para[i] == U' ') {
            while (j < para.size() && para[j] == U' ')
                ++j;
        } else if (is_cjk(para[i])) {
            j = i + 1;
        } else {
            while (j < para.size() && para[j] != U' ' && !is_cjk(para[j]))
                ++j;
        }
        std::u32string piece = para.substr(i, j - i);
        i = j;
        if (piece[0] == U' ') {
            // Spaces never cause a break, so they are added without measuring and trimmed later if
            // the line ends there.
            current += piece;
            continue;
        }
        std::u32string trial = current + piece;
        std::u32string trimmed = current;
        while (!trimmed.empty() && trimmed.back() == U' ')
            trimmed.pop_back();
        // With nothing but spaces before it, a piece is kept however wide it is. At 10 pixels a
        // character and a width of 90, "one two" takes 70 and adding "three" needs 130, so "three"
        // starts the next line and the space before it is dropped.
        if (!trimmed.empty() && text_width(font, trial) > width) {
            lines.push_back(trimmed);
            current = piece;
        } else {
            current = trial;
        }
    }
    while (!current.empty() && current.back() == U' ')
        current.pop_back();
    // Added even when empty, so a blank paragraph still counts as one line of height.
    lines.push_back(current);
    return lines;
}

std::u32string with_end_ellipsis(RealisedFont& font, const std::u32string& text, int width)
{
    if (text_width(font, text) <= width)
        return text;
    const std::u32string dots = U"...";
    int dots_w = text_width(font, dots);
    std::u32string cut = text;
    // Drops code points from the end and measures again each time. At 10 pixels a letter and 15
    // for the dots, eight letters in a width of 60 are cut to four, 40 + 15 = 55. A width too
    // small for the dots alone leaves just the dots.
    while (!cut.empty() && text_width(font, cut) + dots_w > width)
        cut.pop_back();
    return cut + dots;
}

void draw_line(DeviceContext& dc, const Surface& s, RealisedFont& font, const Line& line, int x, int top,
    const Rect& limit, bool opaque)
{
    std::vector<PlacedGlyph> glyphs = place(font, line.text);
    int sx = dc.to_surface_x(x), sy = dc.to_surface_y(top);
    // The background goes down first, or it would cover the glyphs.
    if (opaque)
        fill_clipped(dc, s, { sx, sy, sx + line.width, sy + font.ascent + font.descent }, dc.state.bk_colour, limit);
    draw_glyphs(dc, s, font, glyphs, sx, sy + font.ascent, dc.state.text_colour, limit);
    for (int k : line.underline) {
        // An ellipsis may have shortened the text after the marks were taken, so an index can lie
        // past the last glyph.
        if (k < 0 || k >= static_cast<int>(glyphs.size()))
            continue;
        int ux = sx + glyphs[static_cast<size_t>(k)].x;
        int uy = sy + font.ascent + font.underline_offset;
        fill_clipped(dc, s, { ux, uy, ux + glyphs[static_cast<size_t>(k)].glyph->advance, uy + font.underline_thickness },
            dc.state.text_colour, limit);
    }
}

}

int draw_box_text(HDC hdc, std::u16string_view text, const RECT& rect, bool centred, COLORREF colour, int pixel_height,
    bool bold, bool measure_only)
{
    LOGFONTW f {};
    f.lfHeight = -pixel_height;
    f.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    f.lfQuality = ANTIALIASED_QUALITY;
    platform::wcopy(f.lfFaceName, LF_FACESIZE, u"Tahoma");
    HFONT font = CreateFontIndirectW(&f);
    HGDIOBJ old = SelectObject(hdc, font);
    COLORREF old_colour = SetTextColor(hdc, colour);
    int old_mode = SetBkMode(hdc, TRANSPARENT);
    // DrawTextW writes the measured size into its rectangle when it only measures, so it gets a
    // copy.
    RECT r = rect;
    UINT format = DT_WORDBREAK | DT_NOPREFIX | (centred ? DT_CENTER : DT_LEFT) | (measure_only ? DT_CALCRECT : 0);
    int height = DrawTextW(hdc, text.data(), static_cast<int>(text.size()), &r, format);
    SetBkMode(hdc, old_mode);
    SetTextColor(hdc, old_colour);
    SelectObject(hdc, old);
    DeleteObject(font);
    return height;
}

SIZE draw_line_text(HDC hdc, HFONT font, int x, int y, std::u16string_view text, COLORREF colour, int pixel_height,
    bool bold, const RECT* clip, bool measure_only)
{
    // Without a DC a memory one is created just to measure with; drawing needs the caller's DC, so
    // own is never drawn on.
    HDC own = hdc ? nullptr : CreateCompatibleDC(nullptr);
    HDC dc = hdc ? hdc : own;
    HFONT made = nullptr;
    if (!font) {
        LOGFONTW f {};
        f.lfHeight = -pixel_height;
        f.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        f.lfQuality = ANTIALIASED_QUALITY;
        platform::wcopy(f.lfFaceName, LF_FACESIZE, u"Tahoma");
        // made is set only for a font created here, so a font passed in is never deleted.
        made = CreateFontIndirectW(&f);
        font = made;
    }
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size { 0, 0 };
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    if (!measure_only && hdc) {
        COLORREF old_colour = colour == platform::kDcTextColour ? GetTextColor(dc) : SetTextColor(dc, colour);
        int old_mode = SetBkMode(dc, TRANSPARENT);
        // Makes x and y the top left corner. It also clears the update flag, so the DC's current
        // position is neither used nor moved.
        UINT old_align = SetTextAlign(dc, TA_LEFT | TA_TOP);
        ExtTextOutW(dc, x, y, clip ? ETO_CLIPPED : 0, clip, text.data(), static_cast<UINT>(text.size()), nullptr);
        SetTextAlign(dc, old_align);
        SetBkMode(dc, old_mode);
        SetTextColor(dc, old_colour);
    }
    SelectObject(dc, old);
    if (made)
        DeleteObject(made);
    if (own)
        DeleteDC(own);
    return size;
}

}

using namespace gdi;

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    // Works on a copy and forces a terminator into the last unit, so reading the face name later
    // cannot run past the array. Nothing is realised here; that waits until a call measures or
    // draws with the font.
    LOGFONTW f = *font;
    f.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(register_object(std::make_shared<FontObject>(f)));
}

int GetTextFaceW(HDC hdc, int capacity, LPWSTR face)
{
    std::lock_guard guard(gdi_lock());
    auto dc = lookup_dc(hdc);
    if (!dc || !dc->state.font)
        return 0;
    const WCHAR* name = dc->state.font->log.lfFaceName;
    int n = static_cast<int>(platform::wlen(name));
    // Asking for the size counts the terminator, while the copy below does not: Tahoma gives 7
    // here and 6 once copied into a large enough buffer.
    if (!face)
        return n + 1;
    if (capacity <= 0)
        return 0;
    platform::wcopy(face, static_cast<size_t>(capacity), std::u16string_view(name, static_cast<size_t>(n)));
    return static_cast<int>(platform::wlen(face));
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm)
{
    DrawLock lock;
    auto dc = lookup_dc(hdc);
    if (!dc || !tm)
        return FALSE;
    RealisedFont& f = font_of(*dc);
    *tm = {};
    tm->tmAscent = f.ascent;
    tm->tmDescent = f.descent;
    tm->tmHeight = f.ascent + f.descent;
    tm->tmInternalLeading = std::max(0, tm->tmHeight - f.em);
    tm->tmExternalLeading = f.external_leading;
    tm->tmAveCharWidth = f.ave_char_width;
    tm->tmMaxCharWidth = f.max_char_width;
    tm->tmWeight = f.log.lfWeight ? f.log.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x20;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = f.log.lfItalic;
    tm->tmUnderlined = f.log.lfUnderline;
    tm->tmStruckOut = f.log.lfStrikeOut;
    tm->tmPitchAndFamily = 0x06; // variable pitch, TrueType
    tm->tmCharSet = f.log.lfCharSet;
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, LPSIZE size)
{
    return GetTextExtentExPointW(hdc, text, length, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int length, int max_extent, LPINT fit, LPINT dx, LPSIZE size)
{
    if (length < 0 || (length > 0 && !text) || !size)
        return FALSE;
    DrawLock lock;
    auto dc = lookup_dc(hdc);
    if (!dc)
        return FALSE;
    RealisedFont& f = font_of(*dc);
    std::vector<int> starts;
    std::u32string cps = decode_utf16(view(text, length), &starts);
    int w = 0, fitted = 0;
    bool fitting = true;
    for (size_t i = 0; i < cps.size(); ++i) {
        w += f.glyph(cps[i])->advance;
        int end = i + 1 < cps.size() ? starts[i + 1] : length;
        // Both units of a surrogate pair get the same running width. For a pair followed by a
        // letter, starts is { 0, 2 } and the length 3, so dx[0] equals dx[1] and dx[2] adds the
        // letter.
        for (int u = starts[i]; u < end; ++u)
            if (dx)
                dx[u] = w;
        // The count stops for good at the first character that does not fit. It is in UTF-16 units
        // but never ends in the middle of a pair. The size still covers the whole text.
        if (fitting && w <= max_extent)
            fitted = end;
        else
            fitting = false;
    }
    if (fit)
        *fit = fitted;
    size->cx = w;
    size->cy = f.ascent + f.descent;
    return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    if (!rect)
        return 0;
    DrawLock lock;
    DrawTarget t = draw_target(hdc);
    if (!t.dc)
        return 0;
    std::u16string_view src = view(text, length);
    // Leaves the rectangle as it was, even when only measuring.
    if (src.empty())
        return 0;
    RealisedFont& font = font_of(*t.dc);
    int line_height = font.ascent + font.descent;
    int box_w = rect->right - rect->left;
    bool single = (format & DT_SINGLELINE) != 0;

    std::u32string all = decode_utf16(src);
    std::vector<std::u32string> paragraphs;
    if (single) {
        paragraphs.push_back(all);
    } else {
        std::u32string p;
        for (size_t i = 0; i < all.size(); ++i) {
            // A carriage return with its line feed counts as one break, and either alone as one
            // too. Text that ends in a break gets a last empty paragraph, so "ab" and a line feed
            // make two lines.
            if (all[i] == U'\r' || all[i] == U'\n') {
                paragraphs.push_back(p);
                p.clear();
                if (all[i] == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n')
                    ++i;
            } else {
                p.push_back(all[i]);
            }
        }
        paragraphs.push_back(p);
    }
    std::vector<Line> lines;
    for (std::u32string& p : paragraphs) {
        std::vector<int> marks;
        if (!(format & DT_NOPREFIX))
            p = strip_prefix(p, marks);
        if (format & DT_EXPANDTABS)
            p = expand_tabs(font, p);
        std::vector<std::u32string> pieces;
        if ((format & DT_WORDBREAK) && !single)
            pieces = wrap(font, p, box_w);
        else
            pieces.push_back(p);
        size_t offset = 0;
        for (std::u32string& piece : pieces) {
            Line l;
            if (format & DT_END_ELLIPSIS)
                piece = with_end_ellipsis(font, piece, box_w);
            l.text = piece;
            for (int m : marks) {
                int k = m - static_cast<int>(offset);
                if (pieces.size() == 1 || (k >= 0 && k < static_cast<int>(piece.size())))
                    l.underline.push_back(k);
            }
            offset += piece.size();
            l.width = text_width(font, l.text);
            lines.push_back(std::move(l));
        }
    }
    int total_h = line_height * static_cast<int>(lines.size());
    int max_w = 0;
    for (const Line& l : lines)
        max_w = std::max(max_w, l.width);
    int top = rect->top;
    // Vertical placement applies to a single line only. A 22 pixel line in a box 30 high starts 4
    // below its top, and the result is then 4 + 22 = 26, counted from the top of the box to the
    // bottom of the text.
    if (single && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - line_height) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect->bottom - line_height;
    int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top - rect->top + total_h : total_h;

    if (format & DT_CALCRECT) {
        rect->right = rect->left + max_w;
        rect->bottom = rect->top + total_h;
        return result;
    }
    if (t.surface.empty())
        return result;
    Rect limit { -(1 << 29), -(1 << 29), 1 << 29, 1 << 29 };
    if (!(format & DT_NOCLIP)) {
        int l = t.dc->to_surface_x(rect->left), r = t.dc->to_surface_x(rect->right);
        int tp = t.dc->to_surface_y(rect->top), b = t.dc->to_surface_y(rect->bottom);
        limit = { l, tp, r, b };
        if (limit.empty())
            return result;
    }
    bool opaque = t.dc->state.bk_mode == OPAQUE;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (box_w - l.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - l.width;
        draw_line(*t.dc, t.surface, font, l, x, top + line_height * static_cast<int>(i), limit, opaque);
    }
    return result;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const INT* dx)
{
    DrawLock lock;
    DrawTarget t = draw_target(hdc);
    if (!t.dc || (length > 0 && !text))
        return FALSE;
    // Succeeds without a surface, but leaves the current position where it is.
    if (t.surface.empty())
        return TRUE;
    DeviceContext& dc = *t.dc;
    RealisedFont& font = font_of(dc);
    Rect everything { -(1 << 29), -(1 << 29), 1 << 29, 1 << 29 };
    Rect box;
    if (rect)
        box = { dc.to_surface_x(rect->left), dc.to_surface_y(rect->top), dc.to_surface_x(rect->right), dc.to_surface_y(rect->bottom) };
    // Comes before the length check, so a call with no text can be used to fill a rectangle.
    if (rect && (options & ETO_OPAQUE))
        fill_clipped(dc, t.surface, box, dc.state.bk_colour, everything);
    if (length == 0)
        return TRUE;
    std::vector<int> starts;
    std::u32string cps = decode_utf16(std::u16string_view(text, length), &starts);
    std::vector<int> advances;
    if (dx) {
        // Advances are given per UTF-16 unit; a surrogate pair takes both of its units'.
        for (size_t i = 0; i < cps.size(); ++i) {
            int end = i + 1 < cps.size() ? starts[i + 1] : static_cast<int>(length);
            int a = 0;
            for (int u = starts[i]; u < end; ++u)
                a += dx[u];
            advances.push_back(a);
        }
    }
    std::vector<PlacedGlyph> glyphs = place(font, cps, dx ? advances.data() : nullptr);
    int width = 0;
    if (!glyphs.empty())
        width = glyphs.back().x + (dx ? advances.back() : glyphs.back().glyph->advance);
    UINT align = dc.state.text_align;
    // Bit 0 is TA_UPDATECP: the text starts at the DC's current position, and the x and y passed
    // in are ignored.
    bool update_cp = (align & 1) != 0;
    if (update_cp) {
        x = dc.state.position.x;
        y = dc.state.position.y;
    }
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, so it has to be compared whole and tested first.
    // TA_BASELINE contains TA_BOTTOM in the same way below.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    int baseline;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (align & TA_BOTTOM)
        baseline = y - font.descent;
    else
        baseline = y + font.ascent;
    // Moves on by the width so that the next call carries on after this text; centred and
    // right-aligned text leaves the position alone.
    if (update_cp && (align & (TA_CENTER | TA_RIGHT)) == 0)
        dc.state.position.x = x + width;
    Rect limit = (rect && (options & ETO_CLIPPED)) ? box : everything;
    int sx = dc.to_surface_x(left), sb = dc.to_surface_y(baseline);
    if (dc.state.bk_mode == OPAQUE && !(rect && (options & ETO_OPAQUE)))
        fill_clipped(dc, t.surface, { sx, sb - font.ascent, sx + width, sb + font.descent }, dc.state.bk_colour, limit);
    draw_glyphs(dc, t.surface, font, glyphs, sx, sb, dc.state.text_colour, limit);
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int length)
{
    // Refused before the cast, where -1 would turn into 4294967295 characters.
    if (length < 0)
        return FALSE;
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

int EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param)
{
    if (!proc)
        return 0;
    std::vector<const FontAlias*> listed;
    std::u16string_view wanted = family ? std::u16string_view(family) : std::u16string_view();
    for (const FontAlias& a : font_aliases)
        // Only the faces whose font is installed, as the device lists its fonts.
        if ((!family || platform::equal_nocase(a.face, wanted)) && FontEngine::is_installed(a.family))
            listed.push_back(&a);
    int result = 1;
    for (const FontAlias* a : listed) {
        LOGFONTW lf {};
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = a->charset ? a->charset : ANSI_CHARSET;
        lf.lfQuality = ANTIALIASED_QUALITY;
        platform::wcopy(lf.lfFaceName, LF_FACESIZE, a->face);
        TEXTMETRICW tm {};
        {
            // The lock covers only the reading of the font's metrics. It is released at the end of
            // this block, so proc does not run under it.
            DrawLock lock;
            RealisedFont& f = *FontEngine::instance().realise(lf);
            tm.tmAscent = f.ascent;
            tm.tmDescent = f.descent;
            tm.tmHeight = f.ascent + f.descent;
            tm.tmAveCharWidth = f.ave_char_width;
            tm.tmMaxCharWidth = f.max_char_width;
            tm.tmWeight = FW_NORMAL;
            tm.tmCharSet = lf.lfCharSet;
            tm.tmPitchAndFamily = 0x06;
        }
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, param);
        if (result == 0)
            break;
    }
    (void)hdc;
    return result;
}

int EnumFontsW(HDC hdc, LPCWSTR face, FONTENUMPROCW proc, LPARAM param) { return EnumFontFamiliesW(hdc, face, proc, param); }
