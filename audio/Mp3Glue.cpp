#include "audio/Mp3Glue.h"

#include <mad.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace audio {

struct Mp3DecoderState {
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
};

namespace {

void init(Mp3DecoderState* state)
{
    mad_stream_init(&state->stream);
    mad_frame_init(&state->frame);
    mad_synth_init(&state->synth);
}

void finish(Mp3DecoderState* state)
{
    mad_synth_finish(&state->synth);
    mad_frame_finish(&state->frame);
    mad_stream_finish(&state->stream);
}

// Quantises one channel to `bits`, carrying each sample's rounding error into the
// next. What clipping takes away is not carried: it would push the following
// samples into clipping too. The sum is formed in 64 bits: a damaged frame can
// synthesise samples at the very top of the fixed-point range.
void convert_channel(const mad_fixed_t* in, int count, int bits, std::uint8_t* out, int stride)
{
    const int b = std::min(bits, 24);
    const int s = 29 - b;
    const int bytes = bits / 8;
    mad_fixed_t error = 0;
    for (int i = 0; i < count; ++i) {
        const std::int64_t sum = std::int64_t { in[i] } + error;
        const auto v = static_cast<mad_fixed_t>(std::clamp<std::int64_t>(sum, -MAD_F_ONE, MAD_F_ONE - 1));
        mad_fixed_t q = v & ~((static_cast<mad_fixed_t>(1) << s) - 1);
        error = v - q;
        std::int32_t value = q >> s;
        std::uint8_t* p = out + static_cast<size_t>(i) * stride;
        switch (bits) {
        case 8:
            p[0] = static_cast<std::uint8_t>(value + 128);
            break;
        case 32:
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 8);
            [[fallthrough]];
        default:
            for (int k = 0; k < bytes; ++k)
                p[k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * k));
            break;
        }
    }
}

}

Mp3DecoderState* mp3_decoder_create()
{
    auto* state = new (std::nothrow) Mp3DecoderState {};
    if (state)
        init(state);
    return state;
}

void mp3_decoder_destroy(Mp3DecoderState* state)
{
    if (!state)
        return;
    finish(state);
    delete state;
}

void mp3_decoder_reset(Mp3DecoderState* state)
{
    finish(state);
    *state = Mp3DecoderState {};
    init(state);
}

int mp3_decoder_decode(Mp3DecoderState* state, const std::uint8_t* input, int input_length, std::uint8_t* output,
                       int output_capacity, int* consumed, int* written, int bits, bool half_rate)
{
    *written = 0;
    *consumed = 0;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return -2;
    mad_stream_buffer(&state->stream, input, static_cast<unsigned long>(input_length));
    if (mad_frame_decode(&state->frame, &state->stream) != 0) {
        if (state->stream.error == MAD_ERROR_BUFLEN)
            return 1;
        return MAD_RECOVERABLE(state->stream.error) ? -1 : -2;
    }
    if (half_rate)
        state->frame.options |= MAD_OPTION_HALFSAMPLERATE;
    else
        state->frame.options &= ~MAD_OPTION_HALFSAMPLERATE;
    mad_synth_frame(&state->synth, &state->frame);
    const mad_pcm& pcm = state->synth.pcm;
    const int channels = pcm.channels;
    const int frame_bytes = bits / 8 * channels;
    if (output_capacity < pcm.length * frame_bytes)
        return 2;
    for (int c = 0; c < channels; ++c)
        convert_channel(pcm.samples[c], pcm.length, bits, output + c * (bits / 8), frame_bytes);
    *written = pcm.length * frame_bytes;
    *consumed = static_cast<int>(state->stream.next_frame - input);
    return 0;
}

}
