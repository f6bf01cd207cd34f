#include "audio/Mp3Glue.h"

#include "platform/core/bytes.h"

#include <mad.h>

#include <algorithm>
#include <atomic>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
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
    } else if constexpr (Bits == 16) {
        platform::store_le16(p, static_cast<std::uint16_t>(value));
    } else if constexpr (Bits == 24) {
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        p[2] = static_cast<std::uint8_t>(value >> 16);
    } else {
        platform::store_le32(p, value << 8);
    }
}

#if defined(__SSE2__)
// The unclipped rounding below, four samples of one channel at a time: the
// running sum inside the four by two shifted adds.
template<int S>
class FourAtATime {
public:
    explicit FourAtATime(std::uint32_t sum) : m_carried(_mm_set1_epi32(static_cast<int>(sum))) { }

    __m128i next(const mad_fixed_t* x)
    {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
        __m128i prefix = _mm_add_epi32(samples, _mm_slli_si128(samples, 4));
        prefix = _mm_add_epi32(prefix, _mm_slli_si128(prefix, 8));
        // The sum of the samples before each one, with all before these four.
        const __m128i before = _mm_sub_epi32(_mm_add_epi32(m_carried, prefix), samples);
        m_carried = _mm_add_epi32(m_carried, _mm_shuffle_epi32(prefix, 0xFF));
        return _mm_srai_epi32(_mm_add_epi32(samples, _mm_and_si128(before, _mm_set1_epi32((1 << S) - 1))), S);
    }
    std::uint32_t sum() const { return static_cast<std::uint32_t>(_mm_cvtsi128_si32(m_carried)); }

private:
    __m128i m_carried;
};

// Interleaved 16-bit frames of one or two unclipped channels, eight frames at
// a time; returns how many it did, the channels' running sums after them.
template<int S>
int unclipped16(const mad_fixed_t* const* in, int channels, int count, std::uint8_t* out, std::uint32_t* sums)
{
    FourAtATime<S> left(sums[0]), right(channels == 2 ? sums[1] : 0);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* to = reinterpret_cast<__m128i*>(out + 2 * channels * static_cast<size_t>(i));
        if (channels == 1) {
            const __m128i first = left.next(in[0] + i);
            _mm_storeu_si128(to, _mm_packs_epi32(first, left.next(in[0] + i + 4)));
        } else {
            for (int half = 0; half < 8; half += 4) {
                const __m128i l = left.next(in[0] + i + half);
                const __m128i r = right.next(in[1] + i + half);
                _mm_storeu_si128(to++, _mm_unpacklo_epi16(_mm_packs_epi32(l, l), _mm_packs_epi32(r, r)));
            }
        }
    }
    sums[0] = left.sum();
    if (channels == 2)
        sums[1] = right.sum();
    return i;
}
#endif

#if defined(__x86_64__)
// The same rounding eight samples of one channel at a time, for machines with
// AVX2; it also notes any sample near the ends of the range, which makes the
// frame go the careful way after all.
class EightAtATime {
public:
    explicit EightAtATime(std::uint32_t sum) __attribute__((target("avx2")))
        : m_carried(_mm256_set1_epi32(static_cast<int>(sum)))
    {
    }

    __attribute__((target("avx2"))) __m256i next(const mad_fixed_t* x, __m256i& outside)
    {
        // (x + one) taken unsigned against its bound, as a signed compare of both moved down by 2^31.
        const __m256i shift = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(MAD_F_ONE) + 0x80000000u));
        const __m256i bound = _mm256_set1_epi32(
            static_cast<int>(static_cast<std::uint32_t>(2 * MAD_F_ONE - k_low_bits) - 0x80000000u - 1u));
        const __m256i samples = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
        outside = _mm256_or_si256(outside, _mm256_cmpgt_epi32(_mm256_add_epi32(samples, shift), bound));
        __m256i prefix = _mm256_add_epi32(samples, _mm256_slli_si256(samples, 4));
        prefix = _mm256_add_epi32(prefix, _mm256_slli_si256(prefix, 8));
        // The low half's total into every sum of the high half.
        prefix = _mm256_add_epi32(prefix, _mm256_permute2x128_si256(_mm256_shuffle_epi32(prefix, 0xFF), prefix, 0x08));
        const __m256i before = _mm256_sub_epi32(_mm256_add_epi32(m_carried, prefix), samples);
        m_carried = _mm256_add_epi32(m_carried, _mm256_permutevar8x32_epi32(prefix, _mm256_set1_epi32(7)));
        return _mm256_srai_epi32(_mm256_add_epi32(samples, _mm256_and_si256(before, _mm256_set1_epi32(k_low_bits))),
                                 k_shift);
    }
    __attribute__((target("avx2"))) std::uint32_t sum() const
    {
        return static_cast<std::uint32_t>(_mm256_cvtsi256_si32(m_carried));
    }

private:
    static constexpr int k_shift = 13;
    static constexpr mad_fixed_t k_low_bits = (1 << k_shift) - 1;
    __m256i m_carried;
};

// Interleaved 16-bit frames of one or two channels, sixteen (mono) or eight
// (stereo) at a time, as unclipped16 makes them; returns how many it did, or
// -1 when a sample it met comes near the ends of the range.
__attribute__((target("avx2"))) int unclipped16_avx2(const mad_fixed_t* const* in, int channels, int count,
                                                     std::uint8_t* out, std::uint32_t* sums)
{
    EightAtATime left(sums[0]), right(channels == 2 ? sums[1] : 0);
    __m256i outside = _mm256_setzero_si256();
    int i = 0;
    if (channels == 1) {
        for (; i + 16 <= count; i += 16) {
            const __m256i first = left.next(in[0] + i, outside);
            const __m256i second = left.next(in[0] + i + 8, outside);
            // The pack works in halves: put its quarters back in order.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * static_cast<size_t>(i)),
                                _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), 0xD8));
        }
    } else {
        // Each half of the pack holds four left then four right samples: interleave them.
        const __m256i pairs = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3,
                                               10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
        for (; i + 8 <= count; i += 8) {
            const __m256i l = left.next(in[0] + i, outside);
            const __m256i r = right.next(in[1] + i, outside);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * static_cast<size_t>(i)),
                                _mm256_shuffle_epi8(_mm256_packs_epi32(l, r), pairs));
        }
    }
    if (!_mm256_testz_si256(outside, outside))
        return -1;
    sums[0] = left.sum();
    if (channels == 2)
        sums[1] = right.sum();
    return i;
}

std::atomic<bool> avx2_allowed { true };

bool has_avx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && avx2_allowed.load(std::memory_order_relaxed);
}
#endif

// Quantises one channel to Bits, carrying each sample's rounding error into the
// next. What clipping takes away is not carried: it would push the following
// samples into clipping too. The sum of a sample and the error cannot overflow:
// the error is below 2^s, and a sample at the top of the range clips whatever
// is added, so it is capped first (a damaged frame can synthesise samples at
// the very top of the fixed-point range).
// Whether no sample comes near the ends of the range, so that nothing clips
// whatever error is carried in.
template<int Bits>
bool unclipped(const mad_fixed_t* in, int count)
{
    constexpr mad_fixed_t low_bits = (static_cast<mad_fixed_t>(1) << (29 - std::min(Bits, 24))) - 1;
    std::uint32_t outside = 0;
    for (int i = 0; i < count; ++i)
        outside |= static_cast<std::uint32_t>(in[i]) + static_cast<std::uint32_t>(MAD_F_ONE)
            >= static_cast<std::uint32_t>(2 * MAD_F_ONE - low_bits);
    return outside == 0;
}

// Quantises samples [from, count) of one channel to Bits, carrying each
// sample's rounding error into the next. What clipping takes away is not
// carried: it would push the following samples into clipping too. The sum of
// a sample and the error cannot overflow: the error is below 2^s, and a sample
// at the top of the range clips whatever is added, so it is capped first (a
// damaged frame can synthesise samples at the very top of the fixed-point range).
// Where nothing clips, the error carried into sample i is the sum of the
// samples before it cut to its low bits: sum is that running sum.
template<int Bits>
void convert_channel(const mad_fixed_t* in, int from, int count, std::uint8_t* out, int stride, bool unclipped,
                     std::uint32_t sum)
{
    constexpr int b = std::min(Bits, 24);
    constexpr int s = 29 - b;
    constexpr mad_fixed_t low_bits = (static_cast<mad_fixed_t>(1) << s) - 1;
    if (unclipped) {
        for (int i = from; i < count; ++i) {
            const mad_fixed_t v = in[i] + static_cast<mad_fixed_t>(sum & low_bits);
            sum += static_cast<std::uint32_t>(in[i]);
            store<Bits>(out + static_cast<size_t>(i) * stride, static_cast<std::uint32_t>(v >> s));
        }
        return;
    }
    mad_fixed_t error = 0;
    for (int i = from; i < count; ++i) {
        const mad_fixed_t v = std::clamp(std::min(in[i], MAD_F_ONE - 1) + error, -MAD_F_ONE, MAD_F_ONE - 1);
        error = v & low_bits;
        store<Bits>(out + static_cast<size_t>(i) * stride, static_cast<std::uint32_t>(v >> s));
    }
}

// Every channel of a frame, interleaved.
template<int Bits>
void convert_frame(const mad_pcm& pcm, std::uint8_t* out)
{
    const int channels = pcm.channels;
    const int count = pcm.length;
#if defined(__x86_64__)
    // Most frames clip nowhere: checked while they are converted, and done
    // again the careful way below when they do.
    if constexpr (Bits == 16) {
        if (has_avx2()) {
            const mad_fixed_t* in[2] = { pcm.samples[0], pcm.samples[1] };
            std::uint32_t sums[2] = { 0, 0 };
            const int from = unclipped16_avx2(in, channels, count, out, sums);
            bool rest_clean = from >= 0;
            for (int c = 0; c < channels && rest_clean; ++c)
                rest_clean = unclipped<Bits>(pcm.samples[c] + from, count - from);
            if (rest_clean) {
                for (int c = 0; c < channels; ++c)
                    convert_channel<Bits>(pcm.samples[c], from, count, out + c * 2, 2 * channels, true, sums[c]);
                return;
            }
        }
    }
#endif
    bool clean[2] = { false, false };
    for (int c = 0; c < channels; ++c)
        clean[c] = unclipped<Bits>(pcm.samples[c], count);
    std::uint32_t sums[2] = { 0, 0 };
    int from = 0;
#if defined(__SSE2__)
    if constexpr (Bits == 16) {
        if (clean[0] && (channels == 1 || clean[1])) {
            const mad_fixed_t* in[2] = { pcm.samples[0], pcm.samples[1] };
            from = unclipped16<13>(in, channels, count, out, sums);
        }
    }
#endif
    const int stride = Bits / 8 * channels;
    for (int c = 0; c < channels; ++c)
        convert_channel<Bits>(pcm.samples[c], from, count, out + c * (Bits / 8), stride, clean[c], sums[c]);
}

void convert_frame(const mad_pcm& pcm, int bits, std::uint8_t* out)
{
    switch (bits) {
    case 8:
        return convert_frame<8>(pcm, out);
    case 16:
        return convert_frame<16>(pcm, out);
    case 24:
        return convert_frame<24>(pcm, out);
    default:
        return convert_frame<32>(pcm, out);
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

void mp3_decoder_allow_avx2(bool allowed)
{
#if defined(__x86_64__)
    avx2_allowed.store(allowed, std::memory_order_relaxed);
#else
    (void)allowed;
#endif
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
    convert_frame(pcm, bits, output);
    *written = pcm.length * frame_bytes;
    *consumed = static_cast<int>(state->stream.next_frame - input);
    return 0;
}

}
