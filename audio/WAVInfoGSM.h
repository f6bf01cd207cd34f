// The fmt extension and "fact" chunk of a GSM 06.10 WAV file.
#pragma once

#include "audio/WAVInfo.h"

namespace audio {

class WAVInfoGSM : public WAVInfo {
public:
    // Format 49, mono, 8000 Hz, 320 samples in blocks of 65 bytes.
    bool read_format_extra(os::File& file) override;
    bool write_format_extra(os::File& file) override;

    std::uint16_t samples_per_block { 1 };
    int fact_samples { 0 };
};

}
