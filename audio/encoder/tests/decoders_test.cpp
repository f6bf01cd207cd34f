// Every input rate, channel count and bit rate the encoder takes, proven with the outside
// decoders: headers walked, strict decoding, agreement, level, noise and lowpass.
#include "audio/encoder/testsupport/Mp3TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace mp3test;

struct Row {
    int input_rate;
    int channels;
    int kbps;
    int output_rate; // after the derivation: lowered for the bit rate, or the nearest coded rate
};

std::ostream& operator<<(std::ostream& os, const Row& r)
{
    return os << r.input_rate << " Hz " << r.channels << " ch " << r.kbps << " kbit/s";
}

const Row rows[] = {
    // 32 and 64 kbit/s at every coded rate.
    { 8000, 1, 32, 8000 }, { 8000, 2, 32, 8000 }, { 8000, 1, 64, 8000 }, { 8000, 2, 64, 8000 },
    { 11025, 1, 32, 11025 }, { 11025, 2, 32, 11025 }, { 11025, 1, 64, 11025 }, { 11025, 2, 64, 11025 },
    { 12000, 1, 32, 12000 }, { 12000, 2, 32, 12000 }, { 12000, 1, 64, 12000 }, { 12000, 2, 64, 12000 },
    { 16000, 1, 32, 16000 }, { 16000, 2, 32, 11025 }, { 16000, 1, 64, 16000 }, { 16000, 2, 64, 16000 },
    { 22050, 1, 32, 22050 }, { 22050, 2, 32, 11025 }, { 22050, 1, 64, 22050 }, { 22050, 2, 64, 22050 },
    { 24000, 1, 32, 24000 }, { 24000, 2, 32, 11025 }, { 24000, 1, 64, 24000 }, { 24000, 2, 64, 24000 },
    { 32000, 1, 32, 22050 }, { 32000, 2, 32, 11025 }, { 32000, 1, 64, 32000 }, { 32000, 2, 64, 22050 },
    { 44100, 1, 32, 22050 }, { 44100, 2, 32, 11025 }, { 44100, 1, 64, 44100 }, { 44100, 2, 64, 22050 },
    { 48000, 1, 32, 22050 }, { 48000, 2, 32, 11025 }, { 48000, 1, 64, 48000 }, { 48000, 2, 64, 22050 },
    // Rates that are not coded: resampled up or down.
    { 7000, 1, 32, 8000 }, { 7000, 2, 64, 8000 }, { 23000, 1, 32, 24000 }, { 23000, 2, 64, 24000 },
    { 96000, 1, 64, 48000 }, { 96000, 2, 64, 22050 },
    // The other bit rates of MPEG-1.
    { 32000, 1, 40, 32000 }, { 44100, 1, 48, 32000 }, { 48000, 1, 56, 44100 }, { 44100, 2, 80, 32000 },
    { 48000, 2, 96, 32000 }, { 44100, 2, 112, 44100 }, { 44100, 2, 128, 44100 }, { 48000, 2, 160, 48000 },
    { 32000, 2, 192, 32000 }, { 44100, 2, 224, 44100 }, { 48000, 1, 256, 48000 }, { 48000, 2, 320, 48000 },
    { 44100, 1, 320, 44100 },
    // The other bit rates of MPEG-2 and MPEG 2.5.
    { 8000, 1, 8, 8000 }, { 11025, 2, 16, 8000 }, { 12000, 1, 24, 12000 }, { 16000, 2, 40, 16000 },
    { 22050, 2, 48, 16000 }, { 24000, 2, 56, 22050 }, { 22050, 2, 80, 22050 }, { 24000, 2, 96, 24000 },
    { 16000, 1, 112, 16000 }, { 22050, 1, 128, 22050 }, { 24000, 2, 144, 24000 }, { 8000, 2, 160, 8000 },
    { 12000, 2, 160, 12000 },
};

int expected_version(int rate) { return rate >= 32000 ? 1 : rate >= 16000 ? 2 : 25; }

// Padding by the accumulator of the frame loop, in closed form: frame i is padded when the
// running remainder (version + 1) x 72000 x kbps mod rate wraps between frames i - 1 and i.
bool expected_padding(long i, int version, int kbps, int rate)
{
    long step = long((version == 1 ? 144000 : 72000)) * kbps % rate;
    auto wraps = [&](long k) { return k <= 0 ? 0 : (k * step + rate - 1) / rate; };
    return wraps(i) > wraps(i - 1);
}

class EncoderTable : public ::testing::TestWithParam<Row> {
};

TEST_P(EncoderTable, DecodesCleanlyAndFaithfully)
{
    const Row row = GetParam();
    Scratch scratch;

    // The mix: strict decoding, headers, agreement, lowpass.
    Pcm mix = mix_fixture(scratch, row.input_rate, row.channels);
    Encoded mixed = encode(mix, row.kbps);
    ASSERT_TRUE(mixed.created);
    ASSERT_EQ(mixed.output_rate, row.output_rate);
    const std::string file = scratch.file("mix.mp3");
    write_file(file, mixed.bytes);

    std::string error;
    std::vector<FrameHeader> frames = walk_frames(mixed.bytes, &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(frames.empty());
    size_t total = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameHeader& h = frames[i];
        ASSERT_EQ(h.version, expected_version(row.output_rate)) << "frame " << i;
        ASSERT_EQ(h.layer, 3);
        ASSERT_FALSE(h.crc);
        ASSERT_EQ(h.rate, row.output_rate);
        ASSERT_EQ(h.kbps, row.kbps);
        ASSERT_EQ(h.mode, row.channels == 2 ? 1 : 3);
        ASSERT_EQ(h.mode_extension, row.channels == 2 ? 2 : 0);
        ASSERT_EQ(bool(h.padding), expected_padding(long(i), h.version, h.kbps, h.rate)) << "frame " << i;
        total += size_t(h.length);
    }
    EXPECT_EQ(total, mixed.bytes.size());
    // The input reaches the output in full: at least the delay of the frame loop (1105 samples)
    // beyond the input's length, at the coded rate.
    double input_seconds = double(mix.frames()) / row.input_rate;
    EXPECT_GE(double(frames.size()) * mixed.frame_samples, input_seconds * row.output_rate + 1105);

    EXPECT_EQ(ffmpeg_strict_complaints(file), "");
    EXPECT_EQ(mpg123_test_complaints(file), "");
    EXPECT_EQ(madplay_complaints(scratch, file), "");

    Decoded by_ffmpeg = decode_ffmpeg(scratch, file);
    Decoded by_mpg123 = decode_mpg123(scratch, file);
    Decoded by_madplay = decode_madplay(scratch, file);
    ASSERT_EQ(by_ffmpeg.exit_code, 0) << by_ffmpeg.messages;
    ASSERT_EQ(by_mpg123.exit_code, 0) << by_mpg123.messages;
    ASSERT_EQ(by_madplay.exit_code, 0) << by_madplay.messages;
    EXPECT_EQ(by_ffmpeg.pcm.frames(), frames.size() * size_t(mixed.frame_samples));
    EXPECT_EQ(by_mpg123.pcm.frames(), by_ffmpeg.pcm.frames());
    EXPECT_EQ(by_madplay.pcm.frames(), by_ffmpeg.pcm.frames());
    EXPECT_GT(agreement_db(by_ffmpeg.pcm, by_mpg123.pcm), 60.0);
    EXPECT_GT(agreement_db(by_ffmpeg.pcm, by_madplay.pcm), 50.0);

    // Nothing above the lowpass, with a band of the filterbank's own transition.
    if (mixed.lowpass_band < 31) {
        double edge = (mixed.lowpass_band + 1) * row.output_rate / 64.0;
        for (int ch = 0; ch < row.channels; ++ch)
            EXPECT_LT(energy_above_db(by_ffmpeg.pcm, ch, edge), -50.0) << "channel " << ch << " above " << edge << " Hz";
    }

    // The tone: level at its frequency, and its end comes out of every decoder.
    const double lead = 0.2, seconds = 1.0, frequency = 1000.0 * row.output_rate / 48000 + 150;
    Pcm tone = tone_fixture(scratch, row.input_rate, row.channels, frequency, -6.0, lead, seconds);
    Encoded toned = encode(tone, row.kbps);
    const std::string tone_file = scratch.file("tone.mp3");
    write_file(tone_file, toned.bytes);
    for (Decoded d : { decode_ffmpeg(scratch, tone_file), decode_mpg123(scratch, tone_file), decode_madplay(scratch, tone_file) }) {
        ASSERT_EQ(d.exit_code, 0) << d.messages;
        size_t start = onset(d.pcm, 0.1);
        ASSERT_LT(start, d.pcm.frames());
        const size_t rate = size_t(row.output_rate);
        for (int ch = 0; ch < row.channels; ++ch) {
            const size_t begin = start + rate / 10, count = rate / 2;
            EXPECT_NEAR(tone_level_db(d.pcm, ch, frequency, begin, count), -6.0, 0.05) << "channel " << ch;
            // What is left lies at the floor of the analysis window's 14-bit coefficients,
            // 50 to 58 dB down depending on where the tone falls in the subbands.
            EXPECT_GT(tone_snr_db(d.pcm, ch, frequency, begin, count), 49.0) << "channel " << ch;
            // The last 50 ms of the tone, up to a filter's length before its end.
            size_t end = start + size_t(seconds * double(rate));
            size_t tail = rate / 20;
            ASSERT_LE(end, d.pcm.frames());
            EXPECT_NEAR(rms_db(d.pcm, ch, end - tail, tail - 64), -6.0 - 3.01, 1.0) << "channel " << ch;
        }
    }
}

std::string row_name(const ::testing::TestParamInfo<Row>& info)
{
    const Row& r = info.param;
    return std::to_string(r.input_rate) + "Hz_" + (r.channels == 2 ? "stereo_" : "mono_") + std::to_string(r.kbps) + "kbps";
}

INSTANTIATE_TEST_SUITE_P(Rows, EncoderTable, ::testing::ValuesIn(rows), row_name);

TEST(EncoderAccuracy, AHalfScaleToneComesBackAtItsLevelWithLittleElse)
{
    Scratch scratch;
    Pcm tone = tone_fixture(scratch, 44100, 2, 1000.0, -6.0, 0.2, 1.0);
    for (int kbps : { 128, 320 }) {
        const std::string file = scratch.file("tone.mp3");
        write_file(file, encode(tone, kbps).bytes);
        Decoded d = decode_ffmpeg(scratch, file);
        ASSERT_EQ(d.exit_code, 0) << d.messages;
        const size_t begin = onset(d.pcm, 0.1) + 4410, count = 22050;
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_NEAR(tone_level_db(d.pcm, ch, 1000.0, begin, count), -6.0, 0.05) << kbps << " kbit/s, channel " << ch;
            EXPECT_GT(tone_snr_db(d.pcm, ch, 1000.0, begin, count), 55.0) << kbps << " kbit/s, channel " << ch;
        }
    }
}

// Without a psychoacoustic model every bit goes into a finer quantiser, so more bits always
// bring less noise, up to the highest rate.
TEST(EncoderAccuracy, MusicComesBackCleanerAtEveryHigherBitRate)
{
    struct Series {
        int channels;
        std::vector<int> kbps; // all keep the input's 44100 Hz
    };
    Scratch scratch;
    for (const Series& series : { Series { 1, { 64, 128, 192, 256, 320 } }, Series { 2, { 128, 192, 256, 320 } } }) {
        Pcm music = music_fixture(scratch, 44100, series.channels, 1.5);
        // The first rate already keeps the noise 28 dB down.
        double previous = 26.5;
        for (int kbps : series.kbps) {
            const std::string file = scratch.file("music.mp3");
            write_file(file, encode(music, kbps).bytes);
            Decoded d = decode_mpg123(scratch, file);
            ASSERT_EQ(d.exit_code, 0) << d.messages;
            double snr = 200;
            for (int ch = 0; ch < series.channels; ++ch)
                snr = std::min(snr, aligned_snr_db(music, d.pcm, ch, 8000, 50000, 3000));
            EXPECT_GT(snr, previous + 1.5) << series.channels << " channels, " << kbps << " kbit/s";
            previous = snr;
        }
    }
}

} // namespace
