// Whether a picture file claims a side longer than a limit, read from its header
// as its decoder reads it. Large pictures are valid, but under coverage
// instrumentation their every pixel costs, so that a few bytes of run-length or
// JPEG data claiming ten thousand rows take a minute: the picture targets whose
// loader has its own fixed limits pass them over. BMP (the information header),
// GIF (the first frame), PNG (the header chunk), JPEG (every frame header).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fuzzkit {

inline bool claims_more_than(const std::uint8_t* d, std::size_t size, std::uint32_t side)
{
    auto le16 = [&](std::size_t at) { return at + 2 <= size ? std::uint32_t(d[at] | (d[at + 1] << 8)) : 0u; };
    auto be16 = [&](std::size_t at) { return at + 2 <= size ? std::uint32_t((d[at] << 8) | d[at + 1]) : 0u; };
    auto be32 = [&](std::size_t at) { return at + 4 <= size ? (be16(at) << 16) | be16(at + 2) : 0u; };
    auto le32 = [&](std::size_t at) { return le16(at) | (le16(at + 2) << 16); };
    if (size >= 26 && d[0] == 'B' && d[1] == 'M') {
        auto height = static_cast<std::int32_t>(le32(22));
        return le32(18) > side || static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(height))) > side;
    }
    if (size >= 13 && std::memcmp(d, "GIF", 3) == 0) {
        std::size_t at = 13 + ((d[10] & 0x80) ? 3u << ((d[10] & 7) + 1) : 0u);
        while (at < size && d[at] == 0x21) {
            at += 2;
            while (at < size && d[at] != 0)
                at += 1u + d[at];
            ++at;
        }
        return at < size && d[at] == 0x2C && (le16(at + 5) > side || le16(at + 7) > side);
    }
    if (size >= 24 && std::memcmp(d, "\x89PNG", 4) == 0)
        return be32(16) > side || be32(20) > side;
    if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8) {
        for (std::size_t at = 2; at + 9 <= size; ++at) {
            const std::uint8_t m = d[at + 1];
            if (d[at] == 0xFF && m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC
                && (be16(at + 5) > side || be16(at + 7) > side))
                return true;
        }
    }
    return false;
}

// The same for a BMP or GIF anywhere in the input (an entry of an archive).
inline bool holds_picture_claiming_more_than(const std::uint8_t* d, std::size_t size, std::uint32_t side)
{
    for (std::size_t at = 0; at + 3 <= size; ++at) {
        if (((d[at] == 'B' && d[at + 1] == 'M') || std::memcmp(d + at, "GIF", 3) == 0)
            && claims_more_than(d + at, size - at, side))
            return true;
    }
    return false;
}

}
