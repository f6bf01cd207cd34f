// The player on the virtual wave output, paced by the test clock, with what it
// plays captured to a WAV file.
#include "AudioTestFiles.h"

#include "audio/PlayerPCM.h"
#include "audio/PlayerPCMImpl.h"
#include "base/CriticalSection.h"
#include "base/FatalError.h"
#include "base/ScopedLock.h"
#include "platform/audio/AudioSink.h"
#include "platform/host/Clock.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/TestClock.h"
#include "platform/user/MessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using audio::PCMData;

// A chain of `frames` frames numbered from `first`: left = n, right = -n (16 bits);
// after switch_at frames it goes on in a second format.
class Source : public audio::Provider<PCMData> {
public:
    Source(int frames, int channels, int rate, int first = 0)
        : m_frames(frames)
        , m_channels(channels)
        , m_rate(rate)
        , m_first(first)
    {
    }

    void switch_format_at(int frame, int channels, int rate)
    {
        m_switch_at = frame;
        m_channels2 = channels;
        m_rate2 = rate;
    }

    PCMData get_data(int count) override
    {
        liba::ScopedLock hold(m_lock);
        ++pulls;
        int end = m_frames;
        int channels = m_channels, rate = m_rate;
        if (m_switch_at >= 0 && m_given >= m_switch_at) {
            channels = m_channels2;
            rate = m_rate2;
        } else if (m_switch_at >= 0) {
            end = m_switch_at;
        }
        int n = std::min(count, end - m_given);
        if (n <= 0)
            return {};
        PCMData block;
        block.data = liba::SharedBuffer(n * channels * 2);
        auto* out = reinterpret_cast<std::int16_t*>(block.data.writable_data());
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                out[i * channels + c] = sample(m_first + m_given + i, c);
        block.channels = channels;
        block.bits = 16;
        block.rate = rate;
        m_given += n;
        given.store(m_given);
        return block;
    }

    static std::int16_t sample(int frame, int channel)
    {
        int v = frame % 30000;
        return static_cast<std::int16_t>(channel == 0 ? v : -v);
    }

    std::atomic<int> pulls { 0 };
    std::atomic<int> given { 0 };

private:
    liba::CriticalSection m_lock;
    int m_frames, m_channels, m_rate, m_first;
    int m_given { 0 };
    int m_switch_at { -1 };
    int m_channels2 { 0 }, m_rate2 { 0 };
};

using testkit::eventually;

// Steps the clock (20 ms at most) until the condition holds, each step once the
// player's thread and the device's both wait (or the file could have been played 100 times).
bool play_until(const std::function<bool()>& condition)
{
    return testkit::step_until(condition, host::kEveryWaiter, 20, 100'000);
}

struct Captured {
    int channels { 0 };
    int rate { 0 };
    std::vector<std::int16_t> samples;
};

Captured read_capture(const std::string& path)
{
    std::string wav = testkit::read_host_file(path);
    Captured c;
    if (wav.size() < 44)
        return c;
    c.channels = static_cast<unsigned char>(wav[22]);
    c.rate = static_cast<unsigned char>(wav[24]) | static_cast<unsigned char>(wav[25]) << 8 | static_cast<unsigned char>(wav[26]) << 16;
    c.samples = audio_test::to_samples(wav.substr(44));
    return c;
}

// Frames [from, from + count) of a source numbered from `first`.
bool holds_frames(const Captured& c, size_t at_frame, int first, int count)
{
    for (int i = 0; i < count; ++i)
        for (int ch = 0; ch < c.channels; ++ch) {
            size_t k = (at_frame + static_cast<size_t>(i)) * static_cast<size_t>(c.channels) + static_cast<size_t>(ch);
            if (k >= c.samples.size() || c.samples[k] != Source::sample(first + i, ch))
                return false;
        }
    return true;
}

class Player : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::set_manual_clock(true);
        capture = host::device_root() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav";
        platform::set_audio_sink(platform::AudioSinkKind::Capture, capture);
    }
    void TearDown() override { platform::reset_audio_sink(); }

    size_t captured_frames(int align = 4) { return (testkit::read_host_file(capture).size() - 44) / static_cast<size_t>(align); }
    void plays_a_change_of_format(int at);

    std::string capture;
};

constexpr int kBufferFrames = 44100 * 200 / 1000;

TEST_F(Player, PlaysAChainToItsEndInBuffersOf200Milliseconds)
{
    Source source(3 * 44100 + 123, 2, 44100);
    audio::PlayerPCM player;
    EXPECT_TRUE(player.is_stopped());
    EXPECT_EQ(player.get_pending_samples(), 0) << "no device yet";
    source.connect(&player);
    ASSERT_TRUE(player.play());
    EXPECT_FALSE(player.is_stopped());
    // Six buffers of 8820 frames take four pulls of 16384.
    ASSERT_TRUE(eventually([&] { return source.given.load() == 4 * 16384; }));
    EXPECT_EQ(player.get_pending_samples(), 4 * 16384);
    host::advance_clock(200);
    ASSERT_TRUE(eventually([&] { return testkit::read_host_file(capture).size() == 44u + 4u * kBufferFrames; }));
    ASSERT_TRUE(eventually([&] { return player.get_pending_samples() == 4 * 16384 - kBufferFrames; }));
    host::advance_clock(100);
    EXPECT_EQ(player.get_pending_samples(), 4 * 16384 - kBufferFrames - 4410) << "the device's position counts";

    ASSERT_TRUE(play_until([&] { return player.is_stopped(); }));
    source.connect(nullptr);
    Captured c = read_capture(capture);
    EXPECT_EQ(c.channels, 2);
    EXPECT_EQ(c.rate, 44100);
    ASSERT_EQ(c.samples.size(), 2u * (3 * 44100 + 123));
    EXPECT_TRUE(holds_frames(c, 0, 0, 3 * 44100 + 123));
    EXPECT_EQ(player.get_pending_samples(), 0);
}

TEST_F(Player, AnEmptyChainIsPulledOnceAndStops)
{
    Source source(0, 2, 44100);
    audio::PlayerPCM player;
    source.connect(&player);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(eventually([&] { return player.is_stopped(); }));
    EXPECT_EQ(source.pulls.load(), 1);
    EXPECT_FALSE(std::filesystem::exists(capture)) << "no device was opened";
    source.connect(nullptr);
}

TEST_F(Player, ADeviceThatCannotOpenLeavesAStoppedPlayer)
{
    platform::set_audio_sink(platform::AudioSinkKind::Failing);
    Source source(44100, 1, 22050);
    audio::PlayerPCM player;
    source.connect(&player);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(eventually([&] { return player.is_stopped(); }));
    EXPECT_EQ(player.get_pending_samples(), 0);

    // With a device to play on, the next play goes ahead.
    platform::set_audio_sink(platform::AudioSinkKind::Capture, capture);
    ASSERT_TRUE(player.play());
    EXPECT_FALSE(player.is_stopped());
    ASSERT_TRUE(play_until([&] { return player.is_stopped(); }));
    source.connect(nullptr);
    Captured c = read_capture(capture);
    EXPECT_EQ(c.rate, 22050);
    EXPECT_EQ(c.samples.size() + 16384u, 44100u) << "the block taken before the failed open is dropped";
}

// A play right after a stop, with another chain linked between, starts that chain
// at once: the old device is given back without draining, and its late
// completions never touch the buffers of the new one.
TEST_F(Player, StopThenPlayStartsTheNewChainAtOnce)
{
    Source first(10 * 44100, 2, 44100, 0);
    Source second(2 * 44100, 2, 44100, 50000);
    audio::PlayerPCM player;
    first.connect(&player);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(eventually([&] { return first.given.load() == 4 * 16384; }));
    host::advance_clock(200);
    ASSERT_TRUE(eventually([&] { return captured_frames() == kBufferFrames; }));

    ASSERT_TRUE(player.stop());
    EXPECT_TRUE(player.is_stopped());
    first.connect(nullptr);
    second.connect(&player);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(eventually([&] { return second.given.load() == 4 * 16384; }));
    ASSERT_TRUE(play_until([&] { return player.is_stopped(); }));
    second.connect(nullptr);

    Captured c = read_capture(capture);
    ASSERT_EQ(c.samples.size(), 2u * (kBufferFrames + 2 * 44100));
    EXPECT_TRUE(holds_frames(c, 0, 0, kBufferFrames));
    EXPECT_TRUE(holds_frames(c, kBufferFrames, 50000, 2 * 44100)) << "the second chain whole and in order";
}

TEST_F(Player, AStopWhileDrainingCutsTheSound)
{
    Source source(kBufferFrames * 3, 2, 44100);
    audio::PlayerPCM player;
    source.connect(&player);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(eventually([&] { return source.pulls.load() >= 2; }));
    ASSERT_TRUE(player.stop());
    EXPECT_TRUE(player.is_stopped());
    // Once the device is given back there is no position to read.
    ASSERT_TRUE(eventually([&] { return player.get_pending_samples() == 0; }));
    // A second on, with the player's thread back in its wait.
    host::advance_clock(1000);
    ASSERT_TRUE(testkit::wait_until_waiting());
    source.connect(nullptr);
    EXPECT_FALSE(std::filesystem::exists(capture)) << "nothing was heard after the stop";
}

// A chain that changes its format plays on, on a device opened again, and is
// playing (not stopped) while it does.
void Player::plays_a_change_of_format(int at)
{
    Source source(30000, 1, 22050);
    source.switch_format_at(at, 2, 44100);
    audio::PlayerPCM player;
    source.connect(&player);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(play_until([&] { return source.given.load() > at; }));
    // Never stopped on the way from one device to the next.
    bool stopped_between = false;
    ASSERT_TRUE(play_until([&] {
        stopped_between = stopped_between || player.is_stopped();
        return std::filesystem::exists(std::filesystem::path(capture).replace_extension(".2.wav"));
    }));
    EXPECT_FALSE(stopped_between);
    ASSERT_TRUE(play_until([&] { return player.is_stopped(); }));
    source.connect(nullptr);
    Captured mono = read_capture(capture);
    EXPECT_EQ(mono.channels, 1);
    EXPECT_EQ(mono.rate, 22050);
    EXPECT_EQ(mono.samples.size(), static_cast<size_t>(at));
    EXPECT_TRUE(holds_frames(mono, 0, 0, at));
    Captured stereo = read_capture(std::filesystem::path(capture).replace_extension(".2.wav").string());
    EXPECT_EQ(stereo.channels, 2);
    EXPECT_EQ(stereo.rate, 44100);
    EXPECT_EQ(stereo.samples.size(), 2u * static_cast<size_t>(30000 - at));
    EXPECT_TRUE(holds_frames(stereo, 0, at, 30000 - at));
}

TEST_F(Player, AChangeOfFormatReopensTheDevice) { plays_a_change_of_format(10000); }

// The last block of the old format fills its buffer exactly: that buffer goes to the old
// device, and the new format's samples wait for the new one.
TEST_F(Player, AChangeOfFormatAtTheEndOfABufferReopensTheDevice) { plays_a_change_of_format(2 * 22050 * 200 / 1000); }

TEST_F(Player, PlayWhilePlayingChangesNothing)
{
    Source source(44100, 2, 44100);
    audio::PlayerPCM player;
    source.connect(&player);
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(eventually([&] { return source.given.load() == 44100; }));
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(play_until([&] { return player.is_stopped(); }));
    source.connect(nullptr);
    Captured c = read_capture(capture);
    EXPECT_EQ(c.samples.size(), 2u * 44100u);
    EXPECT_TRUE(holds_frames(c, 0, 0, 44100));
}

// Counts hours into playback, started there: the frames taken pass the range of 32-bit
// integers after 13 hours at 44.1 kHz, the device's count wraps at 2^32.
TEST(PlayerCounts, UnplayedFramesAcrossTheEndsOfTheCounts)
{
    constexpr std::int64_t int_end = 2147483647;
    constexpr std::int64_t wrap = std::int64_t { 1 } << 32;
    struct Case {
        std::int64_t fetched;
        std::int64_t played; // as the device counts it, before its wrap
        int unplayed;
    };
    const Case cases[] = {
        { 100000, 90000, 10000 },
        { 90000, 100000, 0 },
        { int_end + 20000, int_end + 5000, 15000 },
        { int_end + 10, int_end - 30000, 30010 },
        { wrap + 3000, wrap - 1000, 4000 },
        { wrap + 3000, wrap + 1000, 2000 },
        { 5 * wrap + 10, 5 * wrap + 5, 5 },
        { 5 * wrap, 5 * wrap + 7, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(audio::unplayed_frames(c.fetched, static_cast<DWORD>(c.played)), c.unplayed) << c.fetched << " " << c.played;
}

TEST(PlayerDeath, APushIsAFatalError)
{
    auto old = platform::set_message_box_handler([](HWND, const std::u16string&, const std::u16string&, UINT) { return IDOK; });
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            audio::PlayerPCM player;
            player.on_data(PCMData {});
        },
        ::testing::ExitedWithCode(3), "");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    platform::set_message_box_handler(old);
}

}
