/*
 * Decodes WAV bytes to 16-bit samples and mixes the playing ones into stereo blocks for wave
 * output. The FSOUND_ functions work on one Mixer. play() sets up a channel and wakes the mixer
 * thread, which fills free buffers through mix() and writes them; the device's completion marks a
 * buffer free and wakes the thread again, so the cycle runs until nothing is left to mix. m_lock
 * guards channels, samples and device, while m_signal_lock guards only the flags that wake the
 * thread.
 */
#include "platform/audio/SoundLibrary.h"

#include "platform/audio/PlaySound.h"
#include "platform/audio/WaveOut.h"
#include "platform/core/bytes.h"
#include "platform/host/Clock.h"

#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

struct FSOUND_SAMPLE {
    std::vector<std::int16_t> samples; // interleaved by channel
    int channels { 1 };
    std::uint32_t rate { 0 };
    // One frame is one value per channel, so samples holds frames * channels values.
    std::uint32_t frames { 0 };
};

namespace {

thread_local int t_error = FSOUND_ERR_NONE;
thread_local std::string t_error_text;

// Returns false so that a caller can record the error and return in one statement.
bool fail(int error, std::string text)
{
    t_error = error;
    t_error_text = std::move(text);
    return false;
}

void succeed()
{
    t_error = FSOUND_ERR_NONE;
    t_error_text.clear();
}

// The caller owns the result until Mixer::add() takes it into the set. Null leaves the reason in
// the thread's error.
FSOUND_SAMPLE* decode(std::span<const std::uint8_t> file)
{
    std::string why;
    auto wav = platform::parse_wav(file, &why);
    if (!wav) {
        fail(FSOUND_ERR_FILE_FORMAT, "not a sound this library plays: " + why);
        return nullptr;
    }
    if (wav->bits != 8 && wav->bits != 16) {
        fail(FSOUND_ERR_FILE_FORMAT, std::to_string(wav->bits) + "-bit samples are not supported (8 or 16 bits)");
        return nullptr;
    }
    if (wav->channels != 1 && wav->channels != 2) {
        fail(FSOUND_ERR_FILE_FORMAT, std::to_string(wav->channels) + " channels are not supported (mono or stereo)");
        return nullptr;
    }
    // The copy loop relies on the block size: 16-bit stereo must have 4 bytes, or the index would
    // not match the data. A rate of at least 1 also keeps a channel's step above 0 at the highest
    // mixer rate, so every sound comes to an end.
    if (wav->rate == 0 || wav->rate > 384000 || wav->block_align != wav->channels * wav->bits / 8) {
        fail(FSOUND_ERR_FILE_FORMAT, "the rate or the block size of the sound is wrong");
        return nullptr;
    }
    auto* sample = new FSOUND_SAMPLE;
    sample->channels = wav->channels;
    sample->rate = wav->rate;
    sample->frames = static_cast<std::uint32_t>(wav->data.size() / wav->block_align);
    const size_t count = static_cast<size_t>(sample->frames) * sample->channels;
    sample->samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        if (wav->bits == 8)
            sample->samples[i] = static_cast<std::int16_t>((wav->data[i] - 128) * 256);
        else
            sample->samples[i] = static_cast<std::int16_t>(platform::load_le16(&wav->data[2 * i]));
    }
    succeed();
    return sample;
}

// A software channel: the sample it plays and where, in 32.32 fixed-point frames.
struct Channel {
    // Null marks the channel as free; mix() clears it when the sample has been read to its end.
    FSOUND_SAMPLE* sample { nullptr };
    // The upper 32 bits are the frame, the lower its fraction: 0x180000000 is frame 1.5.
    std::uint64_t position { 0 };
    std::uint64_t step { 0 };
    int volume { 255 };
};

class Mixer {
public:
    bool init(int rate, int channels)
    {
        // Called before the guard, since close() takes the same non-recursive lock. It also comes
        // before the checks, so a refused call leaves the mixer closed.
        close();
        std::lock_guard guard(m_lock);
        if (rate < 1 || rate > 384000 || channels < 1 || channels > 1024)
            return fail(FSOUND_ERR_INVALID_PARAM, "the rate or the channel count is out of range");
        // A stereo frame of 16-bit samples has 4 bytes, so 44100 Hz makes 176400 bytes a second.
        WAVEFORMATEX format { WAVE_FORMAT_PCM, 2, static_cast<DWORD>(rate), static_cast<DWORD>(rate) * 4, 4, 16, 0 };
        MMRESULT result = waveOutOpen(&m_device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&Mixer::on_done),
                                      reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
        if (result != MMSYSERR_NOERROR) {
            m_device = nullptr;
            return fail(FSOUND_ERR_INIT, "no wave output device (error " + std::to_string(result) + ")");
        }
        m_rate = rate;
        // Every channel starts again at volume 255; earlier settings do not survive.
        m_channels.assign(static_cast<size_t>(channels), Channel {});
        for (size_t i = 0; i < kBuffers; ++i) {
            m_pcm[i].assign(kBlockFrames * 2, 0);
            m_headers[i] = WAVEHDR {};
            m_headers[i].lpData = reinterpret_cast<LPSTR>(m_pcm[i].data());
            m_headers[i].dwBufferLength = static_cast<DWORD>(kBlockFrames * 4);
            // Tells on_done() which buffer came back.
            m_headers[i].dwUser = i;
            waveOutPrepareHeader(m_device, &m_headers[i], sizeof(WAVEHDR));
        }
        {
            std::lock_guard signal(m_signal_lock);
            m_free.fill(true);
            // A previous close() left this true, and the new thread would return at once.
            m_quit = false;
            m_kick = false;
        }
        const std::uint64_t ticket = host::announce_clock_thread();
        m_thread = std::thread([this, ticket] {
            host::claim_clock_thread(ticket);
            run();
        });
        succeed();
        return true;
    }

    // Stops the thread before the device, so that nothing is written after the reset. The loaded
    // samples stay in m_samples and can be played after another init().
    void close()
    {
        std::unique_lock guard(m_lock);
        if (!m_device)
            return;
        for (Channel& channel : m_channels)
            channel.sample = nullptr;
        // The thread takes m_lock to mix, so joining it with the lock held could wait forever.
        guard.unlock();
        {
            std::lock_guard signal(m_signal_lock);
            m_quit = true;
        }
        m_signal.notify_all();
        m_thread.join();
        guard.lock();
        // Buffers still queued complete through on_done(), possibly on this thread, so
        // m_signal_lock must not be held here.
        waveOutReset(m_device);
        for (WAVEHDR& header : m_headers)
            waveOutUnprepareHeader(m_device, &header, sizeof(WAVEHDR));
        waveOutClose(m_device);
        m_device = nullptr;
        m_rate = 0;
        m_channels.clear();
    }

    int output_rate()
    {
        std::lock_guard guard(m_lock);
        return m_rate;
    }

    bool set_volume(int channel, int volume)
    {
        std::lock_guard guard(m_lock);
        if (!check_channel(channel, true))
            return false;
        // Keeps the scaling in mix() from ever making a sample louder than it was.
        volume = std::clamp(volume, 0, 255);
        for_channels(channel, [&](Channel& c) { c.volume = volume; });
        succeed();
        return true;
    }

    int play(int channel, FSOUND_SAMPLE* sample)
    {
        std::lock_guard guard(m_lock);
        // fail() returns false; the comma turns that into the -1 of this function.
        if (!m_device)
            return fail(FSOUND_ERR_UNINITIALIZED, "the mixer is not open"), -1;
        // Looked up by address before anything is read through the pointer, so an unknown one is
        // refused.
        if (!m_samples.contains(sample))
            return fail(FSOUND_ERR_INVALID_PARAM, "no such sample"), -1;
        if (channel == FSOUND_FREE) {
            // Takes the free channel with the lowest number. A channel named by the caller is
            // taken over even if it is playing.
            auto it = std::find_if(m_channels.begin(), m_channels.end(), [](const Channel& c) { return !c.sample; });
            if (it == m_channels.end())
                return fail(FSOUND_ERR_CHANNEL_ALLOC, "every channel is playing"), -1;
            channel = static_cast<int>(it - m_channels.begin());
        } else if (!check_channel(channel, false)) {
            return -1;
        }
        Channel& c = m_channels[static_cast<size_t>(channel)];
        c.sample = sample;
        c.position = 0;
        // Source frames per output frame: 22050 Hz into 44100 gives 0x80000000, half a frame.
        // Shifting before the division keeps the fraction.
        c.step = (static_cast<std::uint64_t>(sample->rate) << 32) / static_cast<std::uint64_t>(m_rate);
        kick();
        succeed();
        return channel;
    }

    bool stop(int channel)
    {
        std::lock_guard guard(m_lock);
        if (!m_device)
            return fail(FSOUND_ERR_UNINITIALIZED, "the mixer is not open");
        if (!check_channel(channel, true))
            return false;
        bool stopped = false;
        // Remembers whether a channel was really playing, so that stopping silent ones does not
        // disturb the device.
        for_channels(channel, [&](Channel& c) { stopped |= c.sample != nullptr; c.sample = nullptr; });
        if (stopped)
            drop_queued();
        succeed();
        return true;
    }

    bool is_playing(int channel)
    {
        std::lock_guard guard(m_lock);
        // Follows the mixing, not the hearing: it turns false once the last frame is mixed, while
        // blocks may still be queued in the device.
        return m_device && channel >= 0 && static_cast<size_t>(channel) < m_channels.size()
            && m_channels[static_cast<size_t>(channel)].sample;
    }

    FSOUND_SAMPLE* add(FSOUND_SAMPLE* sample)
    {
        std::lock_guard guard(m_lock);
        // A null from a failed decode() passes through, leaving its error for the caller to read.
        if (sample)
            m_samples.insert(sample);
        return sample;
    }

    bool known(FSOUND_SAMPLE* sample)
    {
        std::lock_guard guard(m_lock);
        return m_samples.contains(sample);
    }

    void free(FSOUND_SAMPLE* sample)
    {
        std::lock_guard guard(m_lock);
        // Erasing nothing means the pointer is unknown or already freed, so it is not deleted.
        if (!m_samples.erase(sample)) {
            fail(FSOUND_ERR_INVALID_PARAM, "no such sample");
            return;
        }
        bool stopped = false;
        // Every channel lets go of the sample before the delete. mix() reads samples under the
        // same lock, so it cannot be halfway through this one.
        for (Channel& c : m_channels) {
            if (c.sample == sample) {
                c.sample = nullptr;
                stopped = true;
            }
        }
        if (stopped && m_device)
            drop_queued();
        delete sample;
        succeed();
    }

private:
    // Three blocks of 1024 frames are about 70 ms of sound at 44100 Hz, the most that is queued
    // ahead.
    static constexpr size_t kBuffers = 3;
    static constexpr size_t kBlockFrames = 1024;

    bool check_channel(int channel, bool all_allowed)
    {
        // FSOUND_ALL passes even while the mixer is closed; there are no channels then and
        // for_channels() does nothing.
        if ((all_allowed && channel == FSOUND_ALL) || (channel >= 0 && static_cast<size_t>(channel) < m_channels.size()))
            return true;
        return fail(m_device ? FSOUND_ERR_INVALID_PARAM : FSOUND_ERR_UNINITIALIZED, "no such channel");
    }

    template<class F>
    void for_channels(int channel, F f)
    {
        // A single number is used unchecked, so check_channel() must have accepted it first.
        if (channel == FSOUND_ALL)
            std::for_each(m_channels.begin(), m_channels.end(), f);
        else
            f(m_channels[static_cast<size_t>(channel)]);
    }

    // Once nothing plays, what the device still holds comes back at once, so a
    // stopped sound ends now. While others play it is left to play out: their
    // part of it would be lost.
    void drop_queued()
    {
        if (std::none_of(m_channels.begin(), m_channels.end(), [](const Channel& c) { return c.sample; }))
            waveOutReset(m_device);
    }

    void kick()
    {
        {
            std::lock_guard signal(m_signal_lock);
            m_kick = true;
        }
        m_signal.notify_all();
    }

    // From the device's thread (or the one resetting it) with the device locked:
    // only the signal is touched here.
    static void on_done(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param, DWORD_PTR)
    {
        // Opening and closing the device are reported here too; only for WOM_DONE is param a
        // buffer header.
        if (message != WOM_DONE)
            return;
        auto* self = reinterpret_cast<Mixer*>(instance);
        {
            std::lock_guard signal(self->m_signal_lock);
            self->m_free[reinterpret_cast<WAVEHDR*>(param)->dwUser] = true;
            self->m_kick = true;
        }
        self->m_signal.notify_all();
    }

    void run()
    {
        for (;;) {
            std::array<bool, kBuffers> free {};
            {
                std::unique_lock signal(m_signal_lock);
                // On the clock's list, so that a test can tell when the mixer has nothing to do.
                host::wait_on_clock(signal, m_signal, 0xFFFFFFFFu, [&] { return m_quit || m_kick; });
                if (m_quit)
                    return;
                m_kick = false;
                // Copied so that mixing runs without m_signal_lock. Only this thread clears the
                // flags while it runs, so a true copy stays right; a buffer freed meanwhile sets
                // m_kick and gets the next pass.
                free = m_free;
            }
            std::lock_guard guard(m_lock);
            for (size_t i = 0; i < kBuffers; ++i) {
                if (!free[i])
                    continue;
                size_t frames = mix(m_pcm[i].data(), kBlockFrames);
                // Nothing plays: the buffers stay free and the thread sleeps until the next kick.
                if (frames == 0)
                    break;
                m_headers[i].dwBufferLength = static_cast<DWORD>(frames * 4);
                {
                    std::lock_guard signal(m_signal_lock);
                    // Cleared before the write, because the buffer may complete before
                    // waveOutWrite() returns; clearing it afterwards could wipe out on_done()'s
                    // true and lose the buffer. The lock is released again first, since on_done()
                    // takes it with the device locked.
                    m_free[i] = false;
                }
                waveOutWrite(m_device, &m_headers[i], sizeof(WAVEHDR));
            }
        }
    }

    // Sums the playing channels into up to `frames` stereo frames; the block ends
    // where the last sound ends, so a lone sound reaches the device sample for sample.
    size_t mix(std::int16_t* out, size_t frames)
    {
        // 32 bits are ample for the sums: 1024 channels at full scale reach 33554432. Clipping can
        // thus wait until all are added.
        m_sum.assign(frames * 2, 0);
        size_t used = 0;
        for (Channel& c : m_channels) {
            if (!c.sample)
                continue;
            const FSOUND_SAMPLE& s = *c.sample;
            const size_t stereo = s.channels == 2 ? 1 : 0;
            size_t n = 0;
            for (; n < frames; ++n) {
                const std::uint64_t at = c.position >> 32;
                if (at >= s.frames)
                    break;
                const std::int64_t fraction = static_cast<std::int64_t>(c.position & 0xFFFFFFFFu);
                const bool last = at + 1 >= s.frames;
                for (size_t side = 0; side < 2; ++side) {
                    // A mono sample gives the same value to both sides.
                    const size_t index = static_cast<size_t>(at) * s.channels + (stereo ? side : 0);
                    std::int64_t v = s.samples[index];
                    // Interpolates linearly towards the next frame: halfway between 100 and 200
                    // gives 150. The last frame has no successor and is held; without a fraction
                    // the sample is used as it is.
                    if (fraction && !last)
                        v += ((s.samples[index + s.channels] - v) * fraction) >> 32;
                    m_sum[2 * n + side] += static_cast<std::int32_t>(v * c.volume / 255);
                }
                c.position += c.step;
            }
            // The longest contribution sets the block's length; shorter sounds leave zeros behind
            // them.
            used = std::max(used, n);
            // Tested after the loop as well, so a sound that ends exactly with the block frees its
            // channel now, not one block later.
            if ((c.position >> 32) >= s.frames)
                c.sample = nullptr;
        }
        for (size_t i = 0; i < used * 2; ++i)
            out[i] = static_cast<std::int16_t>(std::clamp(m_sum[i], -32768, 32767));
        return used;
    }

    // May be held while m_signal_lock is taken, never the other way round.
    std::mutex m_lock;
    HWAVEOUT m_device { nullptr };
    int m_rate { 0 };
    std::vector<Channel> m_channels;
    // The samples that are loaded and not yet freed, owned here.
    std::set<FSOUND_SAMPLE*> m_samples;
    std::array<std::vector<std::int16_t>, kBuffers> m_pcm;
    std::array<WAVEHDR, kBuffers> m_headers {};
    std::vector<std::int32_t> m_sum;
    std::thread m_thread;

    // Taken last, by the device's completions too.
    std::mutex m_signal_lock;
    std::condition_variable m_signal;
    // True while the buffer is not with the device.
    std::array<bool, kBuffers> m_free {};
    // Keeps a wake-up that arrives while the thread is mixing and not waiting.
    bool m_kick { false };
    bool m_quit { false };
};

Mixer& mixer()
{
    static auto* m = new Mixer;
    return *m;
}

}

bool FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int) { return mixer().init(mixrate, maxsoftwarechannels); }

void FSOUND_Close()
{
    mixer().close();
    // close() leaves the error alone, so closing a mixer that is not open also counts as success.
    succeed();
}

int FSOUND_GetOutputRate() { return mixer().output_rate(); }

bool FSOUND_SetVolume(int channel, int volume) { return mixer().set_volume(channel, volume); }

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) { return mixer().play(channel, sample); }

bool FSOUND_StopSound(int channel) { return mixer().stop(channel); }

bool FSOUND_IsPlaying(int channel) { return mixer().is_playing(channel); }

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* name_or_data, unsigned int mode, int offset, int length)
{
    if (!(mode & FSOUND_LOADMEMORY)) {
        fail(FSOUND_ERR_UNSUPPORTED, "only sounds in memory are loaded");
        return nullptr;
    }
    if (!name_or_data || offset < 0 || length <= 0) {
        fail(FSOUND_ERR_INVALID_PARAM, "no sound bytes");
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name_or_data) + offset;
    // Decoding finishes before add() takes the lock, so a long file does not hold up the mixer.
    return mixer().add(decode({ bytes, static_cast<size_t>(length) }));
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    if (sample)
        mixer().free(sample);
}

// Null is never in the set, so it gives 0 like any unknown pointer.
unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample) { return mixer().known(sample) ? sample->frames : 0; }

int FSOUND_Sample_GetRate(FSOUND_SAMPLE* sample) { return mixer().known(sample) ? static_cast<int>(sample->rate) : 0; }

int FSOUND_GetError() { return t_error; }

// The text belongs to the calling thread and holds until its next call that sets or clears the
// error.
const char* FSOUND_GetErrorText() { return t_error_text.c_str(); }
