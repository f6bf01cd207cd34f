/*
 * Unpacks the bit fields of a four-byte MPEG audio header, refuses the values the tables cannot
 * serve, and derives the frame's length in bytes and samples.
 */
#include "audio/MPEGFrameHeader.h"

#include "platform/core/bytes.h"

namespace audio {

namespace {

// kbit/s by [MPEG-1 or not][layer - 1][index]; MPEG-2.5 uses the MPEG-2 rows.
constexpr int kBitrates[2][3][16] = {
    {
        { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0 },
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 },
        { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 },
    },
    {
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0 },
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },
    },
};
constexpr int kRates[3][3] = { { 44100, 48000, 32000 }, { 22050, 24000, 16000 }, { 11025, 12000, 8000 } };

}

bool parse_mpeg_header(const std::uint8_t* bytes, MPEGFrameHeader& out)
{
    const std::uint32_t h = platform::load_be32(bytes);
    if ((h & 0xFFE00000u) != 0xFFE00000u)
        return false;
    const int layer_bits = (h >> 17) & 3;
    const int bitrate_index = (h >> 12) & 15;
    const int rate_index = (h >> 10) & 3;
    // These checks guard the lookups below: layer bits of 0 would give layer 4, and a rate index
    // of 3 would read past a row of kRates. Bitrate indexes 0 and 15 have no usable rate in the
    // table.
    if (layer_bits == 0 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3)
        return false;

    MPEGFrameHeader f;
    f.version = (h & (1u << 20)) ? ((h & (1u << 19)) ? 1 : 2) : 3;
    f.layer = 4 - layer_bits;
    f.channels = ((h >> 6) & 3) == 3 ? 1 : 2;
    f.kbps = kBitrates[f.version == 1 ? 0 : 1][f.layer - 1][bitrate_index];
    f.rate = kRates[f.version - 1][rate_index];
    const int padding = (h >> 9) & 1;
    if (f.layer == 1) {
        f.frame_length = (12000 * f.kbps / f.rate + padding) * 4;
        f.samples_per_frame = 384;
    } else if (f.layer == 3 && f.version != 1) {
        f.frame_length = 72000 * f.kbps / f.rate + padding;
        f.samples_per_frame = 576;
    } else {
        // MPEG-1 layer III at 128 kbit/s and 44100 Hz gives 18432000 / 44100 = 417 bytes, or 418
        // with padding.
        f.frame_length = 144000 * f.kbps / f.rate + padding;
        f.samples_per_frame = 1152;
    }
    // Written only on success: a refused header leaves the caller's record as it was.
    out = f;
    return true;
}

}
