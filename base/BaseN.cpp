#include "base/BaseN.h"

namespace liba {

int base_n_bits(std::string_view alphabet)
{
    int k = 0;
    while (k < 62 && (std::uint64_t(2) << k) <= alphabet.size())
        ++k;
    return alphabet.size() < 2 ? 0 : k;
}

std::string to_base_n(std::span<const std::uint8_t> bytes, std::string_view alphabet)
{
    int k = base_n_bits(alphabet);
    std::string out;
    if (k == 0)
        return out;
    size_t total_bits = bytes.size() * 8;
    out.reserve((total_bits + static_cast<size_t>(k) - 1) / static_cast<size_t>(k));
    for (size_t bit = 0; bit < total_bits;) {
        std::uint64_t value = 0;
        for (int i = 0; i < k; ++i, ++bit) {
            unsigned b = bit < total_bits ? (bytes[bit / 8] >> (7 - bit % 8)) & 1u : 0u;
            value = value << 1 | b;
        }
        out += alphabet[static_cast<size_t>(value)];
    }
    return out;
}

bool from_base_n(std::vector<std::uint8_t>& output, std::string_view text, std::string_view alphabet)
{
    int k = base_n_bits(alphabet);
    if (k == 0)
        return false;
    output.assign(static_cast<size_t>(k) * text.size() / 8, 0);
    size_t out = 0;
    unsigned byte = 0;
    int filled = 0;
    for (char c : text) {
        size_t position = alphabet.find(c);
        // A character found only beyond the usable 2^k does not fit in k bits.
        if (position == std::string_view::npos || position >= (std::uint64_t(1) << k))
            return false;
        for (int i = k - 1; i >= 0; --i) {
            byte = byte << 1 | ((position >> i) & 1u);
            if (++filled == 8) {
                output[out++] = static_cast<std::uint8_t>(byte);
                byte = 0;
                filled = 0;
            }
        }
    }
    return true;
}

}
