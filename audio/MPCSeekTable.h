// The check a Musepack stream's seek table passes before the library may seek by it: a
// damaged table sends the library's seek round for ever.
#pragma once

#include "base/File.h"

#include <cstdint>

namespace audio {

// True for a stream of the current format (SV8, starting the file) whose packets run whole
// from its start to its end packet, whose table offset leads to its seek table, and whose
// table gives, for every seek point, the audio packet where the file holds it, for audio
// packets enough to hold samples frames in blocks of 2^block_pwr frames. Reads the file; its
// position afterwards is undefined.
bool mpc_seek_table_is_sound(os::File& file, unsigned block_pwr, std::int64_t samples);

}
