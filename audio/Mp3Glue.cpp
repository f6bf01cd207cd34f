#include "audio/Mp3Glue.h"

#include <mad.h>

#include <algorithm>
#include <bit>
#include <cstring>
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

// One sample's value stored little-endian, whatever the machine.
template<int Bits>
void store(std::uint8_t* p, std::uint32_t value)
{
    if constexpr (Bits == 8) {
        p[0] = static_cast<std::uint8_t>(value + 128);
    } else if constexpr (Bits == 16 && std::endian::native == std::endian::little) {
        const auto sample = static_cast<std::uint16_t>(value);
        std::memcpy(p, &sample, 2);
    } else if constexpr (Bits == 16) {
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
    } else if constexpr (Bits == 24) {
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        p[2] = static_cast<std::uint8_t>(value >> 16);
    } else {
        const std::uint32_t wide = value << 8;
        p[0] = static_cast<std::uint8_t>(wide);
        p[1] = static_cast<std::uint8_t>(wide >> 8);
        p[2] = static_cast<std::uint8_t>(wide >> 16);
        p[3] = static_cast<std::uint8_t>(wide >> 24);
    }
}

// Quantises one channel to Bits, carrying each sample's rounding error into the
// next. What clipping takes away is not carried: it would push the following
// samples into clipping too. The sum of a sample and the error cannot overflow:
// the error is below 2^s, and a sample at the top of the range clips whatever
// is added, so it is capped first (a damaged frame can synthesise samples at
// the very top of the fixed-point range).
template<int Bits>
void convert_channel(const mad_fixed_t* in, int count, std::uint8_t* out, int stride)
{
    constexpr int b = std::min(Bits, 24);
    constexpr int s = 29 - b;
    constexpr mad_fixed_t low_bits = (static_cast<mad_fixed_t>(1) << s) - 1;
    std::uint32_t outside = 0;
    for (int i = 0; i < count; ++i)
        outside |= static_cast<std::uint32_t>(in[i]) + static_cast<std::uint32_t>(MAD_F_ONE)
            >= static_cast<std::uint32_t>(2 * MAD_F_ONE - low_bits);
    if (outside) {
        mad_fixed_t error = 0;
        for (int i = 0; i < count; ++i) {
            const mad_fixed_t v = std::clamp(std::min(in[i], MAD_F_ONE - 1) + error, -MAD_F_ONE, MAD_F_ONE - 1);
            error = v & low_bits;
            store<Bits>(out + static_cast<size_t>(i) * stride, static_cast<std::uint32_t>(v >> s));
        }
        return;
    }
    // No sample comes near the ends of the range, so nothing clips, and the
    // error carried into sample i is the sum of the samples before it cut to
    // its low bits: the running sum is all that one sample passes to the next.
    std::uint32_t sum = 0;
    for (int i = 0; i < count; ++i) {
        const mad_fixed_t v = in[i] + static_cast<mad_fixed_t>(sum & low_bits);
        sum += static_cast<std::uint32_t>(in[i]);
        store<Bits>(out + static_cast<size_t>(i) * stride, static_cast<std::uint32_t>(v >> s));
    }
}

void convert_channel(const mad_fixed_t* in, int count, int bits, std::uint8_t* out, int stride)
{
    switch (bits) {
    case 8:
        return convert_channel<8>(in, count, out, stride);
    case 16:
        return convert_channel<16>(in, count, out, stride);
    case 24:
        return convert_channel<24>(in, count, out, stride);
    default:
        return convert_channel<32>(in, count, out, stride);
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
