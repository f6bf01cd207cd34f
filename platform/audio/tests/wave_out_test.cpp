/*
 * Drives the waveOut functions against a chosen audio sink and checks return codes, notifications,
 * positions and the samples that come out. The fixture puts the host on a manual clock with the
 * virtual sink and empties the message queue; tests queue buffers, step the clock, then take the
 * messages. Notifications arrive on the test thread's own queue, so a test has to take them in the
 * order they were posted. The capture and SDL tests pick another sink before opening and read its
 * file after closing; the callback test shares its record with the callback under a mutex.
 */
#include "platform/audio/AudioSink.h"
#include "platform/audio/WaveOut.h"
#include "platform/host/Clock.h"
#include "platform/user/messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Completions come to this thread's own message queue.
bool next_message(MSG& out)
{
    // Up to 10000 polls with a 1 ms sleep between them give the device about ten seconds, so a
    // lost completion fails the test instead of hanging it.
    for (int i = 0; i < 10000; ++i) {
        if (PeekMessageW(&out, nullptr, 0, 0, PM_REMOVE))
            return true;
        // The device's own thread has to look at the clock first.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool message_waiting()
{
    // PM_NOREMOVE leaves the message where it is, so a later next_message still finds it.
    MSG msg {};
    return PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// Messages already in the queue, without waiting.
size_t take_waiting_messages(std::vector<MSG>& out)
{
    MSG msg {};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        out.push_back(msg);
    // The count is that of the whole vector, so a caller that wants just the new messages has to
    // pass an empty one.
    return out.size();
}

// CALLBACK_THREAD takes a thread id as its callback argument; this is the id the tests hand to
// waveOutOpen.
DWORD this_thread() { return platform::current_thread_id(); }

// Fills the derived fields from the three arguments without checking them, so that tests can also
// build formats that must be refused.
WAVEFORMATEX pcm(int channels, int rate, int bits)
{
    WAVEFORMATEX f {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(channels);
    f.nSamplesPerSec = static_cast<DWORD>(rate);
    f.wBitsPerSample = static_cast<WORD>(bits);
    // Bytes in one sample of all channels: 2 channels at 16 bits give 4. At 44100 Hz the next
    // field is then 176400.
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

// The header keeps a raw pointer into bytes, so a Buffer must not be copied, resized or destroyed
// while a device holds its header.
struct Buffer {
    explicit Buffer(size_t size, BYTE fill = 0)
        : bytes(size, fill)
    {
        header.lpData = reinterpret_cast<LPSTR>(bytes.data());
        header.dwBufferLength = static_cast<DWORD>(size);
    }
    std::vector<BYTE> bytes;
    WAVEHDR header {};
};

// The position counts one sample for all channels together: 100 ms of 44100 Hz stereo is 4410, not
// 8820.
DWORD played_samples(HWAVEOUT device)
{
    MMTIME time {};
    time.wType = TIME_SAMPLES;
    EXPECT_EQ(waveOutGetPosition(device, &time, sizeof time), MMSYSERR_NOERROR);
    // The call may answer in another unit and say so in wType, so the type is checked before the
    // union is read.
    EXPECT_EQ(time.wType, static_cast<UINT>(TIME_SAMPLES));
    return time.u.sample;
}

class WaveOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::set_manual_clock(true);
        // Notifications are posted to this thread, so its queue has to exist before a device is
        // opened.
        platform::ensure_thread_queue();
        platform::set_audio_sink(platform::AudioSinkKind::Virtual);
        // Messages left over from an earlier test would otherwise be taken for this test's first
        // notification.
        std::vector<MSG> stale;
        take_waiting_messages(stale);
    }
    // The clock mode is left as the test set it; the next SetUp makes it manual again.
    void TearDown() override { platform::reset_audio_sink(); }

    // Also takes the open notification, so the next message a test sees belongs to a buffer or to
    // closing.
    HWAVEOUT open(const WAVEFORMATEX& format)
    {
        HWAVEOUT device = nullptr;
        EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, this_thread(), 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
        MSG m {};
        EXPECT_TRUE(next_message(m));
        EXPECT_EQ(m.message, static_cast<UINT>(MM_WOM_OPEN));
        EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(device));
        return device;
    }

    // A header has to be prepared before it is written. Tests queue the same buffer again after it
    // completes, so preparing it a second time must succeed too. A failed ASSERT leaves just this
    // helper, not the test that called it.
    void queue(HWAVEOUT device, Buffer& b)
    {
        ASSERT_EQ(waveOutPrepareHeader(device, &b.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &b.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }

    // The header's address in lParam tells which buffer finished; by the time the message is read,
    // the flags must already show it done and out of the queue.
    void expect_done(HWAVEOUT device, Buffer& b)
    {
        MSG m {};
        ASSERT_TRUE(next_message(m));
        EXPECT_EQ(m.message, static_cast<UINT>(MM_WOM_DONE));
        EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(device));
        EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(&b.header));
        EXPECT_TRUE(b.header.dwFlags & WHDR_DONE);
        EXPECT_FALSE(b.header.dwFlags & WHDR_INQUEUE);
    }

    void close(HWAVEOUT device)
    {
        ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
        MSG m {};
        ASSERT_TRUE(next_message(m));
        EXPECT_EQ(m.message, static_cast<UINT>(MM_WOM_CLOSE));
        EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(device));
    }
};

TEST_F(WaveOut, RefusesFormatsItCannotPlay)
{
    struct Case {
        const char* what;
        WAVEFORMATEX format;
    };
    std::vector<Case> cases = {
        { "no channels", pcm(0, 44100, 16) },
        { "three channels", pcm(3, 44100, 16) },
        { "12 bits", pcm(1, 44100, 12) },
        { "rate 0", pcm(2, 0, 16) },
        { "rate too high", pcm(2, 400000, 16) },
    };
    Case wrong_align { "block align", pcm(2, 44100, 16) };
    // The format is otherwise valid: 16-bit stereo needs an alignment of 4, so the refusal can
    // come from this field alone.
    wrong_align.format.nBlockAlign = 3;
    cases.push_back(wrong_align);
    Case wrong_tag { "not PCM", pcm(2, 44100, 16) };
    wrong_tag.format.wFormatTag = 2;
    cases.push_back(wrong_tag);
    for (const Case& c : cases) {
        HWAVEOUT device = nullptr;
        EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &c.format, this_thread(), 0, CALLBACK_THREAD),
                  static_cast<MMRESULT>(WAVERR_BADFORMAT))
            << c.what;
    }
    WAVEFORMATEX good = pcm(2, 44100, 16);
    // A query needs neither a place for the handle nor a callback, and must not post an open
    // message.
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &good, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
    EXPECT_FALSE(message_waiting()) << "a format query opens nothing";

    // The format was accepted a moment ago, so the error that follows comes from the sink and not
    // from the format check.
    platform::set_audio_sink(platform::AudioSinkKind::Failing);
    HWAVEOUT device = nullptr;
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &good, this_thread(), 0, CALLBACK_THREAD),
              static_cast<MMRESULT>(MMSYSERR_NODRIVER));
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    EXPECT_FALSE(message_waiting());
}

TEST_F(WaveOut, BuffersCompleteWhenTheClockHasPlayedThem)
{
    HWAVEOUT device = open(pcm(2, 44100, 16));
    // At 4 bytes a sample the first two buffers last 200 ms each (8820 samples) and the third 100
    // ms (4410).
    Buffer a(4 * 8820), b(4 * 8820), c(4 * 4410);
    queue(device, a);
    queue(device, b);
    queue(device, c);
    EXPECT_EQ(played_samples(device), 0u);
    host::advance_clock(100);
    EXPECT_EQ(played_samples(device), 4410u);
    host::advance_clock(100);
    expect_done(device, a);
    EXPECT_EQ(played_samples(device), 8820u);
    // The clock now stands at 450 ms: the second buffer ended at 400 ms, and the third is 50 ms
    // in, which is 2205 samples.
    host::advance_clock(250);
    expect_done(device, b);
    EXPECT_EQ(played_samples(device), 8820u + 8820u + 2205u);
    host::advance_clock(50);
    expect_done(device, c);
    EXPECT_EQ(played_samples(device), 8820u + 8820u + 4410u);

    // A buffer written after the device ran dry starts when it is written.
    host::advance_clock(1000);
    queue(device, a);
    // The three buffers made 22050 samples, and the idle second adds none. 199 ms at 44100 Hz is
    // 8775.9 samples, cut to 8775, so the buffer is still one step short of done.
    host::advance_clock(199);
    EXPECT_EQ(played_samples(device), 22050u + 8775u);
    host::advance_clock(1);
    expect_done(device, a);
    EXPECT_FALSE(message_waiting());
    EXPECT_EQ(waveOutUnprepareHeader(device, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    close(device);
}

TEST_F(WaveOut, ResetReturnsEveryQueuedBufferInOrder)
{
    HWAVEOUT device = open(pcm(1, 8000, 8));
    // One byte a sample at 8000 Hz makes each buffer 200 ms long, so after 50 ms the first is
    // playing and the other two are waiting.
    Buffer a(1600), b(1600), c(1600);
    queue(device, a);
    queue(device, b);
    queue(device, c);
    host::advance_clock(50);
    EXPECT_EQ(waveOutClose(device), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
    EXPECT_EQ(waveOutUnprepareHeader(device, &b.header, sizeof(WAVEHDR)), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
    EXPECT_EQ(waveOutWrite(device, &a.header, sizeof(WAVEHDR)), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
    EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    // All three are back, in order, before the reset returns.
    std::vector<MSG> back;
    // Taken without polling: a message posted only after the reset returned could be missed and
    // fail the count.
    ASSERT_EQ(take_waiting_messages(back), 3u);
    for (size_t i = 0; i < 3; ++i) {
        Buffer* expected[] = { &a, &b, &c };
        EXPECT_EQ(back[i].message, static_cast<UINT>(MM_WOM_DONE));
        EXPECT_EQ(back[i].lParam, reinterpret_cast<LPARAM>(&expected[i]->header));
        EXPECT_TRUE(expected[i]->header.dwFlags & WHDR_DONE);
    }
    // The 400 samples played before the reset no longer count.
    EXPECT_EQ(played_samples(device), 0u);

    // This header never went through waveOutPrepareHeader, which is checked while the device is
    // still open.
    Buffer unprepared(100);
    EXPECT_EQ(waveOutWrite(device, &unprepared.header, sizeof(WAVEHDR)), static_cast<MMRESULT>(WAVERR_UNPREPARED));
    close(device);
    EXPECT_EQ(waveOutWrite(device, &a.header, sizeof(WAVEHDR)), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(waveOutReset(device), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));

    HWAVEOUT again = open(pcm(1, 8000, 8));
    EXPECT_NE(again, device) << "a handle value is never given out twice";
    close(again);
}

TEST_F(WaveOut, VolumeIsKeptPerDevice)
{
    // The low word of a volume is the left channel and the high word the right, so 0x40008000
    // means half on the left and a quarter on the right. A new device starts with both at 0xFFFF.
    HWAVEOUT device = open(pcm(2, 22050, 16));
    DWORD volume = 0;
    EXPECT_EQ(waveOutGetVolume(device, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0xFFFFFFFFu);
    EXPECT_EQ(waveOutSetVolume(device, 0x40008000u), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutGetVolume(device, &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x40008000u);
    close(device);
    EXPECT_EQ(waveOutSetVolume(device, 0), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
}

// A file that cannot be opened gives an empty vector, which the SDL test takes as a reason to
// skip.
std::vector<BYTE> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Reads two bytes, low byte first; the caller has to make sure that at + 1 is inside the vector.
std::int16_t s16(const std::vector<BYTE>& b, size_t at) { return static_cast<std::int16_t>(b[at] | b[at + 1] << 8); }

TEST_F(WaveOut, CaptureHoldsWhatWasPlayedAtItsVolume)
{
    std::string path = std::string(std::getenv("HANDHELD_DEVICE_DIR")) + "/played.wav";
    platform::set_audio_sink(platform::AudioSinkKind::Capture, path);
    // At 1000 Hz one sample lasts one millisecond, so ten samples need a clock step of 10.
    HWAVEOUT device = open(pcm(2, 1000, 16));
    Buffer a(4 * 10);
    // Left rises by 1000 a sample and right mirrors it, so a swapped or wrongly scaled channel
    // shows: the last pair is 9000 and -9000.
    for (int i = 0; i < 10; ++i) {
        std::int16_t left = static_cast<std::int16_t>(1000 * i), right = static_cast<std::int16_t>(-1000 * i);
        std::memcpy(&a.bytes[4 * i], &left, 2);
        std::memcpy(&a.bytes[4 * i + 2], &right, 2);
    }
    queue(device, a);
    host::advance_clock(10);
    expect_done(device, a);
    ASSERT_EQ(waveOutSetVolume(device, 0x4000FFFFu), MMSYSERR_NOERROR);
    queue(device, a);
    host::advance_clock(10);
    expect_done(device, a);
    close(device);

    std::vector<BYTE> wav = read_file(path);
    // A 44-byte header and two passes of 40 bytes each.
    ASSERT_EQ(wav.size(), 44u + 80u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    // Offset 22 of the header holds the channel count and offset 40 the size of the data, of which
    // the two low bytes are enough here.
    EXPECT_EQ(wav[22], 2);
    EXPECT_EQ(wav[40] | wav[41] << 8, 80);
    EXPECT_EQ(std::memcmp(&wav[44], a.bytes.data(), 40), 0);
    // 44 + 40 skips the header and the first pass, and 4 * 9 leads to the last pair of the second.
    // On the right -9000 * 0x4000 / 0xFFFF truncates to -2250.
    EXPECT_EQ(s16(wav, 44 + 40 + 4 * 9), 9000) << "left at full level";
    EXPECT_EQ(s16(wav, 44 + 40 + 4 * 9 + 2), -9000 * 0x4000 / 0xFFFF) << "right at a quarter";

    // Another format goes to a file of its own.
    HWAVEOUT mono = open(pcm(1, 1000, 8));
    // The volume set on the first device does not carry over, so the bytes must arrive as 0x90.
    Buffer m(5, 0x90);
    queue(mono, m);
    host::advance_clock(5);
    expect_done(mono, m);
    close(mono);
    std::vector<BYTE> second = read_file(std::filesystem::path(path).replace_extension(".2.wav").string());
    ASSERT_EQ(second.size(), 44u + 5u);
    EXPECT_EQ(second[22], 1);
    EXPECT_EQ(second[44], 0x90);
    EXPECT_EQ(read_file(path).size(), 44u + 80u);
}

// Guards the FunctionCalls record, which the callback writes while the test thread waits for it or
// reads it.
std::mutex g_mutex;
std::condition_variable g_arrived;

struct FunctionCalls {
    std::vector<UINT> messages;
    DWORD_PTR instance = 0;
};

// The instance value is the address of the test's FunctionCalls, so that object has to live until
// the device is closed.
void CALLBACK_proc(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    auto* calls = reinterpret_cast<FunctionCalls*>(instance);
    std::lock_guard lock(g_mutex);
    calls->messages.push_back(message);
    calls->instance = instance;
    g_arrived.notify_all();
}

TEST_F(WaveOut, FunctionCallbacksGetTheInstance)
{
    FunctionCalls calls;
    WAVEFORMATEX format = pcm(1, 8000, 16);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&CALLBACK_proc),
                          reinterpret_cast<DWORD_PTR>(&calls), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // 160 bytes of 16-bit mono are 80 samples, 10 ms at 8000 Hz.
    Buffer a(160);
    queue(device, a);
    host::advance_clock(10);
    {
        std::unique_lock lock(g_mutex);
        // Waits for open and done. The predicate also covers messages that arrived before the wait
        // began.
        ASSERT_TRUE(g_arrived.wait_for(lock, std::chrono::seconds(10), [&] { return calls.messages.size() == 2; }));
    }
    ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    std::lock_guard lock(g_mutex);
    // Nothing waits after waveOutClose, so the close callback must have run by the time that call
    // returns.
    EXPECT_EQ(calls.messages, (std::vector<UINT> { WOM_OPEN, WOM_DONE, WOM_CLOSE }));
    EXPECT_EQ(calls.instance, reinterpret_cast<DWORD_PTR>(&calls));
}

// SDL's disk driver writes what it is given to a file, at its own pace.
TEST_F(WaveOut, SdlOutputDeliversTheSamples)
{
    std::string path = std::string(std::getenv("HANDHELD_DEVICE_DIR")) + "/sdl.raw";
    // Set before the sink is chosen and the device opened, so that they are in place when SDL
    // starts its audio. The path goes under two variable names, so either one will do.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEOUT", path.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    platform::set_audio_sink(platform::AudioSinkKind::Sdl);
    // SDL takes samples in real time, so the manual clock from SetUp has to be switched off.
    host::set_manual_clock(false);
    HWAVEOUT device = open(pcm(1, 8000, 16));
    Buffer a(2 * 4000);
    for (int i = 0; i < 4000; ++i) {
        // A ramp from -16000 to 15992. Its first sample stays non-zero at half volume (-8000), so
        // skipping leading silence below cannot eat into it.
        std::int16_t v = static_cast<std::int16_t>(i * 8 - 16000);
        std::memcpy(&a.bytes[2 * i], &v, 2);
    }
    ASSERT_EQ(waveOutSetVolume(device, 0x80008000u), MMSYSERR_NOERROR);
    queue(device, a);
    expect_done(device, a);
    EXPECT_EQ(played_samples(device), 4000u);
    close(device);
    std::vector<BYTE> raw = read_file(path);
    if (raw.empty())
        GTEST_SKIP() << "SDL's disk driver is not available";
    // The device may have played silence before the buffer came.
    size_t start = 0;
    // Steps by whole samples to stay aligned, and stops while two bytes are still there to read.
    while (start + 1 < raw.size() && s16(raw, start) == 0)
        start += 2;
    ASSERT_GE(raw.size(), start + 8000u);
    for (int i = 0; i < 4000; i += 499)
        EXPECT_EQ(s16(raw, start + 2 * i), static_cast<std::int16_t>((i * 8 - 16000) * 0x8000 / 0xFFFF)) << i;
}

}
