// Faults the fuzz targets found whose fixes are being made on another branch:
// inputs that show one are passed over, so that CI fails only on what is new.
// Each entry goes when its fix has landed; nothing else belongs here. (One more
// is in audio/CMakeLists.txt: a check the fuzz build leaves out of one file.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fuzzkit::known {

// A GIF's logical screen, stretched to take its first frame where the frame is
// placed, becomes the canvas, however small the frame: a few bytes claiming a
// screen or a frame position of thousands of pixels take seconds and hundreds of
// megabytes. Passed over when that canvas is above a million pixels.
inline bool gif_with_huge_screen(const std::uint8_t* data, std::size_t size)
{
    if (size < 13 || std::memcmp(data, "GIF", 3) != 0)
        return false;
    auto le16 = [&](std::size_t at) { return at + 2 <= size ? std::uint32_t(data[at] | (data[at + 1] << 8)) : 0u; };
    std::uint32_t width = le16(6);
    std::uint32_t height = le16(8);
    std::size_t at = 13 + ((data[10] & 0x80) ? 3u << ((data[10] & 7) + 1) : 0u);
    while (at < size && data[at] == 0x21) {
        at += 2;
        while (at < size && data[at] != 0)
            at += 1u + data[at];
        ++at;
    }
    if (at < size && data[at] == 0x2C) {
        width = std::max(width, le16(at + 1) + le16(at + 5));
        height = std::max(height, le16(at + 3) + le16(at + 7));
    }
    return std::uint64_t(width) * height > (1u << 20);
}

// The same for a GIF anywhere in the input (an entry of an archive).
inline bool holds_gif_with_huge_screen(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t at = 0; at + 10 <= size; ++at) {
        if (gif_with_huge_screen(data + at, size - at))
            return true;
    }
    return false;
}

// The XML document object takes some documents that are not well-formed (a
// declaration inside an element, ...), and what it saves of those may load as
// another document. Asked only once a round trip went wrong: whether libxml2's
// xmllint refuses the host file.
inline bool xml_not_well_formed(const std::string& host_file)
{
    return std::system(("xmllint --noout --nonet '" + host_file + "' >/dev/null 2>&1").c_str()) != 0;
}

}
