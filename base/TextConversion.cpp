/*
 * Converts between UTF-16 and 8-bit text, and scans words and numbers out of character ranges. The
 * os functions wrap the platform's code-page calls, and the liba conversions go through them. The
 * scanners return the position where they stopped, so that calls can follow each other over one
 * text; parse_int() returns null when it finds no number. read_text() tells the encoding by the
 * first two bytes, and read_wide_text() and read_narrow_text() convert its result when it came in
 * the other form.
 */
#include "base/TextConversion.h"

#include "platform/core/bytes.h"
#include "platform/core/chartype.h"
#include "platform/core/codepage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace os {

bool is_space(char16_t c) { return platform::is_space(c); }
bool is_digit(char16_t c) { return platform::is_digit(c); }

bool ansi_to_wide(const char* bytes, int count, std::u16string& out)
{
    // The system call treats a count of 0 as an error, so empty text is settled before it.
    if (count == 0) {
        out.clear();
        return true;
    }
    // A length of -1 from length_of() ends here; passed on, it would tell the system call to look
    // for a terminating zero.
    if (count < 0 || !bytes)
        return false;
    // One unit a byte is room enough for a code page of one byte a character. The separate buffer
    // keeps out unchanged on failure.
    std::u16string buffer(static_cast<size_t>(count), u'\0');
    int n = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes, count, buffer.data(), count);
    if (n <= 0)
        return false;
    buffer.resize(static_cast<size_t>(n));
    out = std::move(buffer);
    return true;
}

bool wide_to_ansi(const char16_t* units, int count, std::string& out)
{
    if (count == 0) {
        out.clear();
        return true;
    }
    if (count < 0 || !units)
        return false;
    std::string buffer(static_cast<size_t>(count), '\0');
    int n = WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, units, count, buffer.data(), count, nullptr, nullptr);
    if (n <= 0)
        return false;
    buffer.resize(static_cast<size_t>(n));
    out = std::move(buffer);
    return true;
}

}

namespace liba {

namespace {

// -1 stands for a length beyond int, which both converters refuse.
int length_of(size_t n) { return n > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(n); }

}

bool widen(const std::string& text, std::u16string& out) { return os::ansi_to_wide(text.data(), length_of(text.size()), out); }

bool narrow(const std::u16string& text, std::string& out) { return os::wide_to_ansi(text.data(), length_of(text.size()), out); }

const char* from_range(std::string& target, const char* first, const char* last)
{
    target.assign(first, last);
    return last;
}

const char16_t* from_range(std::u16string& target, const char16_t* first, const char16_t* last)
{
    target.assign(first, last);
    return last;
}

const char* from_range(std::u16string& target, const char* first, const char* last)
{
    return os::ansi_to_wide(first, length_of(static_cast<size_t>(last - first)), target) ? last : nullptr;
}

const char16_t* from_range(std::string& target, const char16_t* first, const char16_t* last)
{
    return os::wide_to_ansi(first, length_of(static_cast<size_t>(last - first)), target) ? last : nullptr;
}

const char16_t* from_range(int& target, const char16_t* first, const char16_t* last) { return parse_int(first, last, target); }

std::string& operator<<(std::string& text, int value)
{
    // The longest value, -2147483648, needs 11 characters and the terminating zero.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    text += digits;
    return text;
}

std::u16string& operator<<(std::u16string& text, const char* value)
{
    std::u16string wide;
    if (value && os::ansi_to_wide(value, length_of(std::strlen(value)), wide))
        text += wide;
    return text;
}

const char16_t* skip_spaces(const char16_t* first, const char16_t* last)
{
    while (first != last && os::is_space(*first))
        ++first;
    return first;
}

// The word is empty when first is at a blank or at the end; a caller that loops must skip blanks
// itself to get on.
const char16_t* read_word(std::u16string& out, const char16_t* first, const char16_t* last)
{
    out.clear();
    while (first != last && !os::is_space(*first))
        out += *first++;
    return first;
}

const char16_t* parse_int(const char16_t* first, const char16_t* last, int& out)
{
    if (first == last)
        return nullptr;
    const char16_t* p = skip_spaces(first, last);
    if (p == last)
        return nullptr;
    bool negative = false;
    if (*p == u'-' || *p == u'+') {
        negative = *p == u'-';
        if (++p == last)
            return nullptr;
    }
    const char16_t* digits = p;
    // Kept just above the 32-bit range, so the sum never overflows.
    constexpr std::int64_t ceiling = static_cast<std::int64_t>(INT_MAX) + 1;
    std::int64_t value = 0;
    while (p != last && *p >= u'0' && *p <= u'9') {
        // From the ceiling of 2147483648 one more digit gives at most 21474836489, which 64 bits
        // hold easily, and min() brings it back down.
        value = std::min<std::int64_t>(value * 10 + (*p - u'0'), ceiling);
        ++p;
    }
    // A sign must be followed directly by a digit: "-" and "- 5" both end here, with out
    // unchanged.
    if (p == digits)
        return nullptr;
    if (negative)
        value = -value;
    // The ceiling is one above INT_MAX so that "-2147483648" comes out exactly, while the same
    // digits without the sign are cut to 2147483647.
    out = static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
    return p;
}

bool read_text(ResourceReader& reader, std::string& narrow_text, std::u16string& wide_text, int max_bytes)
{
    // Taken in 64 bits; a position beyond the end gives a negative rest, which becomes a count of
    // 0.
    std::int64_t rest = static_cast<std::int64_t>(reader.size()) - reader.tell();
    int count = static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(max_bytes, rest)));
    // Marked UTF-16 has an even count of at least 2. Any other count is read as 8-bit text without
    // a look at the mark, so FF FE 41 00 42 counts as 8-bit.
    if (count % 2 != 0 || count < 2) {
        std::string bytes(static_cast<size_t>(count), '\0');
        if (reader.read(bytes.data(), count) == count)
            narrow_text = std::move(bytes);
        return false;
    }
    unsigned char mark[2] = { 0, 0 };
    if (reader.read(mark, 2) < 2)
        return false;
    int body = count - 2;
    std::vector<unsigned char> bytes(static_cast<size_t>(body));
    bool complete = reader.read(bytes.data(), body) == body;
    if (mark[0] == 0xFF && mark[1] == 0xFE) {
        if (complete) {
            std::u16string text(static_cast<size_t>(body / 2), u'\0');
            // Each unit is built from its low byte and then its high byte: 41 00 gives 0x0041. The
            // body is even here, so no byte is left over.
            for (size_t i = 0; i < text.size(); ++i)
                text[i] = static_cast<char16_t>(platform::load_le16(&bytes[2 * i]));
            wide_text = std::move(text);
        }
        // The mark alone decides the answer: after a short read it is still true, with wide_text
        // as the caller passed it.
        return true;
    }
    // Without a mark the two bytes already read are text, so they go back in front of the body.
    if (complete) {
        std::string text(reinterpret_cast<const char*>(mark), 2);
        text.append(bytes.begin(), bytes.end());
        narrow_text = std::move(text);
    }
    return false;
}

std::u16string read_wide_text(ResourceReader& reader, int max_bytes)
{
    std::string narrow_text;
    std::u16string wide_text;
    // False also covers a failed read; narrow_text is then empty and the result is empty text.
    if (!read_text(reader, narrow_text, wide_text, max_bytes))
        widen(narrow_text, wide_text);
    return wide_text;
}

std::string read_narrow_text(ResourceReader& reader, int max_bytes)
{
    std::string narrow_text;
    std::u16string wide_text;
    if (read_text(reader, narrow_text, wide_text, max_bytes))
        narrow(wide_text, narrow_text);
    return narrow_text;
}

}
