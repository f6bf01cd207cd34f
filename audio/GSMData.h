// Whole 65-byte GSM 06.10 blocks of a WAV file.
#pragma once

#include "base/SharedBuffer.h"

namespace audio {

struct GSMData {
    liba::SharedBuffer data;
    int seek_serial { 0 }; // the reader's seek count when it read the block
};

}
