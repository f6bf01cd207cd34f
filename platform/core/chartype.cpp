/*
 * Gives a UTF-16 unit its set of C1_ flags from the range tables and from the case mappings of
 * wtext.h. char_type does the work; is_space and is_digit test one flag of its answer, and
 * GetStringTypeW runs it over a whole text. The tables are constant, so no call depends on an
 * earlier one.
 */
#include "platform/core/chartype.h"

#include "platform/core/errors.h"
#include "platform/core/wtext.h"

namespace platform {

namespace {

struct Range {
    WCHAR first, last;
};

// Both ends of a range count as inside it. The tables are short, so they are searched from the
// front.
bool in(const Range* ranges, size_t n, WCHAR c)
{
    for (size_t i = 0; i < n; ++i) {
        if (c >= ranges[i].first && c <= ranges[i].last)
            return true;
    }
    return false;
}

// Takes the table's length from its type, so a range added to a table needs no count changed.
template<size_t N>
bool in(const Range (&ranges)[N], WCHAR c) { return in(ranges, N, c); }

constexpr Range k_spaces[] = { { 0x09, 0x0D }, { 0x20, 0x20 }, { 0x85, 0x85 }, { 0xA0, 0xA0 }, { 0x1680, 0x1680 },
    { 0x2000, 0x200A }, { 0x2028, 0x2029 }, { 0x202F, 0x202F }, { 0x205F, 0x205F }, { 0x3000, 0x3000 } };

constexpr Range k_blanks[] = { { 0x09, 0x09 }, { 0x20, 0x20 }, { 0xA0, 0xA0 }, { 0x1680, 0x1680 }, { 0x2000, 0x200A },
    { 0x202F, 0x202F }, { 0x205F, 0x205F }, { 0x3000, 0x3000 } };

// Decimal digits of the scripts.
constexpr Range k_digits[] = { { 0x30, 0x39 }, { 0x0660, 0x0669 }, { 0x06F0, 0x06F9 }, { 0x07C0, 0x07C9 },
    { 0x0966, 0x096F }, { 0x09E6, 0x09EF }, { 0x0A66, 0x0A6F }, { 0x0AE6, 0x0AEF }, { 0x0B66, 0x0B6F },
    { 0x0BE6, 0x0BEF }, { 0x0C66, 0x0C6F }, { 0x0CE6, 0x0CEF }, { 0x0D66, 0x0D6F }, { 0x0E50, 0x0E59 },
    { 0x0ED0, 0x0ED9 }, { 0x0F20, 0x0F29 }, { 0x1040, 0x1049 }, { 0x17E0, 0x17E9 }, { 0x1810, 0x1819 },
    { 0xFF10, 0xFF19 } };

constexpr Range k_controls[] = { { 0x00, 0x1F }, { 0x7F, 0x9F } };

constexpr Range k_punctuation[] = { { 0x21, 0x2F }, { 0x3A, 0x40 }, { 0x5B, 0x60 }, { 0x7B, 0x7E }, { 0xA1, 0xA9 },
    { 0xAB, 0xB4 }, { 0xB6, 0xB9 }, { 0xBB, 0xBF }, { 0xD7, 0xD7 }, { 0xF7, 0xF7 }, { 0x2010, 0x2027 },
    { 0x2030, 0x205E }, { 0x20A0, 0x20CF }, { 0x2100, 0x214F }, { 0x2190, 0x23FF }, { 0x2500, 0x27BF },
    { 0x3001, 0x3003 }, { 0x3008, 0x3011 }, { 0xFF01, 0xFF0F }, { 0xFF1A, 0xFF20 }, { 0xFF3B, 0xFF40 },
    { 0xFF5B, 0xFF65 } };

// Letters without case: ordinal indicators, sharp s, and whole scripts.
constexpr Range k_caseless_letters[] = { { 0xAA, 0xAA }, { 0xB5, 0xB5 }, { 0xBA, 0xBA }, { 0xDF, 0xDF },
    { 0x0138, 0x0138 }, { 0x0149, 0x0149 }, { 0x05D0, 0x05EA }, { 0x0620, 0x064A }, { 0x0904, 0x0939 },
    { 0x0E01, 0x0E30 }, { 0x3041, 0x3096 }, { 0x30A1, 0x30FA }, { 0x3400, 0x4DBF }, { 0x4E00, 0x9FFF },
    { 0xAC00, 0xD7A3 }, { 0xF900, 0xFAFF }, { 0xFF66, 0xFF9D } };

}

// The flags add up: u'A' gets defined, hex digit, upper and alpha (0x381), a tab gets defined,
// space, blank and control (0x268).
WORD char_type(WCHAR c)
{
    WORD t = 0;
    // Half of a surrogate pair is no character by itself: it has no flag, not even C1_DEFINED.
    if (c >= 0xD800 && c <= 0xDFFF)
        return 0;
    if (c == 0xFFFE || c == 0xFFFF)
        return 0;
    t |= C1_DEFINED;
    if (in(k_spaces, c))
        t |= C1_SPACE;
    if (in(k_blanks, c))
        t |= C1_BLANK;
    if (in(k_digits, c))
        t |= C1_DIGIT;
    if (in(k_controls, c))
        t |= C1_CNTRL;
    if (in(k_punctuation, c))
        t |= C1_PUNCT;
    // Only ASCII counts as hexadecimal; a full-width digit is C1_DIGIT without C1_XDIGIT.
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))
        t |= C1_XDIGIT;
    // A unit that changes when lowered is upper case, one that changes when raised is lower case;
    // the caseless table is asked only when neither mapping moves it.
    if (to_lower(c) != c)
        t |= C1_UPPER | C1_ALPHA;
    else if (to_upper(c) != c)
        t |= C1_LOWER | C1_ALPHA;
    else if (in(k_caseless_letters, c))
        t |= C1_ALPHA;
    // These three are lower case whatever the case mappings answered above.
    if (c == 0xDF || c == 0xFF || c == 0xB5)
        t = static_cast<WORD>((t & ~C1_UPPER) | C1_LOWER | C1_ALPHA);
    return t;
}

bool is_space(WCHAR c) { return (char_type(c) & C1_SPACE) != 0; }
bool is_digit(WCHAR c) { return (char_type(c) & C1_DIGIT) != 0; }

}

BOOL GetStringTypeW(DWORD info_type, LPCWSTR units, int count, WORD* types)
{
    // A count of 0 is an error, not an empty success.
    if (info_type != CT_CTYPE1 || !units || !types || count < -1 || count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t n = count == -1 ? platform::wlen(units) + 1 : static_cast<size_t>(count);
    for (size_t i = 0; i < n; ++i)
        types[i] = platform::char_type(units[i]);
    return TRUE;
}
