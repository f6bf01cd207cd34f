// One open wave output device: its queue of buffers, its played position and
// its completions. What paces and consumes the buffers is the subclass's.
#pragma once

#include "platform/audio/WaveOut.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class WaveDevice {
public:
    struct Callback {
        DWORD kind { CALLBACK_NULL };
        DWORD_PTR target { 0 };
        DWORD_PTR instance { 0 };
    };

    WaveDevice(HWAVEOUT handle, const WAVEFORMATEX& format, Callback callback);
    virtual ~WaveDevice() = default;
    WaveDevice(const WaveDevice&) = delete;
    WaveDevice& operator=(const WaveDevice&) = delete;

    // Starts the output; false when this kind of output cannot play here.
    virtual bool start() = 0;
    // Ends the output; no completion is sent after it returns.
    virtual void finish() = 0;

    MMRESULT write(WAVEHDR* header);
    MMRESULT unprepare(WAVEHDR* header);
    MMRESULT reset();
    // False while buffers are queued; otherwise the device takes no more buffers.
    bool begin_close();
    std::uint64_t played_frames();
    void set_volume(DWORD volume);
    DWORD volume();
    // Sends a completion the way the device was opened with, in the caller's order.
    void notify(UINT message, DWORD_PTR param);

    HWAVEOUT handle() const { return m_handle; }
    const WAVEFORMATEX& format() const { return m_format; }

protected:
    struct Entry {
        WAVEHDR* header { nullptr };
        // Clock time at which it starts to play, for the clock-paced devices: when
        // the one before it ends, or when it was written if the device had run dry.
        double start_ms { 0 };
    };

    // The following run with m_mutex held.
    virtual void on_queue_changed() { }
    virtual void on_queued(Entry&) { }
    // Frames of the head buffer played so far.
    virtual std::uint64_t head_progress() { return 0; }
    double duration_ms(const WAVEHDR* header) const;
    std::uint64_t frames_of(const WAVEHDR* header) const;
    void complete_head();
    // Samples at the device's volume, for outputs that deliver the sound.
    void apply_volume(const BYTE* in, BYTE* out, size_t size) const;
    // The same, as 16-bit samples whatever the device's width.
    void to_s16_with_volume(const BYTE* in, std::int16_t* out, size_t size) const;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Entry> m_queue;
    std::uint64_t m_done_frames { 0 };
    std::uint64_t m_generation { 0 };
    DWORD m_volume { 0xFFFFFFFFu };
    bool m_closed { false };

private:
    HWAVEOUT m_handle;
    WAVEFORMATEX m_format;
    Callback m_callback;
};

// Paced by the clock; a capture path gets what was played.
class ClockWaveDevice final : public WaveDevice {
public:
    ClockWaveDevice(HWAVEOUT handle, const WAVEFORMATEX& format, Callback callback, std::string capture_path);
    ~ClockWaveDevice() override;
    bool start() override;
    void finish() override;

private:
    void on_queued(Entry& entry) override;
    void on_queue_changed() override;
    std::uint64_t head_progress() override;
    void run();

    std::string m_capture_path;
    std::thread m_thread;
    bool m_quitting { false };
    double m_tail_end_ms { 0 };
    std::vector<BYTE> m_scratch;
};

// The host's sound, through SDL2.
class SdlWaveDevice final : public WaveDevice {
public:
    using WaveDevice::WaveDevice;
    ~SdlWaveDevice() override;
    bool start() override;
    void finish() override;

private:
    std::uint64_t head_progress() override;
    static void fill_callback(void* self, std::uint8_t* stream, int length);
    void fill(std::uint8_t* stream, int length);

    std::uint32_t m_sdl_device { 0 };
    bool m_subsystem { false };
    std::uint64_t m_head_offset { 0 };
    std::uint64_t m_generation_seen { 0 };
};

}
