// After a seek, every format gives what an outside decoder gives from that
// position: from the same sample of a whole decode where the format allows it,
// else (MPEG audio, GSM) from a copy of the file that starts there, since a
// decoder that starts there knows nothing of what came before.
#include "AudioTestFiles.h"

#include "audio/FileReader.h"
#include "audio/PlayChain.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>


namespace {

using audio_test::Pcm;

enum class Reference { SameSample, TailOfMpegFile, TailOfGsmFile };

struct SeekCase {
    const char* file;
    int position; // in the reader's units
    Reference reference;
    // Samples (all channels) of the whole decode from which the reference starts.
    size_t offset;
    int tolerance;
};

const SeekCase kSeeks[] = {
    { "pcm16s.wav", 100003, Reference::SameSample, 100000 / 2, 0 },
    { "pcm8m.wav", 5001, Reference::SameSample, 5001, 0 },
    { "adpcm_s.wav", 10, Reference::SameSample, 10 * 1012 * 2, 0 },
    { "adpcm_m.wav", 17, Reference::SameSample, 17 * 500, 0 },
    { "gsm.wav", 20, Reference::TailOfGsmFile, 0, 0 },
    { "vorbis.ogg", 50000, Reference::SameSample, 50000 * 2, 3 },
    { "vorbis_m.ogg", 30011, Reference::SameSample, 30011, 3 },
    { "mpc.mpc", 50000, Reference::SameSample, 50000 * 2, 1 },
    { "l2_44s.mp3", 40000, Reference::TailOfMpegFile, 0, 1 },
    { "l2_22m.mp3", 12345, Reference::TailOfMpegFile, 0, 1 },
    { "l3_tone.mp3", 41800, Reference::TailOfMpegFile, 0, 1 },
    { "l3_12k.mp3", 5000, Reference::TailOfMpegFile, 0, 0 },
};

std::string reference_name(const std::string& file) { return file.substr(0, file.find('.')) + ".ref.raw"; }

void put_u32(std::string& bytes, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (8 * i));
}

std::string outside_reference(const SeekCase& c)
{
    std::string file = audio_test::read_fixture(c.file);
    std::string tail = testkit::make_temp_folder() + "/tail";
    if (c.reference == Reference::TailOfMpegFile) {
        testkit::write_host_file(tail + ".mp3", file.substr(static_cast<size_t>(c.position)));
        return testkit::run_program("madplay -Q -d -o raw:- '" + tail + ".mp3'", "");
    }
    // The fixture's data chunk starts at byte 60 (fmt 20 bytes, fact 4); blocks are 65 bytes.
    const size_t data = 60;
    EXPECT_EQ(file.substr(data - 8, 4), "data");
    std::string cut = file.substr(0, data) + file.substr(data + static_cast<size_t>(c.position) * 65);
    put_u32(cut, data - 4, static_cast<std::uint32_t>(cut.size() - data));
    put_u32(cut, 4, static_cast<std::uint32_t>(cut.size() - 8));
    testkit::write_host_file(tail + ".wav", cut);
    return testkit::run_program("ffmpeg -nostdin -loglevel quiet -c:a gsm_ms -i '" + tail + ".wav' -f s16le -", "");
}

void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.file; }

class ChainSeek : public ::testing::TestWithParam<SeekCase> { };

TEST_P(ChainSeek, GivesTheOutsideDecodersSamplesFromThere)
{
    const SeekCase& c = GetParam();
    auto chain = audio::PlayChain::create(audio_test::device_fixture(c.file));
    ASSERT_TRUE(chain);
    // Something is decoded and pending before the seek; none of it may come after it.
    Pcm before = audio_test::pull_all(*chain->get_pcm_provider(), 300, 3);
    ASSERT_EQ(before.blocks, 3);
    chain->get_reader()->seek(c.position);
    Pcm after = audio_test::pull_all(*chain->get_pcm_provider());

    std::string expected = c.reference == Reference::SameSample ? audio_test::read_fixture(reference_name(c.file))
                                                                 : outside_reference(c);
    if (after.bits == 8) {
        ASSERT_EQ(after.bytes, expected.substr(c.offset));
        return;
    }
    std::vector<std::int16_t> reference = audio_test::to_samples(expected);
    ASSERT_GT(reference.size(), c.offset);
    ASSERT_EQ(after.samples().size(), reference.size() - c.offset);
    EXPECT_LE(audio_test::max_difference(after.samples(), reference, c.offset), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, ChainSeek, ::testing::ValuesIn(kSeeks),
                         [](const ::testing::TestParamInfo<SeekCase>& info) { return audio_test::test_name(info.param.file); });

}

namespace {

// The conversion measures a stretch, seeks back and encodes it: both passes must
// see the same samples, also where the decoder carries state from frame to frame.
TEST(ChainPush, TwoPassesOverOneStretchAgree)
{
    struct Stretch {
        const char* file;
        int start;
        int units;
    };
    const Stretch stretches[] = {
        { "l3_tone.mp3", 30000, 20000 },
        { "l2_44s.mp3", 20000, 30000 },
        { "gsm.wav", 10, 30 },
        { "adpcm_s.wav", 5, 20 },
        { "vorbis.ogg", 40000, 60000 },
        { "mpc.mpc", 40000, 60000 },
        { "pcm16s.wav", 4000, 200000 },
    };
    for (const Stretch& s : stretches) {
        auto chain = audio::PlayChain::create(audio_test::device_fixture(s.file));
        ASSERT_TRUE(chain) << s.file;
        audio::FileReader* reader = chain->get_reader();
        reader->seek(s.start);
        bool ok = false;
        Pcm first = audio_test::push_units(*chain, s.units, &ok);
        EXPECT_TRUE(ok) << s.file;
        EXPECT_GE(reader->get_position() - s.start, s.units) << s.file;
        reader->seek(s.start);
        Pcm second = audio_test::push_units(*chain, s.units, &ok);
        EXPECT_TRUE(ok) << s.file;
        EXPECT_GT(first.bytes.size(), 0u) << s.file;
        EXPECT_TRUE(first.bytes == second.bytes) << s.file;
    }
}

TEST(ChainPush, RunningOutReportsFalse)
{
    auto chain = audio::PlayChain::create(audio_test::device_fixture("adpcm_m.wav"));
    ASSERT_TRUE(chain);
    audio::FileReader* reader = chain->get_reader();
    reader->seek(reader->get_length() - 2);
    bool ok = true;
    Pcm tail = audio_test::push_units(*chain, 5, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(tail.samples().size(), 2u * 500u);
    EXPECT_TRUE(reader->is_end());
}

}
