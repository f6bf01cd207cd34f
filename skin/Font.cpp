/*
 * Shares platform fonts between the users of text. A font text is parsed, described as a LOGFONTW
 * and made into a FontRep, which a map keeps once for each pair of text and scale. Font objects
 * hold counted references to these entries, and the last one to let go deletes the entry.
 * Measuring and drawing select the font into a device context for the length of the call. The
 * reference counts are plain integers without a lock.
 */
#include "skin/Font.h"

#include "base/Log.h"
#include "base/TextInserters.h"
#include "skin/ScreenDC.h"

#include <algorithm>
#include "skin/CacheLife.h"

#include <map>
#include <memory>
#include <utility>

namespace skinner {

using liba::operator<<;

// "14 1 0 0 Tahoma" gives 14, 1, 0, 0 and the face "Tahoma". A missing number, or a sign without a
// digit after it, fails the whole text; an empty face is accepted.
std::optional<FontSpec> parse_font_spec(std::u16string_view t)
{
    size_t i = 0;
    auto space = [&] {
        while (i < t.size() && (t[i] == u' ' || t[i] == u'\t' || t[i] == u'\r' || t[i] == u'\n'))
            ++i;
    };
    int numbers[4] = {};
    for (int& n : numbers) {
        space();
        bool negative = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
            negative = t[i++] == u'-';
        if (i >= t.size() || t[i] < u'0' || t[i] > u'9')
            return std::nullopt;
        long long v = 0;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') {
            v = v * 10 + (t[i++] - u'0');
            // Capped after each digit, so v never passes 10000009 and cannot overflow, however
            // long the number is.
            if (v > 1000000)
                v = 1000000; // heights beyond any screen
        }
        n = static_cast<int>(negative ? -v : v);
    }
    space();
    return FontSpec { numbers[0], numbers[1], numbers[2], numbers[3], std::u16string(t.substr(i)) };
}

LOGFONTW font_description(const FontSpec& spec, int scale)
{
    LOGFONTW f {};
    int height = spec.height * scale;
    // A negative height means the characters' height, not the cell's. The division drops the
    // fraction: 14 points at scale 1 give 1344 / 72 = 18, so -18; at scale 2 they give 2688 / 72 =
    // 37, so -37.
    f.lfHeight = -((96 * height) / 72);
    f.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
    f.lfItalic = static_cast<BYTE>(spec.italic);
    f.lfUnderline = static_cast<BYTE>(spec.underline);
    f.lfCharSet = DEFAULT_CHARSET;
    // A longer name is cut to leave room for the terminator, which the zeroed structure supplies.
    size_t n = std::min<size_t>(spec.face.size(), LF_FACESIZE - 1);
    for (size_t k = 0; k < n; ++k)
        f.lfFaceName[k] = spec.face[k];
    return f;
}

FontRep::FontRep(std::u16string_view text, int scale)
{
    auto spec = parse_font_spec(text);
    if (!spec)
        return;
    auto& log = os::get_log();
    log << u"Creating font: {" << std::u16string(text) << u"}\n";
    log << u"height=" << spec->height << u" name.scale=" << scale << u"}\n";
    LOGFONTW f = font_description(*spec, scale);
    // Read for the log only; the height is worked out for 96 dots an inch.
    int dpi = GetDeviceCaps(ScreenDC().dc(), LOGPIXELSY);
    log << u"dpiy=" << dpi << u" log_font.lfHeight=" << int(f.lfHeight) << u"}\n";
    m_font = CreateFontIndirectW(&f);
    if (!m_font)
        log << u"ERROR: FontRep::FontRep() Failed to create font\n";
}

FontRep::~FontRep()
{
    if (m_font)
        DeleteObject(m_font);
}

// A shared font with the number of Font objects bound to it. It has its own copy of the key, by
// which release() finds the map element.
struct Font::Entry {
    int references { 0 };
    std::pair<std::u16string, int> key;
    std::unique_ptr<FontRep> rep;
};

namespace {

using Cache = std::map<std::pair<std::u16string, int>, Font::Entry*>;
CacheLife<Cache> g_life;

void count_in() { g_life.enter(); }
void count_out() { g_life.leave(); }

// Keeps a font selected for a scope and puts the former one back at its end.
struct Selected {
    Selected(HDC dc, const FontRep* rep)
        : m_dc(dc)
    {
        // A missing platform font leaves the context's own font in place.
        if (rep && rep->font())
            m_old = SelectObject(dc, rep->font());
    }
    ~Selected()
    {
        if (m_old)
            SelectObject(m_dc, m_old);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
    HDC m_dc;
    HGDIOBJ m_old { nullptr };
};

}

int Font::live_count() { return g_life.live(); }
int Font::cache_size() { return g_life.cache() ? static_cast<int>(g_life.cache()->size()) : 0; }

Font::Font()
{
    count_in();
}

Font::Font(int scale)
    : m_scale(scale)
{
    count_in();
}

Font::Font(const Font& other)
    : m_entry(other.m_entry)
    , m_scale(other.m_scale)
{
    count_in();
    if (m_entry)
        ++m_entry->references;
}

Font& Font::operator=(const Font& other)
{
    // With the same entry on both sides nothing is released: on self-assignment a release could
    // delete the very entry to be kept.
    if (m_entry != other.m_entry) {
        release();
        m_entry = other.m_entry;
        if (m_entry)
            ++m_entry->references;
    }
    m_scale = other.m_scale;
    return *this;
}

Font::~Font()
{
    // The release may need the cache, so it comes before this font is counted out.
    release();
    count_out();
}

void Font::release()
{
    if (m_entry && --m_entry->references == 0) {
        // The key belongs to the entry, so the map element is erased before the entry is deleted.
        g_life.cache()->erase(m_entry->key);
        delete m_entry;
    }
    m_entry = nullptr;
}

void Font::set_spec(std::u16string_view spec)
{
    // The old entry goes first, so a font that is alone on its entry and gets the same text again
    // has its platform font made anew.
    release();
    std::pair<std::u16string, int> key { std::u16string(spec), m_scale };
    auto it = g_life.cache()->find(key);
    if (it == g_life.cache()->end()) {
        auto* e = new Entry;
        e->key = key;
        e->rep = std::make_unique<FontRep>(spec, m_scale);
        it = g_life.cache()->emplace(key, e).first;
    }
    m_entry = it->second;
    ++m_entry->references;
}

const FontRep* Font::rep() const
{
    return m_entry ? m_entry->rep.get() : nullptr;
}

Point Font::text_extent(std::u16string_view text) const
{
    if (!m_entry)
        return {};
    ScreenDC screen;
    // Declared after the screen context, so the old font is put back while that context still
    // exists.
    Selected s(screen.dc(), rep());
    // DT_CALCRECT adjusts this rectangle instead of drawing. It starts one unit wide, so the width
    // of empty text is set to 0 explicitly below.
    RECT r { 0, 0, 1, 1 };
    int h = DrawTextW(screen.dc(), text.data(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_VCENTER);
    return { text.empty() ? 0 : static_cast<int>(r.right), h };
}

void Font::draw_text(Canvas canvas, Colour colour, std::u16string_view text, Point position, Point size, int horizontal,
    int vertical) const
{
    if (!m_entry || !canvas.dc())
        return;
    HDC dc = canvas.dc();
    COLORREF old_colour = SetTextColor(dc, colour.colorref());
    Selected s(dc, rep());
    int old_mode = SetBkMode(dc, TRANSPARENT);
    static const UINT h_flags[] = { DT_LEFT, DT_CENTER, DT_RIGHT }, v_flags[] = { DT_TOP, DT_VCENTER, DT_BOTTOM };
    // Alignments out of range are clamped, so 5 counts as 2. The platform honours DT_VCENTER and
    // DT_BOTTOM only together with DT_SINGLELINE.
    UINT flags = h_flags[std::clamp(horizontal, 0, 2)] | v_flags[std::clamp(vertical, 0, 2)] | DT_NOPREFIX | DT_SINGLELINE;
    RECT r { position.x, position.y, position.x + size.x, position.y + size.y };
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, flags);
    SetBkMode(dc, old_mode);
    SetTextColor(dc, old_colour);
}

void Font::draw_text_ellipsis(Canvas canvas, Colour colour, std::u16string_view text, Point position, Point size,
    int horizontal, int vertical) const
{
    int box = size.x;
    // Only text narrower than the box is drawn whole; text of exactly its width is shortened.
    if (text.empty() || text_extent(text).x < box) {
        draw_text(canvas, colour, text, position, size, horizontal, vertical);
        return;
    }
    const std::u16string ellipsis = u"\u2026";
    int e = text_extent(ellipsis).x;
    // A binary search: lo is 0 or a length that fits together with the ellipsis, hi a length that
    // does not. With 5 characters of which 3 fit, mid runs 2, 3, 4, 3 and the search ends at lo =
    // 3. If the box is too narrow even for the ellipsis, hi falls to 0 and the ellipsis is drawn
    // alone.
    size_t lo = 0, hi = text.size();
    for (;;) {
        size_t mid = (lo + hi) / 2;
        if (text_extent(text.substr(0, mid)).x + e >= box) {
            if (hi == mid)
                break;
            hi = mid;
        } else {
            if (lo == mid)
                break;
            lo = mid;
        }
    }
    std::u16string shortened(text.substr(0, lo));
    shortened += ellipsis;
    draw_text(canvas, colour, shortened, position, size, horizontal, vertical);
}

}
