// The fmt chunk of a PCM WAV file.
#pragma once

#include "audio/WAVInfo.h"

namespace audio {

class WAVInfoPCM : public WAVInfo {
public:
    // Format tag 1 with 8, 16, 24 or 32 bits and the block align they make.
    bool read_format_extra(os::File& file) override;
};

}
