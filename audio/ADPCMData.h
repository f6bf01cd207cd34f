// Whole MS ADPCM blocks of a WAV file.
#pragma once

#include "base/SharedBuffer.h"

namespace audio {

struct ADPCMData {
    liba::SharedBuffer data;
    int channels { 0 };
    int bits { 0 };
    int rate { 0 };
    int block_align { 0 };
    int seek_serial { 0 }; // the reader's seek count when it read the block
};

}
