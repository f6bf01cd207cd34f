// The glyph cache: least recently used first to go, within its count and
// byte bounds, and text drawn the same before and after its glyphs went.
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GlyphCache.h"
#include "platform/gdi/tests/TestBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::shared_ptr<gdi::Glyph> glyph_of(std::size_t coverage_bytes, int advance = 7)
{
    auto g = std::make_shared<gdi::Glyph>();
    g->advance = advance;
    g->width = static_cast<int>(coverage_bytes);
    g->rows = 1;
    g->coverage.assign(coverage_bytes, 0x80);
    return g;
}

LOGFONTW song(int height)
{
    LOGFONTW f {};
    f.lfHeight = height;
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = GB2312_CHARSET;
    std::memcpy(f.lfFaceName, u"MS Song", sizeof u"MS Song");
    return f;
}

// The pixels of a text drawn in black at the top left of a white bitmap.
std::vector<std::uint32_t> drawn(const LOGFONTW& log, std::u16string_view text, int width, int height = 16)
{
    TestBitmap b(width, height, 0xFFFFFF);
    HFONT font = CreateFontIndirectW(&log);
    HGDIOBJ old = SelectObject(b.dc, font);
    SetBkMode(b.dc, TRANSPARENT);
    TextOutW(b.dc, 0, 0, text.data(), static_cast<int>(text.size()));
    SelectObject(b.dc, old);
    DeleteObject(font);
    return std::vector<std::uint32_t>(b.pixels(), b.pixels() + width * height);
}

std::u16string run_of(char32_t first, std::size_t count)
{
    std::u16string out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(static_cast<char16_t>(first + i));
    return out;
}

}

TEST(GlyphCache, TheLeastRecentlyUsedGoFirstWithinBothBounds)
{
    const int font_a = 0, font_b = 0;
    const std::size_t small = gdi::GlyphCache::cost(*glyph_of(100));
    gdi::GlyphCache cache(3, 4 * small);
    cache.put(&font_a, U'a', glyph_of(100));
    cache.put(&font_b, U'a', glyph_of(100)); // another font's glyph of the same character
    cache.put(&font_a, U'b', glyph_of(100));
    ASSERT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.bytes(), 3 * small);
    // Used again, the oldest becomes the newest: the next put evicts the one used before it.
    std::shared_ptr<const gdi::Glyph> held = cache.find(&font_b, U'a');
    ASSERT_NE(cache.find(&font_a, U'a'), nullptr);
    cache.put(&font_a, U'b', glyph_of(100, 9)); // put again: replaced, not counted twice
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.find(&font_a, U'b')->advance, 9);
    cache.put(&font_a, U'c', glyph_of(100));
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_FALSE(cache.holds(&font_b, U'a'));
    EXPECT_TRUE(cache.holds(&font_a, U'a'));
    EXPECT_TRUE(cache.holds(&font_a, U'b'));
    EXPECT_TRUE(cache.holds(&font_a, U'c'));
    EXPECT_EQ(cache.find(&font_b, U'a'), nullptr);
    // What a caller holds outlives its eviction.
    EXPECT_EQ(held->coverage.size(), 100u);
    EXPECT_EQ(held->advance, 7);

    // The byte bound: a large glyph pushes out as many old ones as it needs.
    const std::size_t large = gdi::GlyphCache::cost(*glyph_of(2 * 100 + small));
    cache.put(&font_a, U'd', glyph_of(2 * 100 + small));
    EXPECT_LE(cache.bytes(), cache.max_bytes());
    EXPECT_TRUE(cache.holds(&font_a, U'd'));
    EXPECT_TRUE(cache.holds(&font_a, U'c'));
    EXPECT_FALSE(cache.holds(&font_a, U'a'));
    EXPECT_FALSE(cache.holds(&font_a, U'b'));
    EXPECT_EQ(cache.bytes(), small + large);
    // One glyph larger than the whole bound is still kept while it is the newest.
    cache.put(&font_b, U'e', glyph_of(8 * small));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.holds(&font_b, U'e'));
}

TEST(GlyphCache, DrawingManyCharactersStaysWithinTheBoundAndDrawsTheSameAfterEviction)
{
    const gdi::GlyphCache& cache = gdi::FontEngine::instance().glyphs();
    const LOGFONTW log = song(-12);
    const std::u16string text = u"Grid \u4e66\u9a6c \u6c34";
    const std::vector<std::uint32_t> before = drawn(log, text, 80);
    gdi::RealisedFont* font = gdi::FontEngine::instance().realise(log);
    ASSERT_TRUE(cache.holds(font, U'G'));
    // More distinct ideographs than the cache holds, a line at a time.
    const std::size_t line = 40;
    const std::size_t many = cache.max_glyphs() + 10 * line;
    for (std::size_t i = 0; i < many; i += line) {
        drawn(log, run_of(0x4e00 + static_cast<char32_t>(i), line), 12 * static_cast<int>(line));
        ASSERT_LE(cache.size(), cache.max_glyphs());
        ASSERT_LE(cache.bytes(), cache.max_bytes());
    }
    for (char32_t c : text)
        EXPECT_FALSE(cache.holds(font, c)) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(drawn(log, text, 80), before);
}

TEST(GlyphCache, ALineOfMoreCharactersThanTheCacheHoldsDrawsItsFirstOnes)
{
    const gdi::GlyphCache& cache = gdi::FontEngine::instance().glyphs();
    const LOGFONTW log = song(-12);
    // Its first glyphs are evicted while the rest are placed; the line still holds them.
    const std::u16string long_line = run_of(0x5000, cache.max_glyphs() + 100);
    const std::vector<std::uint32_t> whole = drawn(log, long_line, 120);
    EXPECT_LE(cache.size(), cache.max_glyphs());
    EXPECT_FALSE(cache.holds(gdi::FontEngine::instance().realise(log), 0x5000));
    const std::vector<std::uint32_t> first = drawn(log, long_line.substr(0, 10), 120);
    EXPECT_EQ(whole, first);
    int ink = 0;
    for (std::uint32_t p : first)
        ink += (p & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(ink, 100);
}
