// Raster operations: BitBlt, StretchBlt, PatBlt, transparent and alpha blits, pixels.
//
// Every operation works on colours as 0x00RRGGBB and writes them back in the
// destination's layout. Stretching samples the source pixel under the centre
// of each destination pixel. Monochrome sources draw their 0 bits in the
// destination's text colour and their 1 bits in its background colour; a colour
// source drawn into a monochrome bitmap gives 1 where it has the source
// context's background colour. The fourth byte of a 32-bit pixel is left as it
// is (only AlphaBlend writes it).
#include "platform/gdi/internal.h"

#include <algorithm>
#include <cstring>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace gdi {


// Combines pattern, source and destination bit by bit. Bit m of code is the result where pattern,
// source and destination bits read as the binary number m, pattern highest. With 0xB8, bits 3, 4,
// 5 and 7 are set, so the result is ~s | d where p is 1 and s & d where p is 0. The switch gives
// common codes directly, and the loop ORs one term per set bit. Inverting codes also set the top
// byte, so callers mask the result to 24 bits.
std::uint32_t rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    switch (code) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x44: return s & ~d;
    case 0x33: return ~s;
    case 0x11: return ~(s | d);
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0xAA: return d;
    default: break;
    }
    std::uint32_t r = 0;
    for (int m = 0; m < 8; ++m) {
        if (!((code >> m) & 1))
            continue;
        r |= ((m & 4) ? p : ~p) & ((m & 2) ? s : ~s) & ((m & 1) ? d : ~d);
    }
    return r;
}

// Gives black or white as a colour, not as a bit; write_dest and fill_dest turn it into 1 or 0.
// The limit is an average channel of 128: grey 128,128,128 sums to 384 and becomes white, while
// pure red sums to 255 and becomes black. The top byte plays no part.
std::uint32_t mono_of(std::uint32_t rgb)
{
    unsigned sum = ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
    return sum >= 384 ? 0xFFFFFF : 0;
}

// Reads a row of the destination as colours (monochrome as black and white).
void read_dest(const Surface& d, int x, int y, int n, std::uint32_t* out)
{
    if (d.format == PixelFormat::Mono1) {
        d.read_indices(x, y, n, out);
        for (int i = 0; i < n; ++i)
            out[i] = out[i] ? 0xFFFFFF : 0;
    } else {
        d.read_row(x, y, n, out);
    }
}

// Writes a row of colours, taking the buffer as scratch space: for a monochrome destination the
// colours in it are replaced by 0 or 1 before they are stored. A caller that needs the colours
// afterwards must keep its own copy.
void write_dest(const Surface& d, int x, int y, int n, std::uint32_t* in)
{
    if (d.format == PixelFormat::Mono1) {
        for (int i = 0; i < n; ++i)
            in[i] = mono_of(in[i] & 0xFFFFFF) ? 1 : 0;
        d.write_indices(x, y, n, in);
    } else {
        d.write_row(x, y, n, in);
    }
}

// Fills a row with one colour. The monochrome path writes from a fixed buffer of equal indices, so
// it needs no allocation; a row of 600 pixels goes out as 256, 256 and 88.
void fill_dest(const Surface& d, int x, int y, int n, std::uint32_t rgb)
{
    if (d.format == PixelFormat::Mono1) {
        constexpr int chunk = 256;
        std::uint32_t bits[chunk];
        std::fill(bits, bits + chunk, mono_of(rgb & 0xFFFFFF) ? 1u : 0u);
        for (int done = 0; done < n; done += chunk)
            d.write_indices(x + done, y, n - done < chunk ? n - done : chunk, bits);
    } else {
        d.fill_row(x, y, n, rgb);
    }
}

namespace {

// The source side of a blit. The surface is held by value, so run can point its own instance at a
// copy of the pixels without touching the context's surface.
struct Source {
    DeviceContext* dc { nullptr };
    Surface surface;
    // The source area in source pixels (normalised: left < right).
    Rect area;
    // Mirroring relative to the destination, not the sign of the source size alone; stretch sets
    // it when just one of the two areas was reversed.
    bool flip_x { false };
    bool flip_y { false };
};

// Colours of source pixels as the destination sees them.
struct SourceReader {
    const Surface* s { nullptr };
    // At most one of these two flags is set. With neither, a monochrome source reads as black and
    // white and a colour source as its own colours.
    bool mono_to_colour { false };
    bool colour_to_mono { false };
    // The text and background colours come from the destination context, src_bk from the source
    // context. The first two matter for monochrome to colour, the last for colour to monochrome.
    std::uint32_t fg { 0 }, bg { 0 }, src_bk { 0 };

    // Fills out with n colours starting at source pixel (x, y). No bounds are checked here, so run
    // trims the span to the source bitmap first. For a colour source going to monochrome, white
    // stands for a background match; write_dest later stores it as 1.
    void read(int x, int y, int n, std::uint32_t* out) const
    {
        if (mono_to_colour) {
            s->read_indices(x, y, n, out);
            for (int i = 0; i < n; ++i)
                out[i] = out[i] ? bg : fg;
        } else if (s->format == PixelFormat::Mono1) {
            s->read_indices(x, y, n, out);
            for (int i = 0; i < n; ++i)
                out[i] = out[i] ? 0xFFFFFF : 0;
        } else {
            s->read_row(x, y, n, out);
            if (colour_to_mono)
                for (int i = 0; i < n; ++i)
                    out[i] = out[i] == src_bk ? 0xFFFFFF : 0;
        }
    }
};

// The reader keeps a pointer to src.surface, so src must outlive it and stay in place.
SourceReader make_reader(const DeviceContext& dst, const Surface& d, const Source& src)
{
    SourceReader r;
    r.s = &src.surface;
    bool src_mono = src.surface.format == PixelFormat::Mono1;
    bool dst_mono = d.format == PixelFormat::Mono1;
    r.mono_to_colour = src_mono && !dst_mono;
    r.colour_to_mono = !src_mono && dst_mono;
    r.fg = rgb_from_colorref(dst.state.text_colour);
    r.bg = rgb_from_colorref(dst.state.bk_colour);
    // Quantised by the source surface because read compares it for equality with colours coming
    // out of that surface.
    r.src_bk = src.dc ? src.surface.quantise(rgb_from_colorref(src.dc->state.bk_colour)) : 0;
    return r;
}

// Which source column (or row) each destination pixel samples; -1 outside the source.
std::vector<int> sample_map(int dst_len, int src_start, int src_len, bool flip, int src_limit)
{
    std::vector<int> m(static_cast<size_t>(dst_len));
    for (int i = 0; i < dst_len; ++i) {
        std::int64_t k = (static_cast<std::int64_t>(2 * i + 1) * src_len) / (2 * static_cast<std::int64_t>(dst_len));
        if (flip)
            k = src_len - 1 - k;
        std::int64_t v = src_start + k;
        m[static_cast<size_t>(i)] = v >= 0 && v < src_limit ? static_cast<int>(v) : -1;
    }
    return m;
}

// The operation over a row, with the common codes as loops of their own.
void apply_rop(std::uint8_t code, std::uint32_t p, const std::uint32_t* S, std::uint32_t* D, int n)
{
    switch (code) {
    case 0xCC: std::memcpy(D, S, sizeof(std::uint32_t) * static_cast<size_t>(n)); return;
    case 0x88: for (int i = 0; i < n; ++i) D[i] &= S[i]; return;
    case 0xEE: for (int i = 0; i < n; ++i) D[i] |= S[i]; return;
    case 0x66: for (int i = 0; i < n; ++i) D[i] ^= S[i]; return;
    case 0x33: for (int i = 0; i < n; ++i) D[i] = ~S[i] & 0xFFFFFF; return;
    case 0xF0: for (int i = 0; i < n; ++i) D[i] = p; return;
    case 0x00: for (int i = 0; i < n; ++i) D[i] = 0; return;
    case 0xFF: for (int i = 0; i < n; ++i) D[i] = 0xFFFFFF; return;
    case 0x55: for (int i = 0; i < n; ++i) D[i] = ~D[i] & 0xFFFFFF; return;
    case 0x5A: for (int i = 0; i < n; ++i) D[i] ^= p; return;
    default:
        for (int i = 0; i < n; ++i)
            D[i] = rop3(code, p, S ? S[i] : 0, D[i]) & 0xFFFFFF;
    }
}

// 16-bit rows copied into 32-bit ones, the fourth byte kept. Green has six bits
// in 5-6-5 pixels and five in 5-5-5 ones; a field of n bits widens to eight as
// expand565 and expand555 do it, by its bits repeated: (v * 33) >> 2 for five
// bits, (v * 65) >> 4 for six.
template<bool six_green>
void copy16_rows(const Surface& d, const Surface& s, const Rect& r, int dx_to_sx, int dy_to_sy)
{
    constexpr int red_shift = six_green ? 11 : 10;
    const int n = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) {
        auto* D = reinterpret_cast<std::uint32_t*>(d.row(y)) + r.left;
        const auto* S = reinterpret_cast<const std::uint16_t*>(s.row(y + dy_to_sy)) + r.left + dx_to_sx;
        int i = 0;
#ifdef __SSE2__
        const __m128i five = _mm_set1_epi16(31), green_mask = _mm_set1_epi16(six_green ? 63 : 31);
        const __m128i times33 = _mm_set1_epi16(33), green_times = _mm_set1_epi16(six_green ? 65 : 33);
        const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        // Eight pixels at a time, with unaligned loads and stores because a clip rectangle can
        // start at any column. The largest product, 63 * 65 = 4095, fits a 16-bit lane.
        for (; i + 8 <= n; i += 8) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + i));
            __m128i red = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, red_shift), five), times33), 2);
            __m128i green = _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), green_mask), green_times);
            green = six_green ? _mm_srli_epi16(green, 4) : _mm_srli_epi16(green, 2);
            __m128i blue = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(v, five), times33), 2);
            // Green and blue share one 16-bit lane and red has another with a zero upper byte.
            // Interleaving low and red then gives 0x00RRGGBB in memory order, leaving room for the
            // kept fourth byte.
            __m128i low = _mm_or_si128(_mm_slli_epi16(green, 8), blue);
            auto* out = reinterpret_cast<__m128i*>(D + i);
            __m128i kept0 = _mm_and_si128(_mm_loadu_si128(out), fourth), kept1 = _mm_and_si128(_mm_loadu_si128(out + 1), fourth);
            _mm_storeu_si128(out, _mm_or_si128(kept0, _mm_unpacklo_epi16(low, red)));
            _mm_storeu_si128(out + 1, _mm_or_si128(kept1, _mm_unpackhi_epi16(low, red)));
        }
#endif
        // Finishes the last n % 8 pixels, or the whole row when SSE2 is not available.
        for (; i < n; ++i)
            D[i] = (D[i] & 0xFF000000u) | (six_green ? expand565(S[i]) : expand555(S[i]));
    }
}

// Copies into 32-bit pixels without stretching, straight on the pixels, from
// 32-bit sources and (plain copies) from 16-bit ones; false when they do not apply.
bool copy32(std::uint8_t code, const Surface& d, const Surface& s, const Rect& r, int dx_to_sx, int dy_to_sy)
{
    if (s.format == PixelFormat::Rgb565 || s.format == PixelFormat::Rgb555) {
        if (code != 0xCC)
            return false;
        if (s.format == PixelFormat::Rgb565)
            copy16_rows<true>(d, s, r, dx_to_sx, dy_to_sy);
        else
            copy16_rows<false>(d, s, r, dx_to_sx, dy_to_sy);
        return true;
    }
    if (code != 0xCC && code != 0x88 && code != 0xEE && code != 0x66)
        return false;
    for (int y = r.top; y < r.bottom; ++y) {
        auto* D = reinterpret_cast<std::uint32_t*>(d.row(y)) + r.left;
        const auto* S = reinterpret_cast<const std::uint32_t*>(s.row(y + dy_to_sy)) + r.left + dx_to_sx;
        int n = r.right - r.left;
        // Each case masks the source so that the destination's fourth byte survives: AND needs
        // ones there, OR and XOR need zeros.
        switch (code) {
        case 0xCC: for (int i = 0; i < n; ++i) D[i] = (D[i] & 0xFF000000u) | (S[i] & 0xFFFFFF); break;
        case 0x88: for (int i = 0; i < n; ++i) D[i] &= S[i] | 0xFF000000u; break;
        case 0xEE: for (int i = 0; i < n; ++i) D[i] |= S[i] & 0xFFFFFF; break;
        case 0x66: for (int i = 0; i < n; ++i) D[i] ^= S[i] & 0xFFFFFF; break;
        }
    }
    return true;
}

// Rop combines by the raster code; Transparent copies the source except for the key colour and
// ignores the code.
enum class Mode { Rop, Transparent };

// One blit in surface pixels, after mapping from logical units. The context pointer does not own
// its context, which must live until run returns. A job whose code needs a source but has none
// draws nothing.
struct BlitJob {
    DeviceContext* dst { nullptr };
    Surface d;
    Rect dst_area; // surface pixels, normalised
    std::optional<Source> src;
    std::uint8_t code { 0xCC };
    std::uint32_t pattern { 0 };
    Mode mode { Mode::Rop };
    std::uint32_t key { 0 }; // source colour left out by transparent blits
};

// Carries out a job: prepares the source, tries the direct 32-bit copy, and otherwise works row by
// row within each clip rectangle. Source colours are gathered in S, combined with the destination
// in D where the code asks for it, and written back. The area touched is reported to the context
// once at the end.
void run(BlitJob& job)
{
    const Surface& d = job.d;
    Rect dst = job.dst_area;
    if (dst.empty())
        return;
    bool need_src = job.mode == Mode::Transparent || rop_uses_source(job.code);
    bool need_dst = job.mode == Mode::Rop && rop_uses_dest(job.code);
    // Reduced to black or white before combining, so that the bitwise operations work on the same
    // two values that read_dest gives for a monochrome bitmap.
    std::uint32_t pattern = d.format == PixelFormat::Mono1 ? mono_of(job.pattern) : job.pattern;

    // A source that shares pixels with the destination is read from a copy.
    std::vector<std::uint8_t> copy;
    Source src;
    SourceReader reader;
    std::vector<int> xmap, ymap;
    if (need_src) {
        if (!job.src)
            return;
        src = *job.src;
        if (src.area.empty())
            return;
        // Without the copy, scrolling an image down by one row would write row 1 from row 0 and
        // then read the changed row 1 for row 2. The copy is stored top to bottom with a positive
        // stride, whatever the direction of the original, and lives until run returns.
        if (src.surface.top_row == d.top_row) {
            std::ptrdiff_t row = src.surface.stride < 0 ? -src.surface.stride : src.surface.stride;
            copy.resize(static_cast<size_t>(row * src.surface.height));
            for (int y = 0; y < src.surface.height; ++y)
                std::memcpy(copy.data() + y * row, src.surface.row(y), static_cast<size_t>(row));
            src.surface.top_row = copy.data();
            src.surface.stride = row;
        }
        reader = make_reader(*job.dst, d, src);
        bool unscaled = !src.flip_x && !src.flip_y && src.area.right - src.area.left == dst.right - dst.left
            && src.area.bottom - src.area.top == dst.bottom - dst.top;
        bool fast_source = src.surface.format == PixelFormat::Rgb32 || src.surface.format == PixelFormat::Rgb565
            || src.surface.format == PixelFormat::Rgb555;
        if (unscaled && job.mode == Mode::Rop && d.format == PixelFormat::Rgb32 && fast_source) {
            // Only what has a source pixel is drawn.
            int ox = src.area.left - dst.left, oy = src.area.top - dst.top;
            Rect inside = intersect(dst, { -ox, -oy, src.surface.width - ox, src.surface.height - oy });
            Rect drawn;
            bool done = true;
            for (const Rect& clip : job.dst->clip_rects()) {
                Rect r = intersect(inside, clip);
                if (r.empty())
                    continue;
                // A refusal comes at the first non-empty rectangle, before any pixel has changed,
                // so the general path below can start afresh.
                if (!copy32(job.code, d, src.surface, r, ox, oy)) {
                    done = false;
                    break;
                }
                drawn = bounds_union(drawn, r);
            }
            if (done) {
                job.dst->drawn(drawn);
                return;
            }
        }
        // Both maps are indexed from the corner of the unclipped destination. Clipping thus does
        // not shift the sampling: a clipped stretch shows the same pixels as the matching part of
        // a full one.
        xmap = sample_map(dst.right - dst.left, src.area.left, src.area.right - src.area.left, src.flip_x, src.surface.width);
        ymap = sample_map(dst.bottom - dst.top, src.area.top, src.area.bottom - src.area.top, src.flip_y, src.surface.height);
    }
    // With equal widths and no mirroring the column map is consecutive, so a span can be read
    // straight into S. The heights may still differ, as rows go through ymap.
    bool straight = need_src && !src.flip_x && (src.area.right - src.area.left) == (dst.right - dst.left);
    // Brought to the source surface's own precision, since it is compared for equality with
    // colours read from there.
    std::uint32_t key = need_src ? src.surface.quantise(job.key) : 0;

    std::vector<std::uint32_t> sbuf, dbuf, srow;
    Rect drawn;
    for (const Rect& clip : job.dst->clip_rects()) {
        Rect r = intersect(dst, clip);
        if (r.empty())
            continue;
        int n = r.right - r.left;
        sbuf.resize(static_cast<size_t>(n));
        dbuf.resize(static_cast<size_t>(n));
        for (int y = r.top; y < r.bottom; ++y) {
            int x0 = r.left, count = n;
            std::uint32_t* S = sbuf.data();
            if (need_src) {
                // A row with no source pixel leaves the destination as it is.
                int sy = ymap[static_cast<size_t>(y - dst.top)];
                if (sy < 0)
                    continue;
                // Trim columns whose source lies outside the source bitmap.
                int first = x0 - dst.left, last = first + count;
                // Because -1 entries occur only at the ends of the map, trimming both ends leaves
                // a span with a source pixel for every column. With a map of -1, -1, 0, 1 drawing
                // starts at the third column. At least one valid column is left below, so the
                // source span lo to hi is not empty.
                while (first < last && xmap[static_cast<size_t>(first)] < 0)
                    ++first;
                while (last > first && xmap[static_cast<size_t>(last - 1)] < 0)
                    --last;
                if (first >= last)
                    continue;
                x0 = dst.left + first;
                count = last - first;
                if (straight) {
                    reader.read(xmap[static_cast<size_t>(first)], sy, count, S);
                } else {
                    // Reads the part of the source row that lies inside the bitmap once, then
                    // picks from it by the map; enlarging would otherwise read the same pixel
                    // repeatedly.
                    int lo = src.area.left < 0 ? 0 : src.area.left;
                    int hi = std::min(src.area.right, src.surface.width);
                    srow.resize(static_cast<size_t>(hi - lo));
                    reader.read(lo, sy, hi - lo, srow.data());
                    for (int i = 0; i < count; ++i) {
                        int sx = xmap[static_cast<size_t>(first + i)];
                        S[i] = sx >= lo && sx < hi ? srow[static_cast<size_t>(sx - lo)] : 0;
                    }
                }
            }
            std::uint32_t* D = dbuf.data();
            if (job.mode == Mode::Transparent) {
                // Runs of opaque source pixels are written; keyed pixels are left alone.
                int i = 0;
                while (i < count) {
                    while (i < count && S[i] == key)
                        ++i;
                    int start = i;
                    while (i < count && S[i] != key)
                        ++i;
                    // On a monochrome destination this overwrites the run in S with indices. That
                    // does no harm to the scan, because i has already passed the run. For the
                    // colours key, key, a, b, key it writes a and b at x0 + 2.
                    if (i > start)
                        write_dest(d, x0 + start, y, i - start, S + start);
                }
            } else if (job.code == 0xCC) {
                write_dest(d, x0, y, count, S);
            } else if (!need_src && !need_dst) {
                // Codes such as 0xF0 depend on the pattern alone, so a single colour serves the
                // whole span and the zeros passed for source and destination have no effect.
                fill_dest(d, x0, y, count, rop3(job.code, pattern, 0, 0) & 0xFFFFFF);
            } else {
                // When the code ignores the destination, as 0xC0 does, the read is skipped and
                // zeros give apply_rop defined input.
                if (need_dst)
                    read_dest(d, x0, y, count, D);
                else
                    std::fill(D, D + count, 0u);
                apply_rop(job.code, pattern, need_src ? S : nullptr, D, count);
                write_dest(d, x0, y, count, D);
            }
            // Covers the span after trimming. For transparent blits it includes keyed pixels, so
            // the reported area can be larger than what changed.
            drawn = bounds_union(drawn, Rect { x0, y, x0 + count, y + 1 });
        }
    }
    job.dst->drawn(drawn);
}

// Logical rectangle (x, y, w, h) of a context -> normalised surface pixels; the
// flip flag tells whether the size was negative.
Rect surface_area(const DeviceContext& dc, int x, int y, int w, int h, bool& flip_x, bool& flip_y)
{
    int x0 = dc.to_surface_x(x), x1 = dc.to_surface_x(x + w);
    int y0 = dc.to_surface_y(y), y1 = dc.to_surface_y(y + h);
    flip_x = x1 < x0;
    flip_y = y1 < y0;
    if (flip_x)
        std::swap(x0, x1);
    if (flip_y)
        std::swap(y0, y1);
    return { x0, y0, x1, y1 };
}

// Reports a missing brush as hollow too; stretch then succeeds without drawing.
std::uint32_t brush_pattern(const DeviceContext& dc, bool& hollow)
{
    hollow = !dc.state.brush || dc.state.brush->hollow;
    return hollow ? 0 : rgb_from_colorref(dc.state.brush->colour);
}

// Shared by the blit calls: turns logical areas and handles into a BlitJob and runs it. The lock
// is taken before the targets are looked up and held through the drawing. An invalid context gives
// FALSE, whereas an empty area, an empty surface or a hollow brush gives TRUE with nothing drawn.
BOOL stretch(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop, Mode mode,
    COLORREF key)
{
    DrawLock lock;
    DrawTarget t = draw_target(hdst);
    if (!t.dc)
        return FALSE;
    if (w == 0 || h == 0 || t.surface.empty())
        return TRUE;
    BlitJob job;
    job.dst = t.dc.get();
    job.d = t.surface;
    // The raster code is the third byte of the operation: SRCCOPY, 0x00CC0020, gives 0xCC.
    job.code = static_cast<std::uint8_t>(rop >> 16);
    job.mode = mode;
    job.key = rgb_from_colorref(key);
    bool fx = false, fy = false;
    job.dst_area = surface_area(*t.dc, x, y, w, h, fx, fy);
    bool need_src = mode == Mode::Transparent || rop_uses_source(job.code);
    // The source handle is looked up only when it is needed, so a pattern-only operation works
    // with a null source.
    if (need_src) {
        DrawTarget s = draw_target(hsrc);
        if (!s.dc)
            return FALSE;
        if (s.surface.empty() || sw == 0 || sh == 0)
            return TRUE;
        Source src;
        src.dc = s.dc.get();
        src.surface = s.surface;
        bool sfx = false, sfy = false;
        src.area = surface_area(*s.dc, sx, sy, sw, sh, sfx, sfy);
        // Mirroring on both sides cancels out: widths of -10 for source and destination copy the
        // image unmirrored.
        src.flip_x = fx != sfx;
        src.flip_y = fy != sfy;
        job.src = src;
    }
    if (rop_uses_pattern(job.code) && mode == Mode::Rop) {
        bool hollow = false;
        job.pattern = brush_pattern(*t.dc, hollow);
        if (hollow)
            return TRUE;
    }
    run(job);
    return TRUE;
}

}

// Fills an area already given in surface pixels, with the colour as the pattern in place of the
// context's brush. Unlike stretch it takes no DrawLock itself. A code that uses the source draws
// nothing, since the job has none.
void fill_rect_rop(DeviceContext& dc, const Surface& s, const Rect& area, COLORREF colour, DWORD rop)
{
    BlitJob job;
    job.dst = &dc;
    job.d = s;
    job.dst_area = area;
    job.code = static_cast<std::uint8_t>(rop >> 16);
    job.pattern = rgb_from_colorref(colour);
    run(job);
}

}

using namespace gdi;

// Passes the destination size as the source size, so negative sizes reverse both areas alike.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop)
{
    return stretch(dst, x, y, w, h, src, sx, sy, w, h, rop, Mode::Rop, 0);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop)
{
    return stretch(dst, x, y, w, h, src, sx, sy, sw, sh, rop, Mode::Rop, 0);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    std::uint8_t code = static_cast<std::uint8_t>(rop >> 16);
    // Refused up front, because stretch is handed a null source below.
    if (rop_uses_source(code))
        return FALSE;
    return stretch(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop, Mode::Rop, 0);
}

BOOL TransparentImage(HDC dst, int x, int y, int w, int h, HANDLE src, int sx, int sy, int sw, int sh, COLORREF key)
{
    // Negative sizes are refused here, so mirroring cannot be asked for through them as it can in
    // StretchBlt.
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return FALSE;
    // The source may be a bitmap handle: it is drawn through a context of its own.
    if (lookup<Bitmap>(src)) {
        std::lock_guard guard(gdi_lock());
        // The temporary context exists only for this call and is deleted on both ways out, whether
        // or not the bitmap could be selected.
        HDC mem = CreateCompatibleDC(nullptr);
        if (!SelectObject(mem, src)) {
            DeleteDC(mem);
            return FALSE;
        }
        BOOL ok = stretch(dst, x, y, w, h, mem, sx, sy, sw, sh, SRCCOPY, Mode::Transparent, key);
        DeleteDC(mem);
        return ok;
    }
    return stretch(dst, x, y, w, h, static_cast<HDC>(src), sx, sy, sw, sh, SRCCOPY, Mode::Transparent, key);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT key)
{
    return TransparentImage(dst, x, y, w, h, src, sx, sy, sw, sh, key);
}

// Blends with its own loop rather than through run, because it needs the fourth byte that the
// raster path leaves alone. Sampling uses the same maps. A source area reaching outside its bitmap
// is refused instead of trimmed, so the maps hold no -1 for the loops to handle.
BOOL AlphaBlend(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, BLENDFUNCTION blend)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || blend.BlendOp != AC_SRC_OVER)
        return FALSE;
    DrawLock lock;
    DrawTarget t = draw_target(hdst);
    DrawTarget s = draw_target(hsrc);
    if (!t.dc || !s.dc)
        return FALSE;
    if (t.surface.empty() || s.surface.empty())
        return TRUE;
    bool per_pixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    // Per-pixel alpha lives in the fourth byte, which only 32-bit pixels have.
    if (per_pixel && s.surface.format != PixelFormat::Rgb32)
        return FALSE;
    bool f = false;
    Rect dst = surface_area(*t.dc, x, y, w, h, f, f);
    Rect src = surface_area(*s.dc, sx, sy, sw, sh, f, f);
    if (src.left < 0 || src.top < 0 || src.right > s.surface.width || src.bottom > s.surface.height)
        return FALSE;
    std::vector<int> xmap = sample_map(w, src.left, sw, false, s.surface.width);
    std::vector<int> ymap = sample_map(h, src.top, sh, false, s.surface.height);
    const std::uint32_t sca = blend.SourceConstantAlpha;
    std::vector<std::uint32_t> drow;
    Rect drawn;
    for (const Rect& clip : t.dc->clip_rects()) {
        Rect r = intersect(dst, clip);
        if (r.empty())
            continue;
        int n = r.right - r.left;
        drow.resize(static_cast<size_t>(n));
        for (int yy = r.top; yy < r.bottom; ++yy) {
            int syy = ymap[static_cast<size_t>(yy - dst.top)];
            const std::uint8_t* srow = s.surface.row(syy);
            bool raw_dst = t.surface.format == PixelFormat::Rgb32;
            // A 32-bit destination is blended in place, so its fourth byte takes part. Other
            // formats are read into drow, blended there as colours and written back a row at a
            // time.
            std::uint32_t* dp = raw_dst ? reinterpret_cast<std::uint32_t*>(t.surface.row(yy)) + r.left : drow.data();
            if (!raw_dst)
                t.surface.read_row(r.left, yy, n, dp);
            for (int i = 0; i < n; ++i) {
                int sxx = xmap[static_cast<size_t>(r.left + i - dst.left)];
                std::uint32_t sp;
                if (s.surface.format == PixelFormat::Rgb32)
                    sp = reinterpret_cast<const std::uint32_t*>(srow)[sxx];
                else
                    s.surface.read_row(sxx, syy, 1, &sp);
                std::uint32_t dpx = dp[i], out = 0;
                if (per_pixel) {
                    // Premultiplied source: d = s * k + d * (1 - sa * k).
                    std::uint32_t sa = (((sp >> 24) & 0xFF) * sca + 127) / 255;
                    for (int c = 0; c < 32; c += 8) {
                        std::uint32_t sc = (((sp >> c) & 0xFF) * sca + 127) / 255;
                        std::uint32_t dc = (dpx >> c) & 0xFF;
                        std::uint32_t v = sc + (dc * (255 - sa) + 127) / 255;
                        // The limit matters when a source colour exceeds its alpha: 200 with alpha
                        // 0 over 200 would make 400 and spill into the next channel.
                        out |= (v > 255 ? 255 : v) << c;
                    }
                } else {
                    for (int c = 0; c < 32; c += 8) {
                        // Without per-pixel alpha the source counts as opaque, so its fourth byte
                        // is taken as 255 whatever it holds. Over a fourth byte of 0 a constant
                        // alpha of 128 writes 128.
                        std::uint32_t sc = c == 24 ? 0xFF : (sp >> c) & 0xFF;
                        std::uint32_t dc = (dpx >> c) & 0xFF;
                        out |= ((sc * sca + dc * (255 - sca) + 127) / 255) << c;
                    }
                }
                dp[i] = raw_dst ? out : (out & 0xFFFFFF);
            }
            if (!raw_dst)
                t.surface.write_row(r.left, yy, n, dp);
            drawn = bounds_union(drawn, Rect { r.left, yy, r.right, yy + 1 });
        }
    }
    t.dc->drawn(drawn);
    return TRUE;
}

// The pixel is read only if a clip rectangle contains it; a clipped point gives CLR_INVALID, the
// same answer as an unusable context.
COLORREF GetPixel(HDC hdc, int x, int y)
{
    DrawLock lock;
    DrawTarget t = draw_target(hdc);
    if (!t)
        return CLR_INVALID;
    int px = t.dc->to_surface_x(x), py = t.dc->to_surface_y(y);
    for (const Rect& r : t.dc->clip_rects())
        if (r.contains(px, py))
            return colorref_from_rgb(t.surface.get(px, py));
    return CLR_INVALID;
}

// Writes through the first clip rectangle that contains the point and returns at once, so the
// pixel is set and reported a single time. A clipped point changes nothing and gives CLR_INVALID.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour)
{
    DrawLock lock;
    DrawTarget t = draw_target(hdc);
    if (!t)
        return CLR_INVALID;
    int px = t.dc->to_surface_x(x), py = t.dc->to_surface_y(y);
    for (const Rect& r : t.dc->clip_rects()) {
        if (!r.contains(px, py))
            continue;
        std::uint32_t c = rgb_from_colorref(colour);
        write_dest(t.surface, px, py, 1, &c);
        t.dc->drawn({ px, py, px + 1, py + 1 });
        // Returns the colour as the surface can hold it, which may differ from the one asked for.
        // It starts again from colour because write_dest may have turned c into a monochrome
        // index.
        return colorref_from_rgb(t.surface.quantise(rgb_from_colorref(colour)));
    }
    return CLR_INVALID;
}
