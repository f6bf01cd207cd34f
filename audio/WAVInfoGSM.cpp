/*
 * Reads and checks the two-byte fmt extension and the fact chunk of a GSM file, and writes both
 * back from the members.
 */
#include "audio/WAVInfoGSM.h"

#include "base/File.h"

namespace audio {

bool WAVInfoGSM::read_format_extra(os::File& file)
{
    std::uint16_t extension = 0;
    // 20 is the 16 standard bytes plus two 2-byte fields.
    if (fmt_size < 20 || !read_u16(file, extension) || !read_u16(file, samples_per_block))
        return false;
    if (!read_fact_chunk(file, *this, fact_samples))
        return false;
    return format_tag == 49 && channels == 1 && rate == 8000 && samples_per_block == 320 && block_align == 65;
}

bool WAVInfoGSM::write_format_extra(os::File& file)
{
    return write_u16(file, 2) && write_u16(file, samples_per_block) && file.write("fact", 4) == 4 && write_u32(file, 4)
        && write_u32(file, static_cast<std::uint32_t>(fact_samples));
}

}
