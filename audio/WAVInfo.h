// The "fmt " chunk of a WAV file and the bookkeeping of its chunks.
#pragma once

#include <cstdint>

namespace os {
class File;
}

namespace audio {

class WAVInfo {
public:
    virtual ~WAVInfo() = default;
    // Reads and checks the format's own part of the header, after the 16 standard
    // bytes of the fmt chunk.
    virtual bool read_format_extra(os::File& file) { return true; }
    virtual bool write_format_extra(os::File& file) { return true; }

    int channels { 0 };
    int bits { 0 };
    int rate { 0 };
    std::uint16_t format_tag { 0 };
    int avg_bytes_per_sec { 0 };
    std::uint16_t block_align { 0 };
    int riff_size { 0 };
    int fmt_size { 0 };
    int data_size { 0 };
    int data_offset { 0 };
    // Where the next chunk search starts: the end of the chunk read last.
    std::int64_t next_chunk { 0 };
};

// Rates the readers accept; outside them, buffer sizes and divisions go wrong.
inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 384000;

// Reads "RIFF", "WAVE" and the standard fmt fields from the start of the file.
bool parse_wav_header(os::File& file, WAVInfo& info);
// Looks for the chunk `id` from info.next_chunk on; on success the file is at its
// contents, size holds its size and info.next_chunk is past it.
bool find_wav_chunk(os::File& file, WAVInfo& info, const char* id, int& size);
// The "fact" chunk's sample count, searched from info.next_chunk on.
bool read_fact_chunk(os::File& file, WAVInfo& info, int& samples);
// The whole header: the standard fields, the format's part, then the data chunk,
// whose size is cut to what the file holds. The file is left at the first data byte.
bool read_wav_header(os::File& file, WAVInfo& info);

// Little-endian fields; false on a short read.
bool read_u16(os::File& file, std::uint16_t& value);
bool read_u32(os::File& file, std::uint32_t& value);
bool write_u16(os::File& file, std::uint16_t value);
bool write_u32(os::File& file, std::uint32_t value);

}
