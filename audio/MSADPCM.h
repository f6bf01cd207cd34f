// MS ADPCM: one block of 4-bit codes to 16-bit samples, with the
// standard coefficient and adaptation tables. Plain data in, plain data out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace audio {

// Samples per channel that one block of block_align bytes holds; 0 when the
// block cannot even hold its header.
int ms_adpcm_samples_per_block(int block_align, int channels);

// Decodes a block of block_align bytes into channels x samples_per_block
// interleaved samples. False, with nothing written, when the block names a
// predictor above 6 or is shorter than the samples need.
bool decode_ms_adpcm_block(const std::uint8_t* block, size_t block_align, std::int16_t* out, int channels,
                           int samples_per_block);

}
