/*
 * Reads and writes what follows the 16 standard fmt bytes of an MS ADPCM file: the extension with
 * its coefficient pairs, then the fact chunk. Reading follows the file's order, holds the table's
 * size against fmt_size before looping over it, and checks the format fields last. Writing sends
 * the same fields back from the members.
 */
#include "audio/WAVInfoADPCM.h"

#include "audio/MSADPCM.h"
#include "base/File.h"

#include <algorithm>

namespace audio {



bool WAVInfoADPCM::read_format_extra(os::File& file)
{
    std::uint16_t extension = 0, count = 0;
    if (!read_u16(file, extension) || !read_u16(file, samples_per_block) || !read_u16(file, count))
        return false;
    coefficients.clear();
    coefficient_count = count;
    // The table must lie inside the fmt chunk.
    if (fmt_size < 22 + 4 * coefficient_count)
        return false;
    for (int i = 0; i < coefficient_count; ++i) {
        std::uint16_t first = 0, second = 0;
        if (!read_u16(file, first) || !read_u16(file, second))
            return false;
        // The file holds signed 16-bit values; without the cast 0xFF00 would become 65280 instead
        // of -256.
        coefficients.emplace_back(static_cast<std::int16_t>(first), static_cast<std::int16_t>(second));
    }
    if (!read_fact_chunk(file, *this, fact_samples))
        return false;
    if (format_tag != 2 || (channels != 1 && channels != 2) || bits != 4 || coefficient_count != 7)
        return false;
    // A block must hold its header, and the samples the header promises.
    int in_block = ms_adpcm_samples_per_block(block_align, channels);
    return in_block >= 2 && samples_per_block >= 1 && samples_per_block <= in_block;
}

bool WAVInfoADPCM::write_format_extra(os::File& file)
{
    // With 7 pairs this gives 32: two 2-byte fields plus 28 bytes of table.
    if (!write_u16(file, static_cast<std::uint16_t>((coefficient_count + 1) * 4)) || !write_u16(file, samples_per_block)
        || !write_u16(file, static_cast<std::uint16_t>(coefficient_count)))
        return false;
    for (const auto& [first, second] : coefficients)
        if (!write_u16(file, static_cast<std::uint16_t>(first)) || !write_u16(file, static_cast<std::uint16_t>(second)))
            return false;
    return file.write("fact", 4) == 4 && write_u32(file, 4) && write_u32(file, static_cast<std::uint32_t>(fact_samples));
}

}
