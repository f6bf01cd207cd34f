// Turns a logical font into a realised one (FreeType face at a pixel size,
// found through fontconfig and the alias table) and lays out and draws text.
// Rendering is fixed: light hinting, 8-bit grey coverage blended with the text
// colour (or 1-bit coverage for NONANTIALIASED_QUALITY), integer advances.
#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GlyphCache.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

struct Glyph {
    int advance { 0 };
    int left { 0 };  // from the pen position to the bitmap's left column
    int top { 0 };   // from the baseline up to the bitmap's top row
    int width { 0 };
    int rows { 0 };
    std::vector<std::uint8_t> coverage; // width x rows, 0..255
};

class RealisedFont {
public:
    RealisedFont() = default;
    ~RealisedFont();
    RealisedFont(const RealisedFont&) = delete;
    RealisedFont& operator=(const RealisedFont&) = delete;

    // Rendered once and kept in the engine's glyph cache while it is used.
    std::shared_ptr<const Glyph> glyph(char32_t c);

    int em { 12 };
    int ascent { 0 };
    int descent { 0 };
    int external_leading { 0 };
    int ave_char_width { 0 };
    int max_char_width { 0 };
    int underline_offset { 1 }; // below the baseline
    int underline_thickness { 1 };
    LOGFONTW log {};
    std::string family;

private:
    friend class FontEngine;
    struct Face;
    bool has_char(size_t face_index, char32_t c);
    std::vector<std::unique_ptr<Face>> m_faces; // the chosen face, then the fallbacks
    GlyphCache* m_cache { nullptr };
    bool m_bold_synthetic { false };
    bool m_italic_synthetic { false };
    bool m_mono { false };
};

// One line of text placed: glyphs at pen positions from the line's start.
struct PlacedGlyph {
    std::shared_ptr<const Glyph> glyph;
    int x;
};

class FontEngine {
public:
    static FontEngine& instance();

    // Never null: a font that cannot be found falls back to the default family.
    RealisedFont* realise(const LOGFONTW& log);

    // Family chosen for a logical font (after the alias table).
    static std::string family_for(const LOGFONTW& log);
    // Whether fontconfig has that family itself (not a substitute for it).
    static bool is_installed(const std::string& family);

    // A few screens of text in every face and size the programs use, and
    // room for the large characters the trainers draw.
    static constexpr std::size_t kCachedGlyphs = 4096;
    static constexpr std::size_t kCachedGlyphBytes = 4u << 20;
    const GlyphCache& glyphs() const { return m_glyphs; }

private:
    FontEngine();
    std::map<std::string, std::unique_ptr<RealisedFont>> m_fonts;
    // family_for by face name and character set: asking fontconfig costs more
    // than drawing a line of text, and the installed fonts do not change.
    std::map<std::pair<std::u16string, BYTE>, std::string> m_families;
    GlyphCache m_glyphs { kCachedGlyphs, kCachedGlyphBytes };
    void* m_library { nullptr };
};

// Text decoded to code points, with the UTF-16 index each starts at.
std::u32string decode_utf16(std::u16string_view text, std::vector<int>* starts = nullptr);
int text_width(RealisedFont& font, std::u32string_view text);
std::vector<PlacedGlyph> place(RealisedFont& font, std::u32string_view text, const int* advances = nullptr);

// Draws placed glyphs with their baseline at surface row baseline, starting at
// surface column x, clipped by the context and by limit (surface pixels).
void draw_glyphs(DeviceContext& dc, const Surface& s, RealisedFont& font, const std::vector<PlacedGlyph>& glyphs, int x,
    int baseline, COLORREF colour, const Rect& limit);
// Fills a rectangle of surface pixels, clipped by the context and by limit.
void fill_clipped(DeviceContext& dc, const Surface& s, const Rect& area, COLORREF colour, const Rect& limit);

}
