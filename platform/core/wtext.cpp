/*
 * Treats text as bare UTF-16 units and folds case one unit to one unit, so folding never changes a
 * length and surrogate halves pass through as they are. The string folds and the case-blind
 * comparisons all rest on the single-unit to_lower and to_upper. Coming from UTF-8, decode_utf8
 * accepts or refuses one sequence at a time, and from_host_utf8 turns a refusal into U+FFFD and
 * goes on. No state is kept between calls.
 */
#include "platform/core/wtext.h"

#include <algorithm>

namespace platform {

size_t wlen(const WCHAR* s)
{
    if (!s)
        return 0;
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

void wcopy(WCHAR* dst, size_t capacity, std::u16string_view src)
{
    if (!dst || capacity == 0)
        return;
    // One unit is held back for the terminator: with capacity 4, "ABCDE" becomes "ABC" and a NUL.
    // Capacity 0 must have returned by now, or the subtraction would wrap round.
    size_t n = std::min(capacity - 1, src.size());
    std::copy_n(src.data(), n, dst);
    dst[n] = 0;
}

int wcompare(std::u16string_view a, std::u16string_view b)
{
    // The order is by unit value, not code point: a character above U+FFFF starts with a unit from
    // 0xD800 on and so sorts before U+FF21.
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// Pairs where upper and lower case are neighbours (upper even, lower odd).
bool in_pair_range_even_upper(WCHAR c)
{
    // to_lower and to_upper share these ranges and pick the half by parity, so a range must hold
    // whole pairs: start even, end odd. 0x0130 and 0x0131 are no such pair and stay outside.
    return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177)
        || (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) || (c >= 0x04D0 && c <= 0x052F)
        || (c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF);
}

// Pairs with upper odd, lower even.
bool in_pair_range_odd_upper(WCHAR c)
{
    return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E) || (c >= 0x04C1 && c <= 0x04CE);
}

}

WCHAR to_lower(WCHAR c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? WCHAR(c + 32) : c;
    // 0xD7 is the multiplication sign amid the letters; adding 32 would turn it into the division
    // sign, 0xF7.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return WCHAR(c + 32);
    if (in_pair_range_even_upper(c))
        return (c % 2 == 0) ? WCHAR(c + 1) : c;
    if (in_pair_range_odd_upper(c))
        return (c % 2 == 1) ? WCHAR(c + 1) : c;
    switch (c) {
    case 0x0178: return 0x00FF;
    case 0x0130: return u'i';
    case 0x0386: return 0x03AC;
    case 0x038C: return 0x03CC;
    case 0x038E: return 0x03CD;
    case 0x038F: return 0x03CE;
    default: break;
    }
    if (c >= 0x0388 && c <= 0x038A)
        return WCHAR(c + 37);
    // 0x03A2 is unassigned, and adding 32 would make it the final sigma, 0x03C2.
    if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2)
        return WCHAR(c + 32);
    if (c >= 0x0410 && c <= 0x042F)
        return WCHAR(c + 32);
    if (c >= 0x0400 && c <= 0x040F)
        return WCHAR(c + 80);
    if (c >= 0x0531 && c <= 0x0556)
        return WCHAR(c + 48);
    if (c >= 0xFF21 && c <= 0xFF3A)
        return WCHAR(c + 32);
    return c;
}

WCHAR to_upper(WCHAR c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? WCHAR(c - 32) : c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return WCHAR(c - 32);
    if (c == 0xFF)
        return 0x0178;
    if (in_pair_range_even_upper(c))
        return (c % 2 == 1) ? WCHAR(c - 1) : c;
    if (in_pair_range_odd_upper(c))
        return (c % 2 == 0) ? WCHAR(c - 1) : c;
    switch (c) {
    case 0x03AC: return 0x0386;
    case 0x03CC: return 0x038C;
    case 0x03CD: return 0x038E;
    case 0x03CE: return 0x038F;
    // Final sigma shares its capital with 0x03C3, so it must be caught before the range below,
    // which would give 0x03A2. Lowering that capital yields 0x03C3, so the way back differs.
    case 0x03C2: return 0x03A3;
    default: break;
    }
    if (c >= 0x03AD && c <= 0x03AF)
        return WCHAR(c - 37);
    if (c >= 0x03B1 && c <= 0x03CB)
        return WCHAR(c - 32);
    if (c >= 0x0430 && c <= 0x044F)
        return WCHAR(c - 32);
    if (c >= 0x0450 && c <= 0x045F)
        return WCHAR(c - 80);
    if (c >= 0x0561 && c <= 0x0586)
        return WCHAR(c - 48);
    if (c >= 0xFF41 && c <= 0xFF5A)
        return WCHAR(c - 32);
    return c;
}

std::u16string to_lower(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out)
        c = to_lower(c);
    return out;
}

std::u16string to_upper(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out)
        c = to_upper(c);
    return out;
}

int wcompare_nocase(std::u16string_view a, std::u16string_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Folding down rather than up decides where the signs between 'Z' and 'a' sort: '_' (0x5F)
        // comes before 'A', compared here as 0x61.
        WCHAR x = to_lower(a[i]);
        WCHAR y = to_lower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equal_nocase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && wcompare_nocase(a, b) == 0;
}

std::string to_host_utf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A pair is joined and its low half skipped: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // U+1F600. A half without its partner falls to the next branch.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

size_t decode_utf8(std::string_view s, size_t pos, char32_t& cp, bool allow_surrogates)
{
    if (pos >= s.size())
        return 0;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(pos);
    size_t len = 0;
    char32_t v = 0, least = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC0 && b <= 0xDF) {
        len = 2, v = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, v = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, v = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (s.size() - pos < len)
        return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(pos + k) & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (byte(pos + k) & 0x3F);
    }
    // least catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    // F4 90 80 80 gives 0x110000 and is too large. cp is written only on success.
    if (v < least || v > 0x10FFFF || (!allow_surrogates && v >= 0xD800 && v <= 0xDFFF))
        return 0;
    cp = v;
    return len;
}

std::u16string from_host_utf8(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = 0xFFFD;
        size_t len = decode_utf8(s, i, cp);
        if (len == 0) {
            cp = 0xFFFD;
            // Stepping on by a single byte keeps a good character after a bad lead: C3 41 becomes
            // U+FFFD and 'A'.
            len = 1;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += len;
    }
    return out;
}

}
