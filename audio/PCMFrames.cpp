/*
 * Both functions count in sample frames, not bytes. An empty block stands for no more data,
 * whether a producer returns it or take_frames does.
 */
#include "audio/PCMFrames.h"

#include <algorithm>
#include <cstdint>

namespace audio {

bool push_frames(Provider<PCMData>& producer, int frames, int per_block)
{
    while (frames > 0) {
        PCMData block = producer.get_data(std::min(frames, per_block));
        if (block.data.size() == 0)
            return false;
        producer.push(block);
        frames -= block.get_samples();
    }
    return true;
}

PCMData take_frames(PCMData& pending, int count)
{
    const std::int64_t frame = static_cast<std::int64_t>(pending.channels) * ((pending.bits + 7) / 8);
    // With 16-bit stereo a frame is 4 bytes, so 100 frames of a 1000-byte pending give n = 400 and
    // leave 600.
    const int n = static_cast<int>(std::clamp<std::int64_t>(frame * std::max(count, 0), 0, pending.data.size()));
    if (n == 0)
        return {};
    PCMData result = pending;
    result.data = liba::SharedBuffer(pending.data, 0, n);
    pending.data = liba::SharedBuffer(pending.data, n, pending.data.size() - n);
    return result;
}

}
