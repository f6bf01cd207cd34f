// Damaged files of every format: no reader may crash, hang or read past its
// buffers (the tests run under the sanitizers). Each gives a chain that is not
// made, or one whose data ends.
#include "AudioTestFiles.h"

#include "audio/FileReader.h"
#include "audio/PlayChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct Damage {
    std::string what;
    std::string bytes;
};

// Each copy carries one kind of damage, made from the untouched fixture, and what names it in the
// failure trace.
std::vector<Damage> damaged_copies(const std::string& name)
{
    std::string good = audio_test::read_fixture(name);
    std::vector<Damage> out;
    // Cuts at or beyond the file's end are skipped, so every copy made here is shorter than the
    // original; the last one lacks a single byte.
    for (size_t cut : { size_t { 3 }, size_t { 12 }, size_t { 36 }, size_t { 44 }, size_t { 61 }, size_t { 200 }, good.size() / 3,
                        good.size() - 1 })
        if (cut < good.size())
            out.push_back({ "cut to " + std::to_string(cut), good.substr(0, cut) });
    // Zeros over each header field in turn, and over a stretch of the data.
    for (size_t at = 4; at < 64 && at + 2 <= good.size(); at += 2) {
        // Offsets run 4, 6 ... 62, so the first four bytes stay whole; a file of 64 bytes or more
        // gives 30 zeroed and 30 0xFF copies.
        std::string zeroed = good;
        zeroed[at] = zeroed[at + 1] = 0;
        out.push_back({ "zeros at " + std::to_string(at), zeroed });
        std::string ones = good;
        ones[at] = ones[at + 1] = static_cast<char>(0xFF);
        out.push_back({ "0xFF at " + std::to_string(at), ones });
    }
    std::string hole = good;
    // For 1000 bytes the hole covers 500 to 749.
    std::fill(hole.begin() + static_cast<long>(good.size() / 2), hole.begin() + static_cast<long>(good.size() * 3 / 4), '\0');
    out.push_back({ "a hole of zeros", hole });
    // Seeded with the file size, so an unchanged fixture gets the same damage on every run and a
    // failure can be repeated.
    std::mt19937 random(static_cast<unsigned>(good.size()));
    std::string noisy = good;
    for (int i = 0; i < 200; ++i)
        noisy[random() % noisy.size()] = static_cast<char>(random());
    out.push_back({ "random bytes changed", noisy });
    out.push_back({ "TAG inside the data", good.substr(0, good.size() / 2) + "TAG" + good.substr(good.size() / 2) });
    // The ten header bytes declare a tag size of zero, yet 40000 random bytes follow, so the real
    // file starts at offset 40010.
    std::string tag = "ID3\x04" + std::string(6, '\0');
    for (int i = 0; i < 40000; ++i)
        tag += static_cast<char>(random());
    out.push_back({ "an ID3v2 tag in front", tag + good });
    return out;
}

class BrokenInput : public ::testing::TestWithParam<const char*> { };

TEST_P(BrokenInput, GivesNoChainOrDataThatEnds)
{
    for (const Damage& d : damaged_copies(GetParam())) {
        SCOPED_TRACE(std::string(GetParam()) + ": " + d.what);
        // Every copy reuses one device file; the chain of the previous round is already destroyed
        // when it is overwritten.
        std::unique_ptr<audio::PlayChain> chain = audio::PlayChain::create(audio_test::put_device_file("damaged.bin", d.bytes));
        if (!chain)
            continue;
        audio::FileReader* reader = chain->get_reader();
        ASSERT_TRUE(reader->is_open());
        // pull_all gives up after this many blocks, so a count equal to the limit means the data
        // did not end by itself.
        const int limit = 100000;
        audio_test::Pcm pcm = audio_test::pull_all(*chain->get_pcm_provider(), 4096, limit);
        EXPECT_LT(pcm.blocks, limit) << "the data never ends";
        // Pushing from the middle ends too.
        reader->seek(reader->get_length() / 2);
        // Asks for the full length from the middle, more than is left. The result is ignored; what
        // matters is that the call returns.
        audio_test::push_units(*chain, reader->get_length());
        // A seek beyond the reported end must also leave a chain whose data ends.
        reader->seek_time(reader->get_length_time() + 10);
        EXPECT_EQ(audio_test::pull_all(*chain->get_pcm_provider(), 4096, limit).blocks < limit, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, BrokenInput,
                         ::testing::Values("pcm16s.wav", "adpcm_s.wav", "adpcm_m.wav", "gsm.wav", "vorbis_m.ogg", "mpc.mpc",
                                           "l2_22m.mp3", "l3_tone.mp3"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return audio_test::test_name(info.param); });

}
