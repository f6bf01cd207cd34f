// The sound library through the capture sink: what reaches the speaker is the
// sample as sox decodes it, other rates are resampled to the mixer's, channels
// add up, a stop ends the sound at once, and anything but 8 or 16-bit PCM is
// refused with a reason.
#include "platform/audio/AudioSink.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/host/Clock.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;

// Joins little-endian byte pairs after skipping the given header length; an odd byte at the end is
// dropped.
Samples as_samples(const std::string& bytes, size_t skip = 0)
{
    Samples out;
    for (size_t i = skip; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return out;
}

class SoundLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::set_manual_clock(true);
        capture = folder.file("speaker.wav");
        // The sink has to be chosen before the library starts, because FSOUND_Init depends on it:
        // with a failing sink it returns false, as the last test shows.
        platform::set_audio_sink(platform::AudioSinkKind::Capture, capture);
        ASSERT_TRUE(FSOUND_Init(22050, 32, 0));
    }
    void TearDown() override
    {
        // The library closes while its sink is still the configured one.
        FSOUND_Close();
        platform::reset_audio_sink();
    }

    // A sound made by sox: "synth" arguments at a rate, channel count and width.
    std::string make(const std::string& name, int rate, int channels, int bits, const std::string& synth)
    {
        const std::string path = folder.file(name);
        int code = -1;
        // Eight-bit WAV samples are unsigned, so that width names its encoding. The error output
        // is joined to the normal output so that a failing sox run explains itself in the message
        // below.
        std::string out = testkit::run_program("sox -R -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b "
                                                   + std::to_string(bits) + (bits == 8 ? " -e unsigned-integer " : " ")
                                                   + path + " synth " + synth + " 2>&1",
                                               {}, &code);
        EXPECT_EQ(code, 0) << out;
        return testkit::read_host_file(path);
    }

    // The file as sox decodes it to the mixer's format: 22050 Hz, 16-bit stereo.
    Samples decoded(const std::string& name)
    {
        int code = -1;
        // The error output stays apart here, because the program's output is the sample data
        // itself.
        std::string raw = testkit::run_program("sox -R " + folder.file(name) + " -t raw -e signed-integer -b 16 -c 2 -r 22050 -", {}, &code);
        EXPECT_EQ(code, 0);
        return as_samples(raw);
    }

    FSOUND_SAMPLE* load(const std::string& bytes)
    {
        return FSOUND_Sample_Load(FSOUND_FREE, bytes.data(), FSOUND_LOADMEMORY, 0, static_cast<int>(bytes.size()));
    }

    // Samples captured so far (the header is 44 bytes).
    Samples played()
    {
        std::error_code ec;
        // The capture does not exist until something was played, which counts as no samples.
        if (!std::filesystem::exists(capture, ec))
            return {};
        return as_samples(testkit::read_host_file(capture), 44);
    }

    // Steps the clock (10 ms at most) until `frames` stereo frames were played,
    // each step once the mixer and the device both wait.
    bool play_until(size_t frames)
    {
        // The capture is interleaved stereo, so a frame is two samples.
        return testkit::step_until([&] { return played().size() >= frames * 2; }, host::kEveryWaiter, 10);
    }

    // A fresh fixture, and with it a fresh folder, is made for each test, so the capture starts
    // out missing.
    testkit::HostTempFolder folder;
    std::string capture;
};

TEST_F(SoundLibrary, WhatIsPlayedIsTheDecodedSample)
{
    struct Case {
        const char* name;
        int channels;
        int bits;
        const char* synth;
    };
    const Case cases[] = {
        { "mono16.wav", 1, 16, "0.3 sine 440 gain -3" },
        { "mono8.wav", 1, 8, "0.2 sine 300 gain -3" },
        { "stereo16.wav", 2, 16, "0.25 sine 440 sine 700 gain -3" },
    };
    Samples expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FSOUND_SAMPLE* sample = load(make(c.name, 22050, c.channels, c.bits, c.synth));
        ASSERT_NE(sample, nullptr) << FSOUND_GetErrorText();
        Samples source = decoded(c.name);
        // The library counts frames while the decoded data holds two samples per frame, also for
        // the mono files.
        EXPECT_EQ(FSOUND_Sample_GetLength(sample) * 2, source.size());
        // The capture keeps growing over the cases, so the expected samples are gathered in the
        // same order and compared once at the end.
        expected.insert(expected.end(), source.begin(), source.end());
        EXPECT_GE(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
        // The sample may be freed only after its last frame was played, since freeing ends the
        // sound.
        ASSERT_TRUE(play_until(expected.size() / 2));
        FSOUND_Sample_Free(sample);
    }
    // Each sound ends where it ends: nothing but the samples, one after another.
    host::advance_clock(500);
    // The additional 500 ms give stray output a chance to appear; the comparison then demands
    // equal length as well as equal samples.
    ASSERT_TRUE(testkit::wait_until_waiting());
    EXPECT_EQ(played(), expected);
}

TEST_F(SoundLibrary, OtherRatesAreResampledToTheMixersRate)
{
    struct Case {
        const char* name;
        int rate;
        int channels;
    };
    const Case cases[] = { { "low.wav", 11025, 1 }, { "high.wav", 44100, 2 }, { "odd.wav", 16000, 1 } };
    size_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = make(c.name, c.rate, c.channels, 16, "0.4 sine 200 gain -3");
        FSOUND_SAMPLE* sample = load(bytes);
        ASSERT_NE(sample, nullptr) << FSOUND_GetErrorText();
        const unsigned frames = FSOUND_Sample_GetLength(sample);
        EXPECT_EQ(FSOUND_Sample_GetRate(sample), c.rate);
        // The tone lasts 0.4 s, so 11025 Hz gives 4410 frames.
        EXPECT_EQ(frames, static_cast<unsigned>(c.rate * 4 / 10));
        // Each case comes to 8820 frames at the mixer's rate, for example 6400 * 22050 / 16000.
        const size_t out_frames = static_cast<size_t>(frames * 22050.0 / c.rate);
        Samples reference = decoded(c.name);
        ASSERT_GE(FSOUND_PlaySound(FSOUND_FREE, sample), 0);
        ASSERT_TRUE(play_until(total + out_frames));
        // Leaves time for a possible extra frame to arrive before the length is checked.
        host::advance_clock(200);
        ASSERT_TRUE(testkit::wait_until_waiting());
        Samples all = played();
        // The step is rounded down, which may give one frame more.
        ASSERT_GE(all.size(), (total + out_frames) * 2);
        ASSERT_LE(all.size(), (total + out_frames + 1) * 2);
        // Close to what sox's resampler makes of it (a 200 Hz tone barely differs).
        int worst = 0;
        // The last 40 samples, 20 stereo frames, are left out of the comparison. The current sound
        // starts at twice the frames captured before it.
        for (size_t i = 0; i < std::min(reference.size(), out_frames * 2) - 40; ++i)
            worst = std::max(worst, std::abs(all[total * 2 + i] - reference[i]));
        EXPECT_LT(worst, 600);
        // Taken from the real capture length, so an extra frame does not shift the start of the
        // next sound.
        total = all.size() / 2;
        FSOUND_Sample_Free(sample);
    }
}

TEST_F(SoundLibrary, ChannelsAddUpAtTheirVolume)
{
    const std::string tone = make("tone.wav", 22050, 1, 16, "0.1 square 100 gain -8");
    FSOUND_SAMPLE* a = load(tone);
    FSOUND_SAMPLE* b = load(tone);
    ASSERT_TRUE(a && b);
    Samples source = decoded("tone.wav");
    // The mixer works ahead as far as its buffers go, so a channel started after
    // another would come a few blocks later. A silence of exactly the three blocks
    // fills every buffer first; once it has left its channel, nothing more is mixed
    // until the clock moves, and both tones start together after it.
    constexpr size_t kAhead = 3 * 1024;
    const std::string silence_path = folder.file("silence.wav");
    int code = -1;
    // The -D option turns dither off, so the silence is made of exact zeros, and the s suffix
    // makes trim count samples instead of seconds.
    testkit::run_program("sox -R -D -r 22050 -c 1 -n -b 16 " + silence_path + " trim 0 " + std::to_string(kAhead) + "s", {}, &code);
    ASSERT_EQ(code, 0);
    FSOUND_SAMPLE* silence = load(testkit::read_host_file(silence_path));
    ASSERT_TRUE(silence);
    ASSERT_EQ(FSOUND_Sample_GetLength(silence), static_cast<unsigned>(kAhead));
    const int ahead = FSOUND_PlaySound(FSOUND_FREE, silence);
    ASSERT_EQ(ahead, 0);
    // The clock stands still here: the silence leaves its channel once it is mixed into the
    // buffers, before it has been played.
    ASSERT_TRUE(testkit::eventually([&] { return !FSOUND_IsPlaying(ahead); }));
    ASSERT_TRUE(FSOUND_SetVolume(FSOUND_ALL, 255));
    const int first = FSOUND_PlaySound(FSOUND_FREE, a);
    // Channel 1 gets its volume before a sound plays on it, so the test also relies on a channel
    // keeping its volume when the next sound starts.
    ASSERT_TRUE(FSOUND_SetVolume(1, 128));
    const int second = FSOUND_PlaySound(FSOUND_FREE, b);
    // The silence has freed channel 0, so the two tones land on 0 and 1; the volumes expected
    // below depend on that.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ASSERT_TRUE(play_until(kAhead + source.size() / 2));
    Samples mixed = played();
    // The exact length proves that both tones started on the same frame; a later start of the
    // second would make the capture longer.
    ASSERT_EQ(mixed.size(), 2 * kAhead + source.size());
    for (size_t i = 0; i < 2 * kAhead; ++i)
        ASSERT_EQ(mixed[i], 0) << i;
    for (size_t i = 0; i < source.size(); ++i)
        ASSERT_EQ(mixed[2 * kAhead + i], std::clamp(source[i] + source[i] * 128 / 255, -32768, 32767)) << i;
    EXPECT_FALSE(FSOUND_IsPlaying(first));
    FSOUND_Sample_Free(silence);
    FSOUND_Sample_Free(a);
    FSOUND_Sample_Free(b);
}

TEST_F(SoundLibrary, StopAndFreeEndTheSoundAtOnce)
{
    const std::string long_tone = make("long.wav", 22050, 1, 16, "3 sine 440 gain -3");
    // Runs once with an explicit stop and once with just the free, which must silence the channel
    // by itself.
    for (bool by_free : { false, true }) {
        SCOPED_TRACE(by_free ? "freed" : "stopped");
        FSOUND_SAMPLE* sample = load(long_tone);
        const int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
        ASSERT_GE(channel, 0);
        // The second round appends to the capture of the first, so progress is measured from here.
        const size_t before = played().size() / 2;
        // 2048 frames are about 93 ms of a three-second tone, so it must still be playing.
        ASSERT_TRUE(play_until(before + 2048));
        EXPECT_TRUE(FSOUND_IsPlaying(channel));
        if (by_free) {
            FSOUND_Sample_Free(sample);
        } else {
            ASSERT_TRUE(FSOUND_StopSound(FSOUND_ALL));
            FSOUND_Sample_Free(sample);
        }
        EXPECT_FALSE(FSOUND_IsPlaying(channel));
        const size_t stopped_at = played().size();
        // Four seconds would be enough for the rest of the tone, so an unchanged size shows that
        // the stop dropped it, including what was already buffered.
        host::advance_clock(4000);
        ASSERT_TRUE(testkit::wait_until_waiting());
        EXPECT_EQ(played().size(), stopped_at);
        // Guards against a pass where the tone had simply run to its end: less than one second of
        // it was captured.
        EXPECT_LT(stopped_at / 2 - before, 22050u);
    }
}

TEST_F(SoundLibrary, BadSoundsAreRefusedWithAReason)
{
    const std::string good = make("good.wav", 8000, 1, 16, "0.05 sine 440");
    // Overwrites bytes in a copy of the good file, so the cases do not affect one another.
    auto patched = [&](size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::string b = good;
        for (std::uint8_t v : bytes)
            b[at++] = static_cast<char>(v);
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The offsets are those of a plain WAV header: 20 format tag, 22 channels, 24 rate, 28 byte
    // rate, 32 block align, 34 bits. The 24-bit and 3-channel cases also patch the dependent
    // fields, 24000 bytes per second with blocks of 3 and 48000 with blocks of 6, so that the
    // width or the channel count is the one thing to refuse.
    const Case cases[] = {
        { "not RIFF", "RIFX" + good.substr(4), "not a RIFF WAVE file" },
        { "truncated", good.substr(0, good.size() - 10), "past the end" },
        { "ADPCM", patched(20, { 2, 0 }), "not PCM" },
        { "24 bits", patched(28, { 0xC0, 0x5D, 0, 0, 3, 0, 24, 0 }), "24-bit" },
        { "3 channels", patched(22, { 3, 0, 0x40, 0x1F, 0, 0, 0x80, 0xBB, 0, 0, 6, 0 }), "3 channels" },
        { "rate 0", patched(24, { 0, 0, 0, 0 }), "rate" },
        { "block size", patched(32, { 4, 0 }), "block size" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load(c.bytes), nullptr);
        EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_FILE_FORMAT);
        // Looks for a fragment of the message, so its wording around the reason may change.
        EXPECT_NE(std::string(FSOUND_GetErrorText()).find(c.reason), std::string::npos) << FSOUND_GetErrorText();
    }
    // The same good bytes without the load-from-memory flag are refused as unsupported, not as a
    // bad format.
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, good.data(), 0, 0, static_cast<int>(good.size())), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_UNSUPPORTED);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, good.data(), FSOUND_LOADMEMORY, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_Sample_GetLength(nullptr), 0u);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, nullptr), -1);
    FSOUND_SAMPLE* sample = load(good);
    ASSERT_NE(sample, nullptr);
    // A successful load clears the error left by the refused calls above.
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_NONE);
    // 0.05 s at 8000 Hz.
    EXPECT_EQ(FSOUND_Sample_GetLength(sample), 400u);
    FSOUND_Sample_Free(sample);
    EXPECT_TRUE(played().empty()) << "nothing was played";
}

TEST_F(SoundLibrary, WithoutAMixerSamplesLoadButNothingPlays)
{
    const std::string tone = make("tone.wav", 22050, 1, 16, "0.1 sine 440");
    // TearDown closes the library again, so closing twice has to work.
    FSOUND_Close();
    EXPECT_EQ(FSOUND_GetOutputRate(), 0);
    FSOUND_SAMPLE* sample = load(tone);
    ASSERT_NE(sample, nullptr);
    // 0.1 s at 22050 Hz; the length is known without a running mixer.
    EXPECT_EQ(FSOUND_Sample_GetLength(sample), 2205u);
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, sample), -1);
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_UNINITIALIZED);
    // With the failing sink a restart is refused with an error of its own, and the output rate
    // stays 0.
    platform::set_audio_sink(platform::AudioSinkKind::Failing);
    EXPECT_FALSE(FSOUND_Init(22050, 32, 0));
    EXPECT_EQ(FSOUND_GetError(), FSOUND_ERR_INIT);
    EXPECT_EQ(FSOUND_GetOutputRate(), 0);
    // A sample loaded without a mixer is still freed by the caller, even after the failed start.
    FSOUND_Sample_Free(sample);
}

}
