// The header of an MPEG audio frame (layers I to III; MPEG-1, MPEG-2, MPEG-2.5).
#pragma once

#include <cstdint>

namespace audio {

struct MPEGFrameHeader {
    int version { 0 }; // 1 = MPEG-1, 2 = MPEG-2, 3 = MPEG-2.5
    int layer { 0 };
    int channels { 0 };
    int rate { 0 };
    int kbps { 0 };
    int frame_length { 0 }; // bytes, header and padding included
    int samples_per_frame { 0 };

    // Same stream: version, layer, rate, frame size in samples and channels agree.
    bool same_stream(const MPEGFrameHeader& other) const
    {
        return version == other.version && layer == other.layer && rate == other.rate
            && samples_per_frame == other.samples_per_frame && channels == other.channels;
    }
};

// Reads the four bytes at `bytes`; false when they are no frame header (free
// format included).
bool parse_mpeg_header(const std::uint8_t* bytes, MPEGFrameHeader& out);

}
