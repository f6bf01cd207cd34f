// A block of uncompressed, interleaved, little-endian samples.
#pragma once

#include "base/SharedBuffer.h"

namespace audio {

struct PCMData {
    liba::SharedBuffer data;
    int channels { 0 };
    int bits { 0 };
    int rate { 0 };

    // Sample frames in the block; 0 for an empty block, whatever its format says.
    int get_samples() const
    {
        if (data.size() == 0)
            return 0;
        int frame = channels * ((bits + 7) / 8);
        return frame > 0 ? data.size() / frame : 0;
    }
};

}
