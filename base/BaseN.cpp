/*
 * Writes bytes as text over a given alphabet and reads them back, treating both as one run of
 * bits. Both directions take their group width from bits_per_character, so a text reads back
 * correctly only with the alphabet that wrote it.
 */
#include "base/BaseN.h"

#include "base/FatalError.h"

#include <cstdint>

namespace liba {

namespace {

// Finds the largest k with 2^k <= size: 64 or 65 characters give 6, 63 give 5. The bound of 62
// keeps the shift within 64 bits.
int bits_per_character(const std::string& alphabet)
{
    if (alphabet.size() < 2)
        os::fatal_error(u"to_base_n", u"Alphabet size is too small");
    int k = 1;
    while (k < 62 && (std::uint64_t(2) << k) <= alphabet.size())
        ++k;
    return k;
}

}

std::string to_base_n(const SharedBuffer& bytes, const std::string& alphabet)
{
    int k = bits_per_character(alphabet);
    std::string out;
    const std::uint8_t* in = bytes.data();
    size_t total_bits = static_cast<size_t>(bytes.size()) * 8;
    out.reserve((total_bits + static_cast<size_t>(k) - 1) / static_cast<size_t>(k));
    for (size_t bit = 0; bit < total_bits;) {
        std::uint64_t value = 0;
        for (int i = 0; i < k; ++i, ++bit) {
            // With k = 6 the byte 0xFF gives the positions 63 and 48: the second group has two
            // real bits and four zeros.
            unsigned b = bit < total_bits ? (in[bit / 8] >> (7 - bit % 8)) & 1u : 0u;
            value = value << 1 | b;
        }
        out += alphabet[static_cast<size_t>(value)];
    }
    return out;
}

bool from_base_n(SharedBuffer& output, const std::string& text, const std::string& alphabet)
{
    int k = bits_per_character(alphabet);
    // Rounds down, which drops the filling bits: two characters at k = 6 hold 12 bits and give one
    // byte.
    std::uint64_t size = static_cast<std::uint64_t>(k) * text.size() / 8;
    if (size > 0x7FFFFFFF)
        return false;
    output = SharedBuffer(static_cast<int>(size));
    output.fill(0);
    std::uint8_t* out = output.writable_data();
    unsigned byte = 0;
    int filled = 0;
    for (char c : text) {
        size_t position = alphabet.find(c);
        // A character found only beyond the usable 2^k does not fit in k bits.
        if (position == std::string::npos || position >= (std::uint64_t(1) << k))
            return false;
        for (int i = k - 1; i >= 0; --i) {
            byte = byte << 1 | ((position >> i) & 1u);
            if (++filled == 8) {
                *out++ = static_cast<std::uint8_t>(byte);
                byte = 0;
                filled = 0;
            }
        }
    }
    return true;
}

}
