// The MP3 chain's samples are libmad's own, quantised to 16 bits with each
// channel's rounding error carried into its next sample (from 0 at each frame)
// and what clipping cuts off dropped: checked sample for sample against libmad
// decoding the whole file and a plain rounding loop written here.
#include "AudioTestFiles.h"

#include "audio/Mp3Glue.h"
#include "audio/PlayChain.h"

#include <mad.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace {

std::string reference_pcm(const std::string& file)
{
    // libmad decodes the last frame only with its guard of zero bytes behind it.
    const std::string bytes = audio_test::read_fixture(file) + std::string(MAD_BUFFER_GUARD, '\0');
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::string out;
    for (;;) {
        if (mad_frame_decode(&frame, &stream) != 0) {
            if (MAD_RECOVERABLE(stream.error))
                continue;
            break;
        }
        mad_synth_frame(&synth, &frame);
        const mad_pcm& pcm = synth.pcm;
        std::string block(2 * pcm.channels * static_cast<size_t>(pcm.length), '\0');
        for (int c = 0; c < pcm.channels; ++c) {
            std::int64_t error = 0;
            for (int i = 0; i < pcm.length; ++i) {
                const std::int64_t v = std::clamp<std::int64_t>(std::int64_t { pcm.samples[c][i] } + error, -MAD_F_ONE,
                                                                MAD_F_ONE - 1);
                const std::int64_t q = v - (v & ((1 << 13) - 1));
                error = v - q;
                const auto sample = static_cast<std::uint16_t>(q >> 13);
                const size_t at = 2 * (static_cast<size_t>(i) * pcm.channels + c);
                block[at] = static_cast<char>(sample & 0xFF);
                block[at + 1] = static_cast<char>(sample >> 8);
            }
        }
        out += block;
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    return out;
}

// Each file with and without the AVX2 way (the same where the machine lacks it).
class Mp3Samples : public ::testing::TestWithParam<std::tuple<const char*, bool>> {
protected:
    void TearDown() override { audio::mp3_decoder_allow_avx2(true); }
};

TEST_P(Mp3Samples, AreLibmadsRoundedWithTheCarriedError)
{
    const auto [file, avx2] = GetParam();
    audio::mp3_decoder_allow_avx2(avx2);
    auto chain = audio::PlayChain::create(audio_test::device_fixture(file));
    ASSERT_TRUE(chain);
    audio_test::Pcm pcm = audio_test::pull_all(*chain->get_pcm_provider());
    const std::string expected = reference_pcm(file);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(pcm.bytes.size(), expected.size());
    EXPECT_TRUE(pcm.bytes == expected) << "not the same samples";
}

// A quiet tone and one that clips (gain 200), layer II in stereo and mono, and
// stereo whose left channel clips and right does not.
INSTANTIATE_TEST_SUITE_P(Files, Mp3Samples,
                         ::testing::Combine(::testing::Values("l3_tone.mp3", "l3_loud.mp3", "l2_44s.mp3", "l2_22m.mp3",
                                                              "l2_loud_s.mp3"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return audio_test::test_name(std::get<0>(info.param))
                                 + (std::get<1>(info.param) ? "_AVX2" : "_NoAVX2");
                         });

}
