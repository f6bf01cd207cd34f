// sndPlaySoundW and MessageBeep through the capture sink: what reaches the
// speaker is the file's samples, and a missing or broken file plays nothing.
#include "platform/audio/AudioSink.h"
#include "platform/audio/PlaySound.h"
#include "platform/host/Clock.h"
#include "platform/testkit/Eventually.h"
#include "platform/user/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low byte first, as RIFF wants it: 8000 (0x1F40) becomes 40 1F 00 00.
void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A mono 16-bit PCM file of the given samples, with an extra chunk before the data.
Bytes wav_of(const Bytes& samples, std::uint32_t rate = 8000)
{
    Bytes b { 'R', 'I', 'F', 'F' };
    // The RIFF size leaves out its own 8-byte header: 4 for the WAVE tag, 24 for the format chunk,
    // 10 for the extra chunk, 8 for the data header, then the samples.
    put32(b, static_cast<std::uint32_t>(4 + 24 + 10 + 8 + samples.size()));
    b.insert(b.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, rate);
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    // The size field says 1 but a pad byte follows, so a reader that does not round up to an even
    // offset misses the data chunk.
    b.insert(b.end(), { 'L', 'I', 'S', 'T', 1, 0, 0, 0, 'x', 0 }); // odd size, padded
    b.insert(b.end(), { 'd', 'a', 't', 'a' });
    put32(b, static_cast<std::uint32_t>(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

std::string device_dir() { return std::getenv("HANDHELD_DEVICE_DIR"); }

void write_host_file(const std::string& path, const Bytes& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller goes on.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that does not exist reads as empty, which lets the tests poll for the capture before it
// is created.
Bytes read_host_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

class PlaySound : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::set_manual_clock(true);
        platform::ensure_thread_queue();
        capture = device_dir() + "/speaker.wav";
        // The device folder is shared between tests, so an earlier capture has to go before one of
        // them checks that no file was made.
        std::filesystem::remove(capture);
        platform::set_audio_sink(platform::AudioSinkKind::Capture, capture);
    }
    void TearDown() override
    {
        // Stops a sound still playing while the capture sink is in place.
        sndPlaySoundW(nullptr, 0);
        platform::reset_audio_sink();
    }
    std::string capture;
};

TEST_F(PlaySound, FileSamplesReachTheSpeaker)
{
    Bytes samples;
    // 80 samples at 8000 Hz last 10 ms, so the clock step of 20 below covers them.
    for (int i = 0; i < 80; ++i)
        put16(samples, static_cast<std::uint16_t>(i * 100));
    write_host_file(device_dir() + "/res/2.wav", wav_of(samples));
    ASSERT_TRUE(sndPlaySoundW(u"\\res\\2.wav", SND_ASYNC));
    host::advance_clock(20);
    // The device plays on its own thread as the clock has moved.
    EXPECT_TRUE(testkit::eventually([&] { return read_host_file(capture).size() >= 44 + samples.size(); }));
    sndPlaySoundW(nullptr, 0);
    Bytes played = read_host_file(capture);
    // An exact size after the stop shows that nothing was added behind the samples.
    ASSERT_EQ(played.size(), 44 + samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), played.begin() + 44));
}

TEST_F(PlaySound, MissingOrBrokenFilesPlayNothing)
{
    EXPECT_FALSE(sndPlaySoundW(u"\\res\\missing.wav", SND_ASYNC));
    Bytes good = wav_of(Bytes(40, 0));
    Bytes not_pcm = good;
    // Offset 20 is the format tag: 12 bytes of RIFF header, then 8 of chunk header.
    not_pcm[20] = 3;
    Bytes data_past_end = good;
    // Low byte of the data size, just before the 40 sample bytes; the chunk now claims 255.
    data_past_end[data_past_end.size() - 40 - 4] = 0xFF;
    // 46 bytes end right after the extra chunk (12 + 24 + 10), and the RIFF size is set to match,
    // 46 - 8 = 38.
    Bytes no_data(good.begin(), good.begin() + 46);
    no_data[4] = 38;
    const std::vector<std::pair<const char*, Bytes>> broken = {
        { "empty", {} },
        { "not RIFF", Bytes { 'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E' } },
        { "not PCM", not_pcm },
        { "data chunk longer than the file", data_past_end },
        { "no data chunk", no_data },
    };
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::parse_wav(bytes));
        write_host_file(device_dir() + "/res/broken.wav", bytes);
        EXPECT_FALSE(sndPlaySoundW(u"\\res\\broken.wav", SND_ASYNC));
    }
    // The unpatched file parses, so the refusals above come from the edits.
    EXPECT_TRUE(platform::parse_wav(good));
    EXPECT_FALSE(std::filesystem::exists(capture)) << "nothing was played";
}

TEST_F(PlaySound, MessageBeepPlaysAShortTone)
{
    ASSERT_TRUE(MessageBeep(0x30));
    host::advance_clock(200);
    // 22050 / 8 * 2 is 5512 bytes, an eighth of a second of 16-bit mono at 22050 Hz, well inside
    // the 200 ms step.
    EXPECT_TRUE(testkit::eventually([&] { return read_host_file(capture).size() >= 44u + 22050 / 8 * 2; }));
    sndPlaySoundW(nullptr, 0);
    Bytes played = read_host_file(capture);
    ASSERT_GT(played.size(), 44u + 1000u);
    int loud = 0;
    // Counts samples beyond 4000 either way, so a capture of silence or a faint tone fails.
    for (size_t i = 44; i + 1 < played.size(); i += 2)
        if (std::abs(static_cast<std::int16_t>(played[i] | played[i + 1] << 8)) > 4000)
            ++loud;
    EXPECT_GT(loud, 100);
}

}
