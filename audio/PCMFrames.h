// Moving sample frames of PCM blocks: pushing a number of them, cutting a block.
#pragma once

#include "audio/PCMData.h"
#include "audio/Provider.h"

namespace audio {

// Pushes `frames` sample frames of the producer's get_data to its consumer, at
// most per_block in one block; false when the data ran out first.
bool push_frames(Provider<PCMData>& producer, int frames, int per_block);

// The first count frames of pending as a block of their own (sharing its
// bytes); pending keeps the rest. An empty block when count or pending is 0.
PCMData take_frames(PCMData& pending, int count);

}
