// Every format through the play chain against an outside decoder of the same file.
#include "AudioTestFiles.h"

#include "audio/FileReader.h"
#include "audio/PlayChain.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using audio_test::Pcm;

// What one fixture must decode to. The format values are checked twice, against the reader's
// getters and against the pulled blocks.
struct Reference {
    const char* file;
    const char* format_name;
    int channels;
    int bits;
    int rate;
    int tolerance; // in least significant bits; the decoders named in make_fixtures.sh
};

const Reference kReferences[] = {
    { "pcm16s.wav", "PCM", 2, 16, 44100, 0 },
    { "pcm8m.wav", "PCM", 1, 8, 11025, 0 },
    { "adpcm_s.wav", "ADPCM", 2, 16, 22050, 0 },
    { "adpcm_m.wav", "ADPCM", 1, 16, 8000, 0 },
    { "gsm.wav", "GSM", 1, 16, 8000, 0 },
    { "vorbis.ogg", "Vorbis", 2, 16, 44100, 3 },
    { "vorbis_m.ogg", "Vorbis", 1, 16, 22050, 3 },
    { "mpc.mpc", "MPC", 2, 16, 44100, 1 },
    { "l2_44s.mp3", "mp3", 2, 16, 44100, 1 },
    { "l2_22m.mp3", "mp3", 1, 16, 22050, 1 },
    { "l3_tone.mp3", "mp3", 1, 16, 44100, 1 },
    { "l3_loud.mp3", "mp3", 1, 16, 44100, 1 },
    { "l3_12k.mp3", "mp3", 1, 16, 12000, 0 },
    { "l3_24s.mp3", "mp3", 2, 16, 24000, 0 },
};

// Cuts at the first dot: "vorbis_m.ogg" gives "vorbis_m.ref.raw". Fixtures that differ only in
// extension would share one reference.
std::string reference_name(const std::string& file) { return file.substr(0, file.find('.')) + ".ref.raw"; }

// GoogleTest finds this by argument type and prints the file name for a parameter instead of its
// raw bytes.
void PrintTo(const Reference& c, std::ostream* os) { *os << c.file; }

class ChainDecode : public ::testing::TestWithParam<Reference> { };

TEST_P(ChainDecode, MatchesTheOutsideDecoder)
{
    const Reference& r = GetParam();
    auto chain = audio::PlayChain::create(audio_test::device_fixture(r.file));
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->get_format_name(), std::u16string(r.format_name, r.format_name + std::strlen(r.format_name)));
    audio::FileReader* reader = chain->get_reader();
    EXPECT_EQ(reader->get_channels(), r.channels);
    EXPECT_EQ(reader->get_bits_per_sample(), r.bits);
    EXPECT_EQ(reader->get_sample_rate(), r.rate);

    Pcm pcm = audio_test::pull_all(*chain->get_pcm_provider());
    EXPECT_FALSE(pcm.format_changed);
    EXPECT_EQ(pcm.channels, r.channels);
    EXPECT_EQ(pcm.bits, r.bits);
    EXPECT_EQ(pcm.rate, r.rate);
    // Holds only after pull_all has drained the chain.
    EXPECT_TRUE(reader->is_end());
    std::string expected = audio_test::read_fixture(reference_name(r.file));
    // Has to stop the test on a mismatch, since max_difference looks only at the common length and
    // would miss lost or extra samples.
    ASSERT_EQ(pcm.bytes.size(), expected.size());
    // Exact rows are compared as bytes, which also fits the 8-bit fixture. A non-zero tolerance
    // needs 16-bit data, because to_samples joins bytes in pairs.
    if (r.tolerance == 0)
        EXPECT_TRUE(pcm.bytes == expected) << "not bit-exact";
    else
        EXPECT_LE(audio_test::max_difference(pcm.samples(), audio_test::to_samples(expected)), r.tolerance);
}

// Test names come from the file names and must be unique, so a fixture can be listed only once.
INSTANTIATE_TEST_SUITE_P(Formats, ChainDecode, ::testing::ValuesIn(kReferences),
                         [](const ::testing::TestParamInfo<Reference>& info) { return audio_test::test_name(info.param.file); });

}
