/*
 * Turns a LOGFONTW into a RealisedFont, code points into coverage bitmaps, and placed glyphs into
 * blended pixels. realise settles the family through family_for, opens it and the fallback
 * families at one pixel size, and keeps the result under a key, so equal requests share one
 * object. Text then runs from decode_utf16 to place, which fetches glyphs through the one cache
 * the fonts share, and on to draw_glyphs, which blends them inside the clip rectangles.
 */
#include "platform/gdi/FontEngine.h"

#include "platform/core/wtext.h"
#include "platform/gdi/FontAliases.h"
#include "platform/gdi/internal.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gdi {

struct RealisedFont::Face {
    FT_Face face { nullptr };
    // The pointer is still null when there is no library or the file would not open.
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

namespace {

// Weight and slant are those of the file found, not those asked for; realise compares the two to
// decide what it must imitate.
struct FoundFace {
    std::string file;
    int index { 0 };
    int weight { FC_WEIGHT_REGULAR };
    int slant { FC_SLANT_ROMAN };
    bool ok { false };
};

// Exact family only, so that what is drawn never depends on what else happens to be installed.
FoundFace find_face(const std::string& family, bool bold, bool italic)
{
    FoundFace out;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return out;
    FcChar8* file = nullptr;
    FcChar8* got_family = nullptr;
    // FcFontMatch returns the nearest font it has, whatever its family, so the name that came back
    // is compared with the one asked for. A mismatch leaves ok false.
    if (FcPatternGetString(match, FC_FAMILY, 0, &got_family) == FcResultMatch
        && FcStrCmpIgnoreCase(got_family, reinterpret_cast<const FcChar8*>(family.c_str())) == 0
        && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to match, so it is copied before match is destroyed.
        out.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out.slant);
        out.ok = true;
    }
    FcPatternDestroy(match);
    return out;
}

// FreeType's 26.6 values hold 64 units to a pixel: round26 turns 95 into 1 and 96 into 2, ceil26
// turns 64 into 1 and 65 into 2.
int round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }
int ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}

FontEngine& FontEngine::instance()
{
    static FontEngine* e = new FontEngine; // faces stay open to the end of the process
    return *e;
}

FontEngine::FontEngine()
{
    FcInit();
    // Fontconfig keeps caches of its own until it is finished.
    std::atexit([] { FcFini(); });
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    // Stays null if FreeType did not start; realise then opens no face and falls back to fixed
    // metrics.
    m_library = lib;
}

std::string FontEngine::family_for(const LOGFONTW& log)
{
    instance(); // fontconfig is started and finished by the engine
    std::u16string_view face(log.lfFaceName, platform::wlen(log.lfFaceName) < LF_FACESIZE ? platform::wlen(log.lfFaceName) : LF_FACESIZE);
    // The table comes before the installed fonts, so a real Arial on the machine does not displace
    // its alias.
    for (const FontAlias& a : font_aliases)
        if (platform::equal_nocase(a.face, face))
            return a.family;
    if (!face.empty()) {
        // An installed family asked for by its own name.
        std::string name = platform::to_host_utf8(face);
        // Only the family's existence matters here; realise searches again with the wanted weight
        // and slant.
        if (find_face(name, false, false).ok)
            return name;
    }
    switch (log.lfCharSet) {
    case GB2312_CHARSET:
    case SHIFTJIS_CHARSET: return gb2312_family;
    case CHINESEBIG5_CHARSET: return big5_family;
    default: return default_family;
    }
}

bool FontEngine::is_installed(const std::string& family)
{
    instance();
    return find_face(family, false, false).ok;
}

RealisedFont* FontEngine::realise(const LOGFONTW& log)
{
    // Weights fold into two, so 700 and 900 share one realised font.
    bool bold = log.lfWeight >= FW_SEMIBOLD;
    bool italic = log.lfItalic != 0;
    bool mono = log.lfQuality == NONANTIALIASED_QUALITY;
    std::u16string_view face(log.lfFaceName, std::min<size_t>(platform::wlen(log.lfFaceName), LF_FACESIZE));
    // The face is keyed as spelled: "Arial" and "ARIAL" make two entries here, but both lead to
    // the same family and so to the same font below.
    auto known = m_families.find({ std::u16string(face), log.lfCharSet });
    if (known == m_families.end())
        known = m_families.emplace(std::make_pair(std::u16string(face), log.lfCharSet), family_for(log)).first;
    const std::string& family = known->second;
    // Positive heights are cell heights, negative ones character heights.
    std::string key = family + "|" + std::to_string(log.lfHeight) + "|" + (bold ? "b" : "") + (italic ? "i" : "")
        + (mono ? "m" : "") + (log.lfUnderline ? "u" : "") + (log.lfStrikeOut ? "s" : "");
    // Arial at height -16 in bold gives "Liberation Sans|-16|b". Underline and strikeout are in
    // the key because draw_glyphs reads them from the font's log.
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) {
        // Fields outside the key, such as the face name or the exact weight, may differ from the
        // earlier request; the shared object takes the latest.
        it->second->log = log;
        return it->second.get();
    }
    auto font = std::make_unique<RealisedFont>();
    font->log = log;
    font->family = family;
    font->m_mono = mono;
    font->m_cache = &m_glyphs;
    FT_Library lib = static_cast<FT_Library>(m_library);

    // The order is the order of preference in glyph; a fallback equal to the chosen family is not
    // opened twice.
    std::vector<std::string> families { family };
    for (const char* f : fallback_families)
        if (family != f)
            families.push_back(f);
    for (size_t i = 0; i < families.size(); ++i) {
        FoundFace found = find_face(families[i], bold, italic);
        if (!found.ok)
            continue;
        auto face = std::make_unique<RealisedFont::Face>();
        // A family that does not open is skipped, so the first one that does becomes the primary
        // face and supplies the metrics.
        if (!lib || FT_New_Face(lib, found.file.c_str(), found.index, &face->face) != 0)
            continue;
        // The first face alone decides on imitation, and glyph applies it to characters from the
        // fallbacks too. A real bold or slanted face is left as it is.
        if (font->m_faces.empty()) {
            font->m_bold_synthetic = bold && found.weight < FC_WEIGHT_DEMIBOLD;
            font->m_italic_synthetic = italic && found.slant == FC_SLANT_ROMAN;
        }
        font->m_faces.push_back(std::move(face));
    }
    if (!font->m_faces.empty()) {
        FT_Face primary = font->m_faces.front()->face;
        // Height -16 is an em of 16 directly. Height 24, with ascender 1900, descender -500 and
        // 2048 units per em, gives 24 * 2048 / 2400 = 20.48, so 20. Height 0 keeps 12.
        int em = 12;
        if (log.lfHeight < 0)
            em = -log.lfHeight;
        else if (log.lfHeight > 0 && primary->ascender - primary->descender > 0)
            em = static_cast<int>(std::lround(static_cast<double>(log.lfHeight) * primary->units_per_EM
                / (primary->ascender - primary->descender)));
        em = std::clamp(em, 1, 1000);
        font->em = em;
        // Fallback faces get the same size, so that their characters match. The primary's scaled
        // metrics below are valid only after this call.
        for (auto& f : font->m_faces)
            FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(em));
        const FT_Size_Metrics& m = primary->size->metrics;
        // Both round up, so that the cell covers partly filled rows. FreeType's descender is
        // negative below the baseline, hence the sign change.
        font->ascent = ceil26(m.ascender);
        font->descent = ceil26(-m.descender);
        font->external_leading = std::max(0, round26(m.height) - font->ascent - font->descent);
        if (primary->units_per_EM) {
            // Font units to pixels, at least 1: position -150 at em 40 with 2048 units gives 2.93,
            // so 3 rows below the baseline.
            font->underline_offset = std::max(1, static_cast<int>(std::lround(-static_cast<double>(primary->underline_position) * em / primary->units_per_EM)));
            font->underline_thickness = std::max(1, static_cast<int>(std::lround(static_cast<double>(primary->underline_thickness) * em / primary->units_per_EM)));
        }
        font->max_char_width = std::max(1, round26(FT_MulFix(primary->bbox.xMax - primary->bbox.xMin, m.x_scale)));
    } else {
        // Without a face the glyphs are empty and have no advance, but lines still get a height of
        // 12.
        font->ascent = 10;
        font->descent = 2;
    }
    // Renders a glyph, so the cache, the faces and their sizes must be set by now. The cache entry
    // is keyed by the font's address, which moving the unique_ptr leaves unchanged.
    font->ave_char_width = std::max(1, font->glyph(U'x')->advance);
    RealisedFont* raw = font.get();
    m_fonts.emplace(key, std::move(font));
    return raw;
}

// Defined here because destroying the vector needs the complete Face type.
RealisedFont::~RealisedFont() = default;

bool RealisedFont::has_char(size_t i, char32_t c)
{
    // Index 0 is the missing glyph, so it means the face lacks the character.
    return i < m_faces.size() && FT_Get_Char_Index(m_faces[i]->face, c) != 0;
}

std::shared_ptr<const Glyph> RealisedFont::glyph(char32_t c)
{
    if (auto known = m_cache->find(this, c))
        return known;
    auto made = std::make_shared<Glyph>();
    Glyph& g = *made;
    // Control characters take no room and draw nothing.
    if (c >= 0x20 && c != 0x7F && !m_faces.empty()) {
        size_t fi = 0;
        while (fi < m_faces.size() && !has_char(fi, c))
            ++fi;
        if (fi == m_faces.size())
            fi = 0; // the first face's missing-glyph box
        FT_Face face = m_faces[fi]->face;
        FT_UInt index = FT_Get_Char_Index(face, c);
        FT_Matrix shear { 0x10000, 0x3333, 0, 0x10000 }; // 0.2 to the right
        // FreeType applies the transform while loading, so it has to be set before FT_Load_Glyph.
        // A point 10 pixels above the baseline moves 2 to the right.
        FT_Set_Transform(face, m_italic_synthetic ? &shear : nullptr, nullptr);
        // The hinting target has to suit the render mode chosen further down.
        FT_Int32 flags = FT_LOAD_DEFAULT | (m_mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
        if (FT_Load_Glyph(face, index, flags) == 0) {
            FT_GlyphSlot slot = face->glyph;
            FT_Pos extra = 0;
            if (m_bold_synthetic && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                // One 24th of the em in 26.6 units, at least a pixel, then rounded to whole
                // pixels: em 12 gives 64, one pixel; em 40 gives 106, rounded to 128, two pixels.
                extra = std::max<FT_Pos>(64, FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24);
                extra = (extra + 32) & ~63;
                FT_Outline_Embolden(&slot->outline, extra);
            }
            // The advance grows with the thickened outline, so that neighbours keep their
            // distance. It is set before rendering because a space has an advance but no bitmap.
            g.advance = round26(slot->advance.x + extra);
            if (FT_Render_Glyph(slot, m_mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = slot->bitmap;
                g.width = static_cast<int>(bm.width);
                g.rows = static_cast<int>(bm.rows);
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
                for (int y = 0; y < g.rows; ++y) {
                    // Rows lie pitch bytes apart, which can be more than the width needs.
                    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                    for (int x = 0; x < g.width; ++x) {
                        std::uint8_t v;
                        // One bit per pixel, highest bit first: column 10 is in byte 1 under mask
                        // 0x20. The result is widened to 0 or 255, so drawing handles both kinds
                        // alike.
                        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                            v = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                        else
                            v = src[x];
                        g.coverage[static_cast<size_t>(y) * g.width + x] = v;
                    }
                }
            }
        }
        FT_Set_Transform(face, nullptr, nullptr);
    }
    // Empty glyphs are stored as well, so control characters and failed loads go through the same
    // path.
    m_cache->put(this, c, made);
    return made;
}

std::u32string decode_utf16(std::u16string_view text, std::vector<int>* starts)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        int start = static_cast<int>(i);
        // D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner
        // passes through as its own value.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
        // Entries are appended, one per code point: "A", a pair and "B" give 0, 1, 3.
        if (starts)
            starts->push_back(start);
    }
    return out;
}

int text_width(RealisedFont& font, std::u32string_view text)
{
    int w = 0;
    for (char32_t c : text)
        w += font.glyph(c)->advance;
    return w;
}

// When given, advances must hold one entry for each code point, not for each UTF-16 unit; they
// replace the glyphs' own advances.
std::vector<PlacedGlyph> place(RealisedFont& font, std::u32string_view text, const int* advances)
{
    std::vector<PlacedGlyph> out;
    out.reserve(text.size());
    int x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        std::shared_ptr<const Glyph> g = font.glyph(text[i]);
        // Read now, because g is moved from on the next line.
        const int advance = g->advance;
        out.push_back({ std::move(g), x });
        x += advances ? advances[i] : advance;
    }
    return out;
}

void fill_clipped(DeviceContext& dc, const Surface& s, const Rect& area, COLORREF colour, const Rect& limit)
{
    Rect a = intersect(area, limit);
    if (a.empty())
        return;
    std::vector<Span> spans;
    for (int y = a.top; y < a.bottom; ++y)
        spans.push_back({ y, a.left, a.right });
    fill_spans(dc, s, spans, colour, R2_COPYPEN);
}

void draw_glyphs(DeviceContext& dc, const Surface& s, RealisedFont& font, const std::vector<PlacedGlyph>& glyphs, int x0,
    int baseline, COLORREF colour, const Rect& limit)
{
    std::uint32_t text = rgb_from_colorref(colour);
    std::uint32_t tr = (text >> 16) & 0xFF, tg = (text >> 8) & 0xFF, tb = text & 0xFF;
    std::vector<std::uint32_t> row;
    Rect drawn;
    // A glyph is blended once per clip rectangle it meets, so this relies on the rectangles not
    // overlapping: half-covered pixels in two of them would be blended twice.
    for (const Rect& clip0 : dc.clip_rects()) {
        Rect clip = intersect(clip0, limit);
        if (clip.empty())
            continue;
        for (const PlacedGlyph& pg : glyphs) {
            const Glyph& g = *pg.glyph;
            if (g.width == 0 || g.rows == 0)
                continue;
            // top counts upwards from the baseline: with baseline 50, top 9 and 12 rows, the box
            // runs from row 41 up to, but not including, 53.
            Rect box { x0 + pg.x + g.left, baseline - g.top, x0 + pg.x + g.left + g.width, baseline - g.top + g.rows };
            Rect r = intersect(box, clip);
            if (r.empty())
                continue;
            int n = r.right - r.left;
            row.resize(static_cast<size_t>(n));
            for (int y = r.top; y < r.bottom; ++y) {
                // Starts at the first visible pixel, past the rows and columns that clipping took
                // off the box.
                const std::uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - box.top) * g.width + (r.left - box.left);
                read_dest(s, r.left, y, n, row.data());
                for (int i = 0; i < n; ++i) {
                    std::uint32_t c = cov[i];
                    if (c == 0)
                        continue;
                    std::uint32_t d = row[static_cast<size_t>(i)];
                    if (c == 255) {
                        row[static_cast<size_t>(i)] = text;
                        continue;
                    }
                    std::uint32_t ic = 255 - c;
                    // Adding 127 rounds to the nearest value, and the weights sum to 255, so no
                    // channel spills into the next. Black text at coverage 128 over 255 gives
                    // 32512 / 255 = 127.
                    std::uint32_t rr = (tr * c + ((d >> 16) & 0xFF) * ic + 127) / 255;
                    std::uint32_t gg = (tg * c + ((d >> 8) & 0xFF) * ic + 127) / 255;
                    std::uint32_t bb = (tb * c + (d & 0xFF) * ic + 127) / 255;
                    row[static_cast<size_t>(i)] = (rr << 16) | (gg << 8) | bb;
                }
                write_dest(s, r.left, y, n, row.data());
            }
            drawn = bounds_union(drawn, r);
        }
    }
    // Measured to the end of the last glyph by its own advance, even where place was given others.
    int width = glyphs.empty() ? 0 : glyphs.back().x + glyphs.back().glyph->advance;
    if (font.log.lfUnderline && width > 0) {
        // The offset marks the middle of the line: baseline 50, offset 3 and thickness 2 start it
        // at row 52.
        int top = baseline + font.underline_offset - font.underline_thickness / 2;
        fill_clipped(dc, s, { x0, top, x0 + width, top + font.underline_thickness }, colour, limit);
    }
    if (font.log.lfStrikeOut && width > 0) {
        // A third of the ascent above the baseline: ascent 12 and baseline 50 give row 46.
        int top = baseline - font.ascent / 3;
        fill_clipped(dc, s, { x0, top, x0 + width, top + font.underline_thickness }, colour, limit);
    }
    dc.drawn(drawn);
}

}
