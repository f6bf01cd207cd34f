// MPEG audio bytes: one frame from the file reader (the frame and what follows
// it), or the encoder's output.
#pragma once

#include "base/SharedBuffer.h"

namespace audio {

struct MP3Data {
    liba::SharedBuffer data;
    int length { 0 }; // meaningful bytes at the start of data
    int seek_serial { 0 }; // the reader's seek count when it read the block
};

}
