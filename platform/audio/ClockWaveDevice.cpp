/*
 * Plays queued wave buffers against the platform's clock, without a sound device. on_queued()
 * fixes when each buffer starts, and the thread in run() sleeps until the head buffer's end, hands
 * its samples to WavCapture if a capture path is set, and completes it. The queue and the times
 * are shared under m_mutex.
 */
#include "platform/audio/WaveDevice.h"

#include "platform/audio/WavCapture.h"
#include "platform/host/Clock.h"

#include <cmath>

namespace platform {

ClockWaveDevice::ClockWaveDevice(HWAVEOUT handle, const WAVEFORMATEX& format, Callback callback, std::string capture_path)
    : WaveDevice(handle, format, callback)
    , m_capture_path(std::move(capture_path))
{
}

ClockWaveDevice::~ClockWaveDevice() { finish(); }

bool ClockWaveDevice::start()
{
    // Announced on the caller's thread and claimed on the new one, so the announcement comes
    // before the thread's first step.
    const std::uint64_t ticket = host::announce_clock_thread();
    m_thread = std::thread([this, ticket] {
        host::claim_clock_thread(ticket);
        run();
    });
    return true;
}

void ClockWaveDevice::finish()
{
    {
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(m_mutex);
        m_quitting = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ClockWaveDevice::on_queued(Entry& entry)
{
    // Buffers follow each other without a gap: with the tail at 1500 and the clock at 1200, a 500
    // ms buffer runs from 1500 to 2000. If the clock is already at 1800, it starts there.
    entry.start_ms = std::max(m_tail_end_ms, static_cast<double>(host::clock_ms()));
    m_tail_end_ms = entry.start_ms + duration_ms(entry.header);
}

void ClockWaveDevice::on_queue_changed()
{
    // Otherwise a buffer queued next could be made to wait for the end of buffers that are gone.
    if (m_queue.empty())
        m_tail_end_ms = 0;
    m_wake.notify_all();
}

std::uint64_t ClockWaveDevice::head_progress()
{
    const Entry& head = m_queue.front();
    double now = static_cast<double>(host::clock_ms());
    if (now <= head.start_ms)
        return 0;
    // 250 ms at 22050 Hz gives 5512 frames, the half frame cut off. The clamp covers the time
    // between the buffer's end and its completion by the thread.
    auto frames = static_cast<std::uint64_t>((now - head.start_ms) * format().nSamplesPerSec / 1000.0);
    return std::min(frames, frames_of(head.header));
}

void ClockWaveDevice::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_quitting) {
        if (m_queue.empty()) {
            host::wait_on_clock(lock, m_wake, 0xFFFFFFFFu, [&] { return m_quitting || !m_queue.empty(); });
            continue;
        }
        Entry& head = m_queue.front();
        double due = head.start_ms + duration_ms(head.header);
        double now = static_cast<double>(host::clock_ms());
        if (now >= due) {
            WAVEHDR* header = head.header;
            if (!m_capture_path.empty()) {
                size_t size = frames_of(header) * format().nBlockAlign;
                m_scratch.resize(size);
                apply_volume(reinterpret_cast<const BYTE*>(header->lpData), m_scratch.data(), size);
                WavCapture::instance().append(m_capture_path, format(), m_scratch.data(), size);
            }
            complete_head();
            continue;
        }
        // The queue may change during the wait, so a new generation ends it and the loop reads the
        // head afresh.
        std::uint64_t generation = m_generation;
        // Rounded up: 0.4 ms left must not become a wait of 0, which would spin.
        auto wait_ms = static_cast<std::uint32_t>(std::ceil(due - now));
        host::wait_on_clock(lock, m_wake, wait_ms, [&] {
            return m_quitting || m_generation != generation
                || static_cast<double>(host::clock_ms()) >= due;
        });
    }
}

}
