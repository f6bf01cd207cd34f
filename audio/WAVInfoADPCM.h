// The fmt extension and "fact" chunk of an MS ADPCM WAV file.
#pragma once

#include "audio/WAVInfo.h"

#include <utility>
#include <vector>

namespace audio {

class WAVInfoADPCM : public WAVInfo {
public:
    bool read_format_extra(os::File& file) override;
    bool write_format_extra(os::File& file) override;

    std::uint16_t samples_per_block { 1 };
    std::vector<std::pair<int, int>> coefficients;
    int coefficient_count { 0 };
    int fact_samples { 0 };
};

}
