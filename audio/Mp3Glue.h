// The glue between the MP3 decoder stage and libmad: one frame of MPEG audio in,
// interleaved PCM out.
#pragma once

#include <cstdint>

namespace audio {

struct Mp3DecoderState;

// Null when it cannot be allocated.
Mp3DecoderState* mp3_decoder_create();
void mp3_decoder_destroy(Mp3DecoderState* state);
// Forgets everything earlier frames left behind (the bit reservoir, the
// filter bank's overlap), as for a stream that starts here.
void mp3_decoder_reset(Mp3DecoderState* state);

// Decodes the frame at the start of input (input_length bytes, which must be
// followed by at least 8 bytes that belong to the buffer) into output, at 8, 16,
// 24 or 32 bits per sample. 0 on success; 1 when the input ends inside the frame;
// -1 for a frame that cannot be decoded but after which decoding can go on; -2
// otherwise; 2 when output_capacity bytes are too few.
int mp3_decoder_decode(Mp3DecoderState* state, const std::uint8_t* input, int input_length, std::uint8_t* output,
                       int output_capacity, int* consumed, int* written, int bits, bool half_rate);

// Whether 16-bit frames may take the AVX2 way on a machine that has it (they
// do unless a test asks for the way that every x86-64 machine has).
void mp3_decoder_allow_avx2(bool allowed);

}
