#include "AudioTestFiles.h"

#include "audio/DecoderMPC.h"
#include "audio/DecoderVorbis.h"

#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(VorbisAndMPC, OtherFilesLeaveThemNotOpen)
{
    for (const char* name : { "pcm16s.wav", "l2_44s.mp3", "gsm.wav" }) {
        std::u16string path = audio_test::device_fixture(name);
        EXPECT_FALSE(audio::DecoderVorbis(path).is_open()) << name;
        EXPECT_FALSE(audio::DecoderMPC(path).is_open()) << name;
        EXPECT_TRUE(audio::DecoderMPC(path).is_end()) << name;
    }
    EXPECT_FALSE(audio::DecoderVorbis(u"\\missing.ogg").is_open());
    EXPECT_FALSE(audio::DecoderMPC(u"\\missing.mpc").is_open());
}

TEST(Vorbis, OneReadGivesAtMost8192Frames)
{
    audio::DecoderVorbis reader(audio_test::device_fixture("vorbis.ogg"));
    ASSERT_TRUE(reader.is_open());
    EXPECT_EQ(reader.get_channels(), 2);
    EXPECT_EQ(reader.get_sample_rate(), 44100);
    EXPECT_GT(reader.get_bitrate(), 0);
    EXPECT_EQ(reader.get_length(), 4 * 44100);
    int largest = 0;
    for (int i = 0; i < 50; ++i)
        largest = std::max(largest, reader.get_data(100000).get_samples());
    EXPECT_GT(largest, 0);
    EXPECT_LE(largest, 8192);
}

TEST(Vorbis, IsAtTheEndOnlyAtItsLength)
{
    audio::DecoderVorbis reader(audio_test::device_fixture("vorbis_m.ogg"));
    ASSERT_TRUE(reader.is_open());
    const int length = reader.get_length();
    for (int at : { 0, 1000, length - 1 }) {
        reader.seek(at);
        EXPECT_EQ(reader.get_position(), at);
        EXPECT_FALSE(reader.is_end()) << at;
    }
    reader.seek(length);
    EXPECT_TRUE(reader.is_end());
    EXPECT_EQ(reader.get_data(100).data.size(), 0);
    reader.seek(length + 100);
    EXPECT_EQ(reader.get_position(), length) << "held at the end";
}

TEST(MPC, PositionCountsTheFramesTheLibraryDecoded)
{
    audio::DecoderMPC reader(audio_test::device_fixture("mpc.mpc"));
    ASSERT_TRUE(reader.is_open());
    EXPECT_EQ(reader.get_length(), 4 * 44100);
    EXPECT_EQ(reader.get_data(10).get_samples(), 10);
    // The first library frame (shorter than the later ones by the filter's delay).
    const int first_frame = reader.get_position();
    EXPECT_GT(first_frame, 10);
    EXPECT_LE(first_frame, 1152);
    EXPECT_EQ(reader.get_data(100000).get_samples(), first_frame - 10) << "the rest of that frame";
    EXPECT_EQ(reader.get_position(), first_frame);
    // A seek decodes up to the frame that holds the place; the samples before it are dropped.
    reader.seek(44100);
    EXPECT_GE(reader.get_position(), 44100);
    EXPECT_LT(reader.get_position(), 44100 + 1152);
    EXPECT_FALSE(reader.is_end());
    reader.seek(reader.get_length());
    EXPECT_TRUE(reader.is_end());
}

TEST(MPC, EverySampleUpToTheLengthIsHandedOut)
{
    audio::DecoderMPC reader(audio_test::device_fixture("mpc.mpc"));
    ASSERT_TRUE(reader.is_open());
    // From the middle of a frame, read in pieces that never match the library's frames.
    reader.seek(44100 + 500);
    long long samples = 0;
    while (!reader.is_end()) {
        const int got = reader.get_data(100).get_samples();
        if (got == 0)
            break;
        samples += got;
    }
    EXPECT_EQ(samples, reader.get_length() - (44100 + 500)) << "the last, partial frame too";
}

TEST(MPC, SamplesAreScaledTo16BitsAndClamped)
{
    const struct {
        float in;
        int out;
    } cases[] = {
        { 0.0f, 0 }, { 1.0f, 32767 }, { -1.0f, -32768 }, { 1.5f, 32767 }, { -1.0001f, -32768 },
        { 0.5f, 16384 }, { -0.5f, -16384 }, { 1.0f / 32768, 1 }, { 0.4f / 32768, 0 }, { 0.6f / 32768, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(audio::mpc_sample_to_s16(c.in), c.out) << c.in;
}

}

namespace {

// The library's own seek would run on without end towards samples a cut-short
// file lacks; the reader's length is what the file decodes to.
TEST(MPC, ACutShortFileEndsWhereItsDataEnds)
{
    std::string whole = audio_test::read_fixture("mpc.mpc");
    std::u16string path = audio_test::put_device_file("cut.mpc", whole.substr(0, whole.size() / 3));
    std::string expected = testkit::run_program("mpcdec -r '" + audio_test::device_host_path("cut.mpc") + "' - 2>/dev/null", "");
    audio::DecoderMPC reader(path);
    ASSERT_TRUE(reader.is_open());
    EXPECT_EQ(reader.get_length() * 4, static_cast<int>(expected.size()));
    reader.seek(reader.get_length());
    EXPECT_TRUE(reader.is_end());
    EXPECT_EQ(reader.get_data(100).data.size(), 0);
    reader.seek(0);
    audio_test::Pcm pcm = audio_test::pull_all(reader);
    ASSERT_EQ(pcm.bytes.size(), expected.size());
    EXPECT_LE(audio_test::max_difference(pcm.samples(), audio_test::to_samples(expected)), 1);
}

}
