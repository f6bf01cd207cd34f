/*
 * Keeps the buffer queue of an output device and does its sample arithmetic. A header enters
 * through write, is marked as queued and waits for the subclass to play it; it leaves through
 * complete_head or reset, marked done and reported by notify. The played position is the frames of
 * completed buffers plus the head buffer's progress. m_mutex guards this state, and the subclass
 * hooks are called with it held, so they must not lock it again.
 */
#include "platform/audio/WaveDevice.h"

#include "platform/core/bytes.h"
#include "platform/user/messages.h"

#include <algorithm>

namespace platform {

namespace {

// Eight-bit PCM is unsigned around 128, so byte 0 reads as -128 and 255 as 127; the wider samples
// are signed little-endian.
std::int32_t read_sample(const BYTE* p, int bytes)
{
    switch (bytes) {
    case 1:
        return static_cast<std::int32_t>(p[0]) - 128;
    case 2:
        return static_cast<std::int16_t>(load_le16(p));
    case 3:
        // The three bytes fill the top of the word, so shifting back down extends the sign: FF FF
        // FF becomes 0xFFFFFF00, then -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8;
    default:
        return static_cast<std::int32_t>(load_le32(p));
    }
}

void write_sample(BYTE* p, int bytes, std::int32_t v)
{
    if (bytes == 1) {
        p[0] = static_cast<BYTE>(v + 128);
        return;
    }
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * i));
}

}

WaveDevice::WaveDevice(HWAVEOUT handle, const WAVEFORMATEX& format, Callback callback)
    : m_handle(handle)
    , m_format(format)
    , m_callback(callback)
{
}

// Whole frames: 10 bytes at 4 bytes a frame count as 2. Needs a non-zero block align, which
// waveOutOpen checks.
std::uint64_t WaveDevice::frames_of(const WAVEHDR* header) const
{
    return header->dwBufferLength / m_format.nBlockAlign;
}

double WaveDevice::duration_ms(const WAVEHDR* header) const
{
    return static_cast<double>(frames_of(header)) * 1000.0 / m_format.nSamplesPerSec;
}

MMRESULT WaveDevice::write(WAVEHDR* header)
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return MMSYSERR_INVALHANDLE;
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    // Clearing the done flag lets a buffer be written again after it came back.
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    Entry entry;
    entry.header = header;
    // The hook runs before the push, so it sees just the earlier buffers and what it changes in
    // the entry is what gets queued.
    on_queued(entry);
    m_queue.push_back(entry);
    on_queue_changed();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::unprepare(WAVEHDR* header)
{
    std::lock_guard lock(m_mutex);
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WaveDevice::reset()
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return MMSYSERR_INVALHANDLE;
    // The queue is emptied before the first notification, and the new generation number lets a
    // subclass notice that its head buffer is gone.
    std::deque<Entry> returned;
    returned.swap(m_queue);
    m_done_frames = 0;
    ++m_generation;
    for (Entry& entry : returned) {
        entry.header->dwFlags = (entry.header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        notify(MM_WOM_DONE, reinterpret_cast<DWORD_PTR>(entry.header));
    }
    on_queue_changed();
    return MMSYSERR_NOERROR;
}

bool WaveDevice::begin_close()
{
    // The empty check and the closing share one lock, so no write can slip in between them.
    std::lock_guard lock(m_mutex);
    if (!m_queue.empty())
        return false;
    m_closed = true;
    return true;
}

std::uint64_t WaveDevice::played_frames()
{
    std::lock_guard lock(m_mutex);
    return m_done_frames + (m_queue.empty() ? 0 : head_progress());
}

void WaveDevice::set_volume(DWORD volume)
{
    std::lock_guard lock(m_mutex);
    m_volume = volume;
}

DWORD WaveDevice::volume()
{
    std::lock_guard lock(m_mutex);
    return m_volume;
}

// Takes no lock itself, but reset calls it with m_mutex held, so a callback function must not call
// back into a locking method of the same device.
void WaveDevice::notify(UINT message, DWORD_PTR param)
{
    switch (m_callback.kind) {
    case CALLBACK_THREAD:
        PostThreadMessageW(static_cast<DWORD>(m_callback.target), message, reinterpret_cast<WPARAM>(m_handle),
                           static_cast<LPARAM>(param));
        break;
    case CALLBACK_FUNCTION:
        if (m_callback.target)
            reinterpret_cast<LPWAVEOUTPROC>(m_callback.target)(m_handle, message, m_callback.instance, param, 0);
        break;
    default:
        break;
    }
}

// Needs a non-empty queue. The frames are counted and the flags set before the notification,
// because the receiver may reuse the header from then on.
void WaveDevice::complete_head()
{
    Entry entry = m_queue.front();
    m_queue.pop_front();
    m_done_frames += frames_of(entry.header);
    entry.header->dwFlags = (entry.header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    notify(MM_WOM_DONE, reinterpret_cast<DWORD_PTR>(entry.header));
}

template<class Store>
static void scale_samples(const WAVEFORMATEX& format, DWORD volume, const BYTE* in, size_t size, Store store)
{
    const int bytes = format.wBitsPerSample / 8;
    // The 64-bit levels keep the product of a 32-bit sample and a level from overflowing. A sample
    // of 1000 at level 0x8000 becomes 500.
    const std::int64_t levels[2] = { LOWORD(volume), HIWORD(volume) };
    size_t count = size / bytes;
    for (size_t i = 0; i < count; ++i) {
        // Stereo samples alternate left and right; mono follows the low word alone.
        std::int64_t level = levels[format.nChannels == 2 ? i % 2 : 0];
        std::int32_t v = read_sample(in + i * bytes, bytes);
        if (level != 0xFFFF)
            v = static_cast<std::int32_t>(v * level / 0xFFFF);
        store(i, v);
    }
}

void WaveDevice::apply_volume(const BYTE* in, BYTE* out, size_t size) const
{
    const int bytes = m_format.wBitsPerSample / 8;
    scale_samples(m_format, m_volume, in, size, [&](size_t i, std::int32_t v) { write_sample(out + i * bytes, bytes, v); });
}

void WaveDevice::to_s16_with_volume(const BYTE* in, std::int16_t* out, size_t size) const
{
    // Eight-bit samples are multiplied by 256, so -128 becomes -32768; 24-bit ones drop 8 low bits
    // and 32-bit ones 16. The output needs room for one 16-bit value per input sample.
    const int shift = m_format.wBitsPerSample == 8 ? -8 : m_format.wBitsPerSample - 16;
    scale_samples(m_format, m_volume, in, size, [&](size_t i, std::int32_t v) {
        out[i] = static_cast<std::int16_t>(shift < 0 ? v * 256 : v >> shift);
    });
}

}
