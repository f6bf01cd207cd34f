// The size a picture file claims, read from its header as its decoder reads
// it, by rules of the fuzz targets' own: BMP (the information header), GIF
// (the first frame), PNG (the first header chunk), JPEG (the frame header, reached
// segment by segment). A decoded picture must have that size.
//
// Large pictures are valid, but under coverage instrumentation their every
// pixel costs, so that a few bytes of run-length or JPEG data claiming ten
// thousand rows take a minute: the picture targets whose loader has its own
// fixed limits pass them over (claims_more_than).
#pragma once

#include "platform/core/bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace fuzzkit {

struct PictureSide {
    std::uint32_t width;
    std::uint32_t height;
};

inline std::optional<PictureSide> claimed_size(const std::uint8_t* d, std::size_t size)
{
    auto le16 = [&](std::size_t at) { return at + 2 <= size ? std::uint32_t { platform::load_le16(d + at) } : 0u; };
    auto be16 = [&](std::size_t at) { return at + 2 <= size ? std::uint32_t { platform::load_be16(d + at) } : 0u; };
    auto be32 = [&](std::size_t at) { return at + 4 <= size ? platform::load_be32(d + at) : 0u; };
    auto le32 = [&](std::size_t at) { return at + 4 <= size ? platform::load_le32(d + at) : 0u; };
    if (size >= 26 && d[0] == 'B' && d[1] == 'M') {
        auto height = static_cast<std::int32_t>(le32(22));
        return PictureSide { le32(18), static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(height))) };
    }
    if (size >= 13 && std::memcmp(d, "GIF", 3) == 0) {
        std::size_t at = 13 + ((d[10] & 0x80) ? 3u << ((d[10] & 7) + 1) : 0u);
        while (at < size && d[at] == 0x21) {
            at += 2;
            while (at < size && d[at] != 0)
                at += 1u + d[at];
            ++at;
        }
        if (at + 9 <= size && d[at] == 0x2C)
            return PictureSide { le16(at + 5), le16(at + 7) };
        return std::nullopt;
    }
    if (size >= 8 && std::memcmp(d, "\x89PNG", 4) == 0) {
        // The header chunk, after any the decoder passes over (ancillary ones of a wrong checksum).
        for (std::size_t at = 8; at + 16 <= size; at += 12 + static_cast<std::size_t>(be32(at))) {
            if (std::memcmp(d + at + 4, "IHDR", 4) == 0)
                return at + 16 <= size ? std::optional(PictureSide { be32(at + 8), be32(at + 12) }) : std::nullopt;
            if (be32(at) > size)
                break;
        }
        return std::nullopt;
    }
    if (size >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        for (std::size_t at = 2; at + 4 <= size;) {
            if (d[at] != 0xFF)
                return std::nullopt;
            const std::uint8_t m = d[at + 1];
            if (m == 0xFF) {
                ++at;
                continue;
            }
            if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)
                return at + 9 <= size ? std::optional(PictureSide { be16(at + 7), be16(at + 5) }) : std::nullopt;
            if ((m >= 0xD0 && m <= 0xD8) || m == 0x01) {
                at += 2;
                continue;
            }
            if (m == 0xD9 || m == 0xDA)
                return std::nullopt;
            at += 2 + be16(at + 2);
        }
    }
    return std::nullopt;
}

inline bool claims_more_than(const std::uint8_t* d, std::size_t size, std::uint32_t side)
{
    if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8) {
        // Every frame header counts: a broken stream may reach any of them.
        auto be16 = [&](std::size_t at) { return std::uint32_t { platform::load_be16(d + at) }; };
        for (std::size_t at = 2; at + 9 <= size; ++at) {
            const std::uint8_t m = d[at + 1];
            if (d[at] == 0xFF && m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC
                && (be16(at + 5) > side || be16(at + 7) > side))
                return true;
        }
        return false;
    }
    std::optional<PictureSide> s = claimed_size(d, size);
    return s && (s->width > side || s->height > side);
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
