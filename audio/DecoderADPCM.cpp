/*
 * Turns a run of MS ADPCM blocks into one 16-bit PCM buffer, each input block filling a fixed
 * stretch of it.
 */
#include "audio/DecoderADPCM.h"

#include "audio/MSADPCM.h"

#include <cstdint>

namespace audio {

PCMData DecoderADPCM::decode(const ADPCMData& block)
{
    const int channels = block.channels;
    const int per_block = ms_adpcm_samples_per_block(block.block_align, channels);
    if (per_block == 0 || block.bits != 4)
        return {};
    // The division leaves out a cut-off last block: 2500 bytes at a block_align of 1024 give 2
    // blocks.
    const int blocks = block.data.size() / block.block_align;
    const int block_samples = channels * per_block;
    PCMData out;
    out.data = liba::SharedBuffer(blocks * block_samples * 2);
    // Zeroed first so that a refused block still takes up its playing time.
    out.data.fill(0);
    out.channels = channels;
    out.bits = 16;
    out.rate = block.rate;
    auto* samples = reinterpret_cast<std::int16_t*>(out.data.writable_data());
    for (int i = 0; i < blocks; ++i)
        decode_ms_adpcm_block(block.data.data() + static_cast<size_t>(i) * block.block_align, block.block_align,
                              samples + static_cast<size_t>(i) * block_samples, channels, per_block);
    return out;
}

}
