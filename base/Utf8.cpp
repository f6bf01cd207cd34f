/*
 * Encodes single code points by arithmetic and leaves whole strings to the platform's converter
 * and decoder. utf8_encode takes its byte count from utf8_length, while to_utf8 and from_utf8 use
 * neither. from_utf8 builds its result one decoded code point at a time.
 */
#include "base/Utf8.h"

#include "platform/core/wtext.h"

#include <string_view>

namespace liba {

int utf8_length(std::uint32_t cp)
{
    if (cp < (1u << 7))
        return 1;
    if (cp < (1u << 11))
        return 2;
    if (cp < (1u << 16))
        return 3;
    if (cp < (1u << 21))
        return 4;
    if (cp < (1u << 26))
        return 5;
    if (cp < (1u << 31))
        return 6;
    return 0;
}

int utf8_encode(std::uint32_t cp, unsigned char* out)
{
    int n = utf8_length(cp);
    if (n == 0)
        return 0;
    if (n == 1) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    static const unsigned char lead[7] = { 0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC };
    // Filled from the back, six bits a byte; what remains of cp fits the lead byte. U+20AC gives
    // AC, then 82, then E2.
    for (int i = n - 1; i > 0; --i) {
        out[i] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        cp >>= 6;
    }
    out[0] = static_cast<unsigned char>(lead[n] | cp);
    return n;
}

SharedBuffer to_utf8(const std::u16string& text)
{
    std::string bytes = platform::to_host_utf8(text);
    return SharedBuffer(static_cast<int>(bytes.size()), bytes.data());
}

std::u16string from_utf8(const void* bytes, int count)
{
    std::u16string out;
    if (!bytes || count <= 0)
        return out;
    std::string_view s(static_cast<const char*>(bytes), static_cast<size_t>(count));
    // UTF-16 takes no more units than UTF-8 takes bytes, so one reservation is enough.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = 0;
        size_t len = platform::decode_utf8(s, i, cp, true);
        if (len == 0)
            break;
        // U+1F600 leaves 0xF600 after the subtraction, which splits into D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

}
