/*
 * Reads the RIFF header of a WAV file and walks its chunks. read_wav_header parses the fixed
 * fields, checks them, lets the info read its format's extra data, and then looks for the samples.
 * The walk goes forward from info.next_chunk, so chunks must be asked for in file order.
 */
#include "audio/WAVInfo.h"

#include "base/File.h"
#include "platform/core/bytes.h"

#include <algorithm>
#include <cstring>

namespace audio {

bool read_u16(os::File& file, std::uint16_t& value)
{
    std::uint8_t b[2];
    if (file.read(b, 2) != 2)
        return false;
    value = platform::load_le16(b);
    return true;
}

bool read_u32(os::File& file, std::uint32_t& value)
{
    std::uint8_t b[4];
    if (file.read(b, 4) != 4)
        return false;
    value = platform::load_le32(b);
    return true;
}

bool write_u16(os::File& file, std::uint16_t value)
{
    std::uint8_t b[2];
    platform::store_le16(b, value);
    return file.write(b, 2) == 2;
}

bool write_u32(os::File& file, std::uint32_t value)
{
    std::uint8_t b[4];
    platform::store_le32(b, value);
    return file.write(b, 4) == 4;
}

namespace {

bool read_id(os::File& file, char* id)
{
    return file.read(id, 4) == 4;
}

bool expect_id(os::File& file, const char* wanted)
{
    char id[4];
    return read_id(file, id) && std::memcmp(id, wanted, 4) == 0;
}

}

bool parse_wav_header(os::File& file, WAVInfo& info)
{
    if (!file.good())
        return false;
    std::uint32_t riff_size = 0, fmt_size = 0, rate = 0, avg = 0;
    std::uint16_t tag = 0, channels = 0, align = 0, bits = 0;
    if (!expect_id(file, "RIFF") || !read_u32(file, riff_size) || !expect_id(file, "WAVE") || !expect_id(file, "fmt ")
        || !read_u32(file, fmt_size) || !read_u16(file, tag) || !read_u16(file, channels) || !read_u32(file, rate)
        || !read_u32(file, avg) || !read_u16(file, align) || !read_u16(file, bits))
        return false;
    // The 16 standard bytes must lie inside the chunk.
    if (fmt_size < 16 || fmt_size > 0x7FFFFFFFu)
        return false;
    info.riff_size = static_cast<int>(riff_size);
    info.fmt_size = static_cast<int>(fmt_size);
    info.format_tag = tag;
    info.channels = channels;
    info.rate = static_cast<int>(std::min<std::uint32_t>(rate, 0x7FFFFFFFu));
    info.avg_bytes_per_sec = static_cast<int>(std::min<std::uint32_t>(avg, 0x7FFFFFFFu));
    info.block_align = align;
    info.bits = bits;
    // The fmt body starts at byte 20, after the 12-byte RIFF header and the 8-byte chunk header.
    // Chunks are padded to even length, so sizes 17 and 18 both lead to 38.
    info.next_chunk = 20 + static_cast<std::int64_t>(fmt_size) + (fmt_size & 1);
    return true;
}

// On success the file stands at the first byte of the chunk's body, which the callers rely on, and
// next_chunk lies behind the chunk. A failed search leaves next_chunk alone, so another chunk can
// still be looked for from the same place.
bool find_wav_chunk(os::File& file, WAVInfo& info, const char* wanted, int& size)
{
    const std::int64_t file_size = file.size();
    std::int64_t at = info.next_chunk;
    while (at + 8 <= file_size) {
        char id[4];
        std::uint32_t chunk_size = 0;
        if (!file.seek(static_cast<int>(at)) || !read_id(file, id) || !read_u32(file, chunk_size))
            return false;
        // Computed in 64 bits, so a chunk size close to 2^32 cannot wrap round and send the walk
        // backwards.
        std::int64_t end = at + 8 + chunk_size + (chunk_size & 1);
        if (std::memcmp(id, wanted, 4) == 0) {
            size = static_cast<int>(std::min<std::uint32_t>(chunk_size, 0x7FFFFFFFu));
            info.next_chunk = end;
            return true;
        }
        at = end;
    }
    return false;
}

bool read_fact_chunk(os::File& file, WAVInfo& info, int& samples)
{
    int size = 0;
    std::uint32_t value = 0;
    // A fact chunk shorter than 4 bytes counts as a failure, though next_chunk has already moved
    // past it.
    if (!find_wav_chunk(file, info, "fact", size) || size < 4 || !read_u32(file, value))
        return false;
    samples = static_cast<int>(std::min<std::uint32_t>(value, 0x7FFFFFFFu));
    return true;
}

bool read_wav_header(os::File& file, WAVInfo& info)
{
    if (!file.seek(0) || !parse_wav_header(file, info))
        return false;
    // Refused before anything divides by them or sizes a buffer with them.
    if (info.channels < 1 || info.channels > 2 || info.block_align == 0 || info.rate < kMinSampleRate
        || info.rate > kMaxSampleRate)
        return false;
    if (!info.read_format_extra(file))
        return false;
    int size = 0;
    if (!find_wav_chunk(file, info, "data", size))
        return false;
    info.data_offset = file.tell();
    // A size beyond the end of the file (or a header written before the size was
    // known) ends where the file ends.
    info.data_size = static_cast<int>(std::min<std::int64_t>(size, std::max(0, file.size() - info.data_offset)));
    return true;
}

}
