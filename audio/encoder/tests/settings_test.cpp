// Parameter derivation, frame lengths and headers, with the examples of the encoder's own
// description as tables.
#include "audio/encoder/mp3enc_steps.h"
#include "audio/encoder/testsupport/Mp3TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <thread>

namespace audio {
namespace {

struct Derivation {
    int input_rate;
    int channels;
    int kbps;
    int output_rate;
    int version;
    int frame_samples;
    int lowpass_band;
    bool resampling;
    int header_bytes;
};

TEST(Mp3Settings, DerivesTheCodedFormat)
{
    const Derivation cases[] = {
        // The ratio 22.05 lowers 44100 Hz stereo at 64 kbit/s to 22050 Hz, MPEG-2.
        { 44100, 2, 64, 22050, 0, 576, 25, true, 21 },
        { 44100, 2, 32, 11025, 0, 576, 30, true, 21 },
        { 44100, 1, 64, 44100, 1, 1152, 20, false, 21 },
        { 8000, 1, 32, 8000, 0, 576, 31, false, 13 },
        { 23000, 2, 64, 24000, 0, 576, 23, true, 21 },
        { 48000, 2, 320, 48000, 1, 1152, 29, false, 36 },
        { 22050, 1, 64, 22050, 0, 576, 31, false, 13 },
    };
    for (const Derivation& d : cases) {
        auto s = mp3enc_create(d.input_rate, d.channels, d.kbps);
        ASSERT_TRUE(s) << d.input_rate << " " << d.kbps;
        EXPECT_EQ(s->output_rate, d.output_rate) << d.input_rate << " " << d.kbps;
        EXPECT_EQ(s->version, d.version) << d.input_rate << " " << d.kbps;
        EXPECT_EQ(mp3enc_get_framesize(*s), d.frame_samples) << d.input_rate << " " << d.kbps;
        EXPECT_EQ(s->state->lowpass_band, d.lowpass_band) << d.input_rate << " " << d.kbps;
        EXPECT_EQ(s->state->resampling, d.resampling) << d.input_rate << " " << d.kbps;
        EXPECT_EQ(s->state->header_bytes, d.header_bytes) << d.input_rate << " " << d.kbps;
        EXPECT_EQ(s->mode, d.channels == 2 ? 1 : 3);
        EXPECT_EQ(s->reservoir_off, d.kbps >= 320);
    }
    auto eight = mp3enc_create(8000, 1, 32);
    EXPECT_FLOAT_EQ(eight->compression_ratio, 4.0f);
}

TEST(Mp3Settings, LowpassOfTheExample)
{
    // 22050 Hz joint stereo at 64 kbit/s: about 8833 Hz.
    EXPECT_NEAR(mp3enc_lowpass_frequency(64000, 22050, 2.0f), 8833.0, 1.0);
    auto s = mp3enc_create(22050, 2, 64);
    EXPECT_EQ(s->lowpass_hz, 8833);
    // Above half the rate the lowpass is the rate's half.
    EXPECT_FLOAT_EQ(mp3enc_lowpass_frequency(32000, 8000, 1.0f), 4000.0f);
}

TEST(Mp3Settings, RefusesWhatCannotBeCoded)
{
    EXPECT_FALSE(mp3enc_create(44100, 2, 100)); // in no table
    EXPECT_FALSE(mp3enc_create(24000, 1, 320)); // not an MPEG-2 rate
    EXPECT_FALSE(mp3enc_create(8000, 1, 320));
    EXPECT_FALSE(mp3enc_create(44100, 3, 64));
    EXPECT_FALSE(mp3enc_create(44100, 0, 64));
    EXPECT_FALSE(mp3enc_create(0, 1, 64));
    EXPECT_FALSE(mp3enc_create(-44100, 1, 64));
    EXPECT_FALSE(mp3enc_create(44100, 1, -64));
    // 8 kbit/s at an MPEG-1 input rate is lowered to 8000 Hz, where it is allowed.
    auto low = mp3enc_create(44100, 1, 8);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->output_rate, 8000);
}

TEST(Mp3Settings, ChoosesABitRateWhenGivenNone)
{
    // 11.025 : 1 of 16-bit PCM at the coded rate, then the nearest of the table, ties low.
    auto stereo = mp3enc_create(44100, 2, 0);
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->output_rate, 44100);
    EXPECT_EQ(stereo->kbps, 128);
    auto mono = mp3enc_create(8000, 1, 0);
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->kbps, 8); // 11.6 lies nearer 8 than 16
}

TEST(Mp3Settings, ResamplerFilterLength)
{
    // 2 : 1 takes the 33-tap filter, other ratios 32 taps.
    auto half = mp3enc_create(44100, 2, 64);
    auto other = mp3enc_create(23000, 2, 64);
    int16_t in[1152] = {};
    int16_t out[1152];
    int consumed = 0;
    mp3enc_resample(*half, 0, in, 1152, out, 576, consumed);
    mp3enc_resample(*other, 0, in, 1152, out, 576, consumed);
    EXPECT_EQ(half->state->resampler_taps, 33);
    EXPECT_EQ(other->state->resampler_taps, 32);
}

TEST(Mp3Settings, ResamplerKeepsATone)
{
    // 44100 -> 22050 Hz and 23000 -> 24000 Hz in pieces of odd sizes: a 1 kHz tone comes out
    // at its level, continuous across the pieces.
    for (auto [in_rate, out_rate] : { std::pair { 44100, 22050 }, std::pair { 23000, 24000 } }) {
        auto s = mp3enc_create(in_rate, 2, 64);
        ASSERT_EQ(s->output_rate, out_rate);
        std::vector<int16_t> input(static_cast<size_t>(in_rate));
        for (size_t n = 0; n < input.size(); ++n)
            input[n] = int16_t(16384 * std::sin(2 * M_PI * 1000 * double(n) / in_rate));
        mp3test::Pcm output { out_rate, 1, {} };
        size_t pos = 0;
        int piece = 0;
        while (pos < input.size()) {
            int count = std::min<int>(int(input.size() - pos), 97 + 311 * (piece++ % 4));
            int16_t out[1152];
            int consumed = 0;
            int made = mp3enc_resample(*s, 0, input.data() + pos, count, out, 576, consumed);
            ASSERT_GT(consumed + made, 0);
            output.samples.insert(output.samples.end(), out, out + made);
            pos += size_t(consumed);
        }
        EXPECT_NEAR(double(output.frames()), double(out_rate), 40.0);
        EXPECT_NEAR(mp3test::tone_level_db(output, 0, 1000, 1000, output.frames() - 2000), -6.02, 0.1);
        // Smooth: no sample jumps further than the tone's own slope allows.
        double limit = 16384 * 2 * M_PI * 1000 / out_rate * 1.1;
        for (size_t n = 100; n + 1 < output.frames(); ++n)
            ASSERT_LT(std::abs(output.samples[n + 1] - output.samples[n]), limit) << n;
    }
}

// Header and frame-length examples, from whole streams.
struct StreamExample {
    int input_rate;
    int channels;
    int kbps;
    uint32_t header;        // first frame
    uint32_t padded_header; // 0 when no frame is padded
    int length;             // unpadded frame length
};

TEST(Mp3Settings, HeaderAndFrameLengthExamples)
{
    const StreamExample examples[] = {
        { 44100, 1, 64, 0xFFFB50C4, 0xFFFB52C4, 208 }, // MPEG-1, single channel
        { 22050, 2, 64, 0xFFF38064, 0xFFF38264, 208 }, // MPEG-2, joint stereo
        { 11025, 2, 32, 0xFFE34064, 0xFFE34264, 208 }, // MPEG 2.5 (sync 0xFFE)
        { 44100, 2, 64, 0xFFF38064, 0xFFF38264, 208 }, // lowered to 22050 Hz
        { 44100, 2, 32, 0xFFE34064, 0xFFE34264, 208 }, // lowered to 11025 Hz
        { 8000, 1, 32, 0xFFE348C4, 0, 288 },             // 8000 Hz: rate index 2, never padded
    };
    for (const StreamExample& e : examples) {
        mp3test::Pcm silence { e.input_rate, e.channels, std::vector<int16_t>(size_t(e.input_rate * e.channels * 2)) };
        mp3test::Encoded encoded = mp3test::encode(silence, e.kbps);
        ASSERT_TRUE(encoded.created);
        std::string error;
        auto frames = mp3test::walk_frames(encoded.bytes, &error);
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_EQ(frames[0].word, e.header) << std::hex << frames[0].word;
        EXPECT_EQ(frames[0].padding, 0);
        std::set<int> lengths;
        for (const auto& f : frames) {
            lengths.insert(f.length);
            EXPECT_EQ(f.word, f.padding ? e.padded_header : e.header) << std::hex << f.word;
        }
        std::set<int> expected { e.length };
        if (e.padded_header)
            expected.insert(e.length + 1);
        EXPECT_EQ(lengths, expected) << e.input_rate << " " << e.kbps;
    }
}

TEST(Mp3Settings, PaddingOf44100HzComesInTheRatioOfTheRemainder)
{
    // 9216000 mod 44100 = 43200: the first frame is not padded, then 43200 of 44100 are.
    auto s = mp3enc_create(44100, 1, 64);
    mp3enc_state& st = *s->state;
    int16_t silence[1152] = {};
    std::vector<uint8_t> out(4096);
    long padded = 0, frames = 0;
    mp3enc_encode_buffer(*s, silence, silence, 1152, out.data(), 0);
    while (frames < 441) {
        long before = st.frames_encoded;
        mp3enc_encode_buffer(*s, silence, silence, 1152, out.data(), 0);
        if (st.frames_encoded > before) {
            if (frames == 0) {
                EXPECT_EQ(st.padding_bit, 0);
            }
            padded += st.padding_bit;
            ++frames;
        }
    }
    EXPECT_EQ(st.pad_step, 43200);
    EXPECT_EQ(padded, 432); // frames 1..440 of 441: 440 x 43200 / 44100 rounded up
}

// A buzz that costs bits in every frame.
std::vector<int16_t> buzz(size_t count)
{
    std::vector<int16_t> samples(count);
    for (size_t n = 0; n < count; ++n)
        samples[n] = int16_t((n * 7919) % 20001) - 10000;
    return samples;
}

TEST(Mp3Settings, FirstCallHoldsBackUntilTheLookaheadIsFull)
{
    // Two granules, calls of 1152: 528 + 1152 = 1680 of the 2014 samples needed.
    auto s = mp3enc_create(44100, 1, 128);
    std::vector<int16_t> input = buzz(1152);
    uint8_t out[2500];
    EXPECT_EQ(mp3enc_encode_buffer(*s, input.data(), nullptr, 1152, out, 2500), 0);
    int second = mp3enc_encode_buffer(*s, input.data(), nullptr, 1152, out, 2500);
    EXPECT_GT(second, 0);
    EXPECT_EQ(out[0], 0xFF);
}

TEST(Mp3Settings, ReportsOutputThatDoesNotFitAndBadCounts)
{
    auto s = mp3enc_create(44100, 1, 128);
    std::vector<int16_t> input = buzz(1153);
    uint8_t out[2500];
    EXPECT_EQ(mp3enc_encode_buffer(*s, input.data(), nullptr, 0, out, 2500), 0);
    EXPECT_EQ(mp3enc_encode_buffer(*s, input.data(), nullptr, 1153, out, 2500), -1);
    EXPECT_EQ(mp3enc_encode_buffer(*s, input.data(), nullptr, -1, out, 2500), -1);
    EXPECT_EQ(mp3enc_encode_buffer(*s, input.data(), nullptr, 1152, out, 2500), 0);
    // The frame is made, but its bytes do not fit: -1, and they stay in the bit writer.
    EXPECT_EQ(mp3enc_encode_buffer(*s, input.data(), nullptr, 1152, out, 10), -1);
    EXPECT_GT(mp3enc_copy_buffer(*s->state, out, 2500), 10);
    EXPECT_EQ(out[0], 0xFF);
}

TEST(Mp3Settings, EncodersOnSeveralThreadsShareTheirTablesSafely)
{
    // The first frames of every encoder meet the shared tables at once; all give the same bytes.
    mp3test::Pcm input { 44100, 2, std::vector<int16_t>(44100) };
    for (size_t n = 0; n < input.samples.size(); ++n)
        input.samples[n] = int16_t((n * 7919) % 20001) - 10000;
    std::vector<mp3test::Encoded> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&input, &result] { result = mp3test::encode(input, 64); });
    for (auto& t : threads)
        t.join();
    for (const auto& result : results)
        EXPECT_EQ(result.bytes, results[0].bytes);
}

} // namespace
} // namespace audio
