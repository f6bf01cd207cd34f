#include "AudioTestFiles.h"

#include "audio/DecoderMPC.h"
#include "audio/DecoderVorbis.h"
#include "audio/MPCSeekTable.h"
#include "audio/PlayChain.h"
#include "base/File.h"

#include "platform/testkit/Allocations.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <mpc/mpcdec.h>

#include <atomic>
#include <cstdint>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace {

// The library's answers to the reader, counted; a test can have the next ones be success
// without samples, as a damaged file could make them.
std::atomic<int> frames_decoded { 0 };
std::atomic<int> empty_answers { 0 };
// A decode that waits, once it is the one numbered held_at, until the test lets it go on.
std::atomic<int> held_at { 0 };
std::atomic<bool> holding { false };
std::atomic<bool> let_go { false };
std::atomic<bool> waited_in_vain { false };

}

// Every frame decode of this test program comes here (the program's own definition comes
// before the library's), and goes on to the library.
extern "C" mpc_status mpc_demux_decode(mpc_demux* demux, mpc_frame_info* frame)
{
    using Decode = mpc_status (*)(mpc_demux*, mpc_frame_info*);
    static const auto library = reinterpret_cast<Decode>(dlsym(RTLD_NEXT, "mpc_demux_decode"));
    if (++frames_decoded == held_at.load()) {
        holding = true;
        waited_in_vain = !testkit::eventually([] { return let_go.load(); });
        holding = false;
    }
    if (empty_answers.load() > 0) {
        --empty_answers;
        frame->samples = 0;
        frame->bits = 0;
        return MPC_STATUS_OK;
    }
    return library(demux, frame);
}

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

// The pages of an Ogg stream, each whole.
std::vector<std::string> ogg_pages(const std::string& file)
{
    std::vector<std::string> pages;
    size_t at = 0;
    while (at + 27 <= file.size() && file.compare(at, 4, "OggS") == 0) {
        const size_t segments = static_cast<unsigned char>(file[at + 26]);
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments && at + 27 + i < file.size(); ++i)
            length += static_cast<unsigned char>(file[at + 27 + i]);
        pages.push_back(file.substr(at, length));
        at += length;
    }
    return pages;
}

// A page's checksum written again (the Ogg polynomial, over the page with its field zero).
void seal_ogg_page(std::string& page)
{
    std::fill(page.begin() + 22, page.begin() + 26, '\0');
    std::uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i)
        page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

TEST(Vorbis, AStreamBegunBeforeTheFirstOnesSoundIsRefused)
{
    // The first stream's header pages, then the first page of another stream:
    // the decoder library refuses it (and keeps a few bytes, see scripts/lsan.supp).
    const std::vector<std::string> pages = ogg_pages(audio_test::read_fixture("vorbis_m.ogg"));
    ASSERT_GE(pages.size(), 3u);
    std::string other = pages[0];
    other[14] = static_cast<char>(other[14] ^ 0x5A);
    seal_ogg_page(other);
    const std::u16string path = audio_test::put_device_file("two_starts.ogg", pages[0] + pages[1] + other);
    EXPECT_FALSE(audio::DecoderVorbis(path).is_open());
    EXPECT_EQ(audio::PlayChain::create(path), nullptr);
}

// What a decoder holds goes with it: the leak check cannot see into the decoder
// library (its allocations are suppressed for the refusal above).
TEST(Vorbis, ADecoderGoneLeavesNothingAllocated)
{
#ifdef SV_HAVE_ALLOCATION_FIGURES
    const std::u16string path = audio_test::device_fixture("vorbis_m.ogg");
    auto round = [&](bool read) {
        audio::DecoderVorbis reader(path);
        ASSERT_TRUE(reader.is_open());
        if (read) {
            for (int i = 0; i < 3; ++i)
                reader.get_data(4096);
            reader.seek(reader.get_length() / 2);
            reader.get_data(4096);
        }
    };
    round(true);
    const size_t before = __sanitizer_get_current_allocated_bytes();
    for (int i = 0; i < 10; ++i) {
        round(false);
        round(true);
    }
    // A decoder never cleared keeps tens of kilobytes each time.
    EXPECT_LT(__sanitizer_get_current_allocated_bytes(), before + 1024);
#else
    GTEST_SKIP() << "needs the address sanitizer's allocation count";
#endif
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
    // After a seek the position is the place; the samples before it are never handed out.
    reader.seek(44100);
    EXPECT_EQ(reader.get_position(), 44100);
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

namespace {

// The fixture with one byte of its seek table (the packet before the end packet) changed.
std::string with_table_byte(int offset, char value)
{
    std::string bytes = audio_test::read_fixture("mpc.mpc");
    const size_t table = bytes.rfind("ST");
    EXPECT_NE(table, std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "SE\x03");
    bytes[table + static_cast<size_t>(offset)] = value;
    return bytes;
}

// Whether block holds the outside decoder's samples from place on.
bool from_the_place(const audio::PCMData& block, int place)
{
    static const std::vector<std::int16_t> reference = audio_test::to_samples(audio_test::read_fixture("mpc.ref.raw"));
    const std::vector<std::int16_t> got = audio_test::to_samples(
        std::string(reinterpret_cast<const char*>(block.data.data()), static_cast<size_t>(block.data.size())));
    return !got.empty() && audio_test::max_difference(got, reference, static_cast<size_t>(place) * 2) <= 1;
}

bool table_is_sound(const std::string& bytes)
{
    os::File file(audio_test::put_device_file("table.mpc", bytes), 0);
    return audio::mpc_seek_table_is_sound(file, 6, 4 * 44100);
}

TEST(MPCSeekTable, OnlyATableThatMatchesThePacketsIsSound)
{
    const std::string whole = audio_test::read_fixture("mpc.mpc");
    EXPECT_TRUE(table_is_sound(whole));
    // Tables that do not match what the file holds; the first five send the library's own
    // seek round for ever or crash it.
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        { "no points", with_table_byte(3, 0) },
        { "many points", with_table_byte(3, '\x7F') },
        { "another distance", with_table_byte(4, '\xFF') },
        { "a point elsewhere", with_table_byte(5, '\x7F') },
        { "the first point elsewhere", with_table_byte(4, '\x80') },
        { "no table", with_table_byte(0, 'X') },
        { "cut short", whole.substr(0, whole.size() - 20) },
        { "bytes in front", std::string(10, '\0') + whole },
        { "the older format", "MP+" + whole.substr(3) },
    };
    for (const auto& d : damaged)
        EXPECT_FALSE(table_is_sound(d.bytes)) << d.what;
    EXPECT_FALSE(audio::mpc_seek_table_is_sound(*std::make_unique<os::File>(audio_test::put_device_file("t.mpc", whole), 0), 6, 100 * 44100))
        << "too few audio packets for the samples";
}

// A packet size near 2^63 once wrapped the "packet inside the file" check round and sent
// the next packet's read past its buffer on the stack.
TEST(MPCSeekTable, APacketSizeNearTheLimitOfItsFieldIsRefused)
{
    const std::string hex = "4d50434b53480d2c4f158d08911d000d1b52470c01000000000000000045490771011e014150ffffffffffffffff5d";
    std::string head;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        head += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        { "filled", head + std::string(100, 'A') + "SE\x03" },
        { "short", head + "SE\x03" },
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        EXPECT_FALSE(table_is_sound(f.bytes));
        std::unique_ptr<audio::PlayChain> chain = audio::PlayChain::create(audio_test::put_device_file("huge.mpc", f.bytes));
        if (chain)
            audio_test::pull_all(*chain->get_pcm_provider(), 4096, 1000);
    }
}

// A seek makes the caller wait for no frame's decoding, through a sound table or not; the
// samples from the place are the outside decoder's, from an intact table or a damaged one.
TEST(MPC, ASeekDecodesNothingOnTheCallersThreadAndLandsOnThePlace)
{
    const struct {
        const char* what;
        std::string bytes;
    } files[] = {
        { "intact", audio_test::read_fixture("mpc.mpc") },
        { "damaged table", with_table_byte(5, '\x7F') },
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        audio::DecoderMPC reader(audio_test::put_device_file("seek.mpc", f.bytes));
        ASSERT_TRUE(reader.is_open());
        EXPECT_EQ(reader.get_data(500).get_samples(), 500);
        for (int place : { 170000, 3000, 100001, 100500, 0, 176399 }) {
            frames_decoded = 0;
            reader.seek(place);
            EXPECT_EQ(frames_decoded.load(), 0) << place;
            EXPECT_EQ(reader.get_position(), place);
            EXPECT_FALSE(reader.is_end());
            EXPECT_TRUE(from_the_place(reader.get_data(300), place)) << place;
        }
    }
}

// While the library decodes for the thread that takes the samples, the reader answers the
// others: they never wait for a frame's decoding.
TEST(MPC, WhileTheLibraryDecodesTheOtherOperationsAnswer)
{
    for (const std::string& bytes : { audio_test::read_fixture("mpc.mpc"), with_table_byte(5, '\x7F') }) {
        audio::DecoderMPC reader(audio_test::put_device_file("held.mpc", bytes));
        ASSERT_TRUE(reader.is_open());
        reader.seek(170000);
        let_go = false;
        frames_decoded = 0;
        held_at = 1;
        audio::PCMData taken;
        std::thread player([&] { taken = reader.get_data(100); });
        ASSERT_TRUE(testkit::eventually([] { return holding.load(); }));
        EXPECT_EQ(reader.get_position(), 170000);
        EXPECT_FALSE(reader.is_end());
        EXPECT_EQ(reader.get_length(), 4 * 44100);
        reader.seek(160000);
        EXPECT_EQ(reader.get_position(), 160000);
        let_go = true;
        player.join();
        held_at = 0;
        EXPECT_FALSE(waited_in_vain.load());
        // The later seek wins: the samples taken are its.
        EXPECT_TRUE(from_the_place(taken, 160000));
    }
}

TEST(MPC, ALibraryThatAnswersSuccessWithoutSamplesEndsTheData)
{
    audio::DecoderMPC reader(audio_test::device_fixture("mpc.mpc"));
    ASSERT_TRUE(reader.is_open());
    EXPECT_GT(reader.get_data(2000).get_samples(), 0);
    empty_answers = 10000000;
    const audio::PCMData block = reader.get_data(4096);
    const int left = empty_answers.exchange(0);
    EXPECT_EQ(block.data.size(), 0);
    EXPECT_GT(left, 10000000 - 100000) << "the reader stopped asking long before";
}

}
