// What one unit of a chain's reader positions is: a sample frame (Ogg Vorbis,
// Musepack), a whole block of frames (MS ADPCM and GSM WAV) or a byte (MP3, PCM
// WAV). Marks, the play position, the shortest piece and the conversion's chunks
// are counted in these units; this turns frames and durations into them.
#pragma once

#include "audio/PlayChain.h"

#include <cstdint>

class ReaderUnits {
public:
    enum Kind { FRAMES, BLOCKS, BYTES };

    explicit ReaderUnits(audio::PlayChain& chain);

    Kind kind() const { return m_kind; }
    // The units that hold this many sample frames, truncated (0 when the reader
    // does not tell).
    int64_t of_frames(int64_t frames) const;
    // The units of this duration, truncated.
    int of_seconds(double seconds) const;
    // The duration of this many units; 0 when the reader does not tell.
    double seconds(int64_t units) const;
    // 0 when the reader does not tell.
    double units_per_second() const;

private:
    Kind m_kind { BYTES };
    int m_rate { 0 };
    int m_bitrate { 0 };
    int m_frames_per_block { 0 };
};
