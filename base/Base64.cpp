/*
 * Turns bytes into text and back in groups of three bytes, or four characters of six bits each.
 * Encoding picks characters straight from alphabet; decoding goes through reverse, a table built
 * from the same alphabet at compile time, so the two stay in step. decode_base64 first works out
 * the output size from the text length and the trailing '=' signs, then checks and unpacks group
 * by group.
 */
#include "base/Base64.h"

#include "base/Log.h"
#include "base/TextInserters.h"

#include <array>

namespace liba {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_=";
constexpr std::uint8_t fill = 64;
constexpr std::uint8_t invalid = 0xFF;

constexpr std::array<std::uint8_t, 256> make_reverse()
{
    std::array<std::uint8_t, 256> t {};
    for (auto& v : t)
        v = invalid;
    // Runs to 65 so that '=' at index 64 gets the value fill.
    for (int i = 0; i < 65; ++i)
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    t['+'] = 62;
    t['/'] = 63;
    return t;
}

constexpr std::array<std::uint8_t, 256> reverse = make_reverse();

// Looked up as an unsigned byte: text bytes from 0x80 up are invalid, not negative indices.
std::uint8_t value_of(char c) { return reverse[static_cast<unsigned char>(c)]; }

}

// Missing bytes of the last group count as zero bits and show as '='. The single byte 0x4D gives
// the indices 19 and 16, so the text is "TQ==".
std::string encode_base64(const std::uint8_t* bytes, int length)
{
    std::string out;
    if (length <= 0 || !bytes)
        return out;
    size_t n = static_cast<size_t>(length);
    out.reserve((n + 2) / 3 * 4);
    for (size_t i = 0; i < n; i += 3) {
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < n)
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < n)
            group |= bytes[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += i + 1 < n ? alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < n ? alphabet[group & 63] : '=';
    }
    return out;
}

bool decode_base64(std::vector<std::uint8_t>& output, const std::string& text)
{
    size_t length = text.size();
    os::get_log() << "BASE64 1" << "\n";
    os::get_log() << "BASE64 6 string_szie = " << static_cast<long>(length) << "\n";
    // Stays -1 for a length that is not a multiple of 4, which fails before output is touched.
    // Eight characters ending in "==" give 6 - 2 = 4 bytes.
    long size = -1;
    if (length % 4 == 0) {
        size = static_cast<long>(length / 4 * 3);
        if (length > 0 && text[length - 1] == '=')
            --size;
        if (length > 1 && text[length - 2] == '=')
            --size;
    }
    os::get_log() << "BASE64 1 size = '" << size << "'" << "\n";
    if (size < 0)
        return false;
    output.assign(static_cast<size_t>(size), 0);

    size_t out = 0;
    auto put = [&](std::uint32_t byte) {
        if (out < output.size())
            output[out++] = static_cast<std::uint8_t>(byte);
    };
    for (size_t g = 0; g < length; g += 4) {
        std::uint8_t v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = value_of(text[g + static_cast<size_t>(i)]);
            if (v[i] == invalid)
                return false;
        }
        bool last = g + 4 == length;
        if (!last && (v[0] == fill || v[1] == fill || v[2] == fill || v[3] == fill))
            return false;
        // One byte already needs two characters, so fill cannot stand in the first two places even
        // of the last group.
        if (v[0] == fill || v[1] == fill)
            return false;
        put(v[0] << 2 | v[1] >> 4);
        // For "TQ==" one byte is out by now (19 << 2 | 16 >> 4 = 77). The fourth character must be
        // fill as well, so "TQ=A" fails here.
        if (v[2] == fill)
            return v[3] == fill;
        put(v[1] << 4 | v[2] >> 2);
        if (v[3] == fill)
            return true;
        put(v[2] << 6 | v[3]);
    }
    return true;
}

}
