/*
 * Expands GSM blocks into one PCM buffer with a frame decoder kept between calls, so blocks must
 * come in stream order unless reset comes between.
 */
#include "audio/DecoderGSM.h"

#include <cstdint>

namespace audio {

PCMData DecoderGSM::decode(const GSMData& block)
{
    // A tail shorter than a block is ignored: 150 bytes give 2.
    const int blocks = block.data.size() / GSMFrameDecoder::kBlockBytes;
    PCMData out;
    out.data = liba::SharedBuffer(blocks * GSMFrameDecoder::kBlockSamples * 2);
    out.data.fill(0);
    out.channels = 1;
    out.bits = 16;
    out.rate = 8000;
    auto* samples = reinterpret_cast<std::int16_t*>(out.data.writable_data());
    for (int i = 0; i < blocks; ++i)
        frames.decode_block(block.data.data() + static_cast<size_t>(i) * GSMFrameDecoder::kBlockBytes,
                            samples + static_cast<size_t>(i) * GSMFrameDecoder::kBlockSamples);
    return out;
}

}
