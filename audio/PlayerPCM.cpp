/*
 * Plays PCM through the Windows wave output. The public calls set flags under the consumer lock
 * and post WM_USER; the player's thread then opens, fills and closes the device. Opening brings
 * MM_WOM_OPEN, which fills the buffers, and each MM_WOM_DONE refills the one that came back. When
 * the data ends, its format changes or a stop arrives, the state goes to draining, and the device
 * is closed once its last buffer has returned.
 */
#include "audio/PlayerPCM.h"

#include "audio/PlayerPCMImpl.h"
#include "base/FatalError.h"
#include "base/ScopedLock.h"
#include "platform/user/messages.h"

#include <algorithm>
#include <cstring>

namespace audio {

double clamp(double value, double lo, double hi) { return value < lo ? lo : value > hi ? hi : value; }

// The unsigned subtraction survives the wrap of the device's counter: fetched 0x100000010 and
// played 0xFFFFFFF0 give 0x10 - 0xFFFFFFF0 = 0x20, so 32 frames. A device count ahead of fetched
// gives 0.
int unplayed_frames(std::int64_t fetched, DWORD played)
{
    // Never more than the six buffers and a pull ahead: the difference fits 32 bits.
    const auto ahead = static_cast<std::int32_t>(static_cast<std::uint32_t>(fetched) - played);
    return std::max(ahead, 0);
}

PlayerPCM::PlayerPCM()
    : impl(std::make_unique<PlayerPCMImpl>(*this))
{
}

void PlayerPCM::on_data(const PCMData&)
{
    os::fatal_error(u"PlayerPCM::on_data", u"on_data unexpected - player is active object");
}

PlayerPCM::~PlayerPCM() { impl.reset(); }

bool PlayerPCM::play()
{
    // Until ready is set, thread_id may still be 0 and the thread may have no message queue to
    // post to.
    impl->ready.wait();
    liba::ScopedLock hold(lock);
    impl->play_requested = true;
    // Cleared here and not on the thread, so that a caller polling is_stopped right after play
    // does not see the old state.
    impl->stopped = false;
    return PostThreadMessageW(impl->thread_id, WM_USER, 0, 0) != FALSE;
}

bool PlayerPCM::stop()
{
    impl->ready.wait();
    liba::ScopedLock hold(lock);
    impl->play_requested = false;
    impl->stopped = true;
    // Remembered until the next play is handled. If stop and play come in quick succession, the
    // thread sees play_requested already true at the first message, and this flag alone tells it
    // to cut the old sound.
    impl->restart = true;
    return PostThreadMessageW(impl->thread_id, WM_USER, 0, 0) != FALSE;
}

bool PlayerPCM::is_stopped()
{
    liba::ScopedLock hold(lock);
    return impl->stopped;
}

int PlayerPCM::get_pending_samples()
{
    liba::ScopedLock hold(lock);
    if (!impl->device)
        return 0;
    MMTIME time {};
    time.wType = TIME_SAMPLES;
    // A device that does not support the requested time format answers in another one and changes
    // wType, so the union member must not be read before this check.
    if (waveOutGetPosition(impl->device, &time, sizeof time) != MMSYSERR_NOERROR || time.wType != TIME_SAMPLES)
        return 0;
    return unplayed_frames(impl->fetched, time.u.sample);
}

PlayerPCMImpl::PlayerPCMImpl(PlayerPCM& owner)
    : owner(owner)
{
    // Without a thread no request gets anywhere; nobody may wait for one.
    if (!start())
        ready.set();
}

PlayerPCMImpl::~PlayerPCMImpl()
{
    // The stop is requested before the message is posted: the message wakes GetMessageW, and the
    // loop then finds the request. The join keeps the members alive until the thread has finished
    // with them.
    request_stop();
    ready.wait();
    post_control();
    join();
}

void PlayerPCMImpl::post_control() { PostThreadMessageW(thread_id, WM_USER, 0, 0); }

void PlayerPCMImpl::run()
{
    set_priority(1);
    // Must come before ready is set, since posting to a thread without a message queue fails.
    platform::ensure_thread_queue();
    {
        liba::ScopedLock hold(owner.lock);
        thread_id = platform::current_thread_id();
    }
    ready.set();
    MSG message {};
    while (!stop_requested()) {
        // GetMessageW returns 0 for WM_QUIT and -1 for an error. The lock is not held while
        // waiting here, so requests can get in.
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        handle(message);
    }
    liba::ScopedLock hold(owner.lock);
    if (device)
        abandon_device();
}

void PlayerPCMImpl::handle(const MSG& message)
{
    liba::ScopedLock hold(owner.lock);
    switch (message.message) {
    case MM_WOM_OPEN:
        // Completions of a device given up earlier are not this device's.
        if (reinterpret_cast<HWAVEOUT>(message.wParam) != device)
            return;
        set_volume(volume);
        after_completion();
        break;
    case MM_WOM_DONE: {
        if (reinterpret_cast<HWAVEOUT>(message.wParam) != device)
            return;
        auto* header = reinterpret_cast<WAVEHDR*>(message.lParam);
        // Filters out completions of headers that are not ours or are already marked free.
        if (header < headers.data() || header >= headers.data() + kHeaders || header->dwUser == 0)
            return;
        waveOutUnprepareHeader(device, header, sizeof(WAVEHDR));
        header->dwUser = 0;
        after_completion();
        break;
    }
    case MM_WOM_CLOSE:
        if (reinterpret_cast<HWAVEOUT>(message.wParam) != device)
            return;
        if (state == 2) {
            reset_device();
            // Data of another format waits for the device to open again: still playing.
            if (!play_requested || pending.data.size() == 0)
                stopped = true;
        }
        break;
    case WM_USER:
        on_control();
        break;
    default:
        break;
    }
}

// Called when the device has opened or a buffer has come back. A false from fill_buffers means
// nothing more is to be queued, so draining begins; waveOutClose fails while buffers are queued,
// hence the wait for is_idle.
void PlayerPCMImpl::after_completion()
{
    if (state == 1 && !fill_buffers())
        state = 2;
    if (state == 2 && is_idle())
        waveOutClose(device);
}

void PlayerPCMImpl::pull_pending()
{
    pending = owner.pull(kPullFrames);
    fetched += pending.get_samples();
}

void PlayerPCMImpl::on_control()
{
    if (stop_requested())
        return;
    // A play after a stop starts afresh: whatever still plays or drains is cut,
    // also when the stop's own request has not been looked at yet.
    if (play_requested && restart) {
        restart = false;
        pending = PCMData {};
        if (state != 0)
            abandon_device();
    }
    if (play_requested && state == 0) {
        // After a change of format pending already holds the first block for the new device, and
        // pulling again would lose it.
        if (pending.data.size() == 0)
            pull_pending();
        if (pending.data.size() != 0) {
            channels = pending.channels;
            bits = pending.bits;
            rate = pending.rate;
            state = 1;
            if (!open_device()) {
                // Nothing to play on: the player shows as stopped.
                state = 0;
                channels = bits = rate = 0;
                pending = PCMData {};
                play_requested = false;
                stopped = true;
                return;
            }
            // The count starts from the first block; a device opened again after a
            // change of format is playing, not stopped.
            fetched = pending.get_samples();
            stopped = false;
        } else if (is_idle()) {
            // At the end of the data play_requested is still set, so the message posted by
            // reset_device leads here after one more pull that found nothing.
            stopped = true;
        }
    } else if (!play_requested && (state == 1 || state == 2)) {
        // A stop cuts the sound at once, also while the last buffers drain.
        state = 2;
        pending = PCMData {};
        // The reset hands all queued buffers back as MM_WOM_DONE messages; the last of them finds
        // the player idle and closes the device.
        waveOutReset(device);
    }
}

bool PlayerPCMImpl::open_device()
{
    if (device)
        return true;
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = static_cast<WORD>(bits);
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    HWAVEOUT opened = nullptr;
    if (waveOutOpen(&opened, WAVE_MAPPER, &format, thread_id, reinterpret_cast<DWORD_PTR>(this), CALLBACK_THREAD)
        != MMSYSERR_NOERROR)
        return false;
    device = opened;
    // The frame count is rounded down before it is multiplied by the frame size, so a buffer holds
    // whole frames: 44100 Hz gives 8820 frames, or 35280 bytes in 16-bit stereo.
    const int size = format.nBlockAlign * ((rate * kBufferMilliseconds) / 1000);
    if (size != buffer_size) {
        buffer_size = size;
        for (auto& buffer : buffers)
            buffer.assign(static_cast<size_t>(size), 0);
    }
    // Done after the buffers are sized, because assign may move their storage and lpData points
    // into it.
    for (int i = 0; i < kHeaders; ++i) {
        headers[static_cast<size_t>(i)] = WAVEHDR {};
        headers[static_cast<size_t>(i)].lpData = buffers[static_cast<size_t>(i)].data();
    }
    fetched = 0;
    return true;
}

// Fills and queues every free buffer, joining pulled blocks across buffer borders. In 16-bit
// stereo at 44100 Hz a full pull is 65536 bytes: the first buffer takes 35280, the second the
// other 30256 and then 5024 of the next pull. False means that the data or its format ended.
bool PlayerPCMImpl::fill_buffers()
{
    for (int i = 0; i < kHeaders; ++i) {
        WAVEHDR& header = headers[static_cast<size_t>(i)];
        if (header.dwUser != 0)
            continue;
        // A block of the next format, pulled as the last buffer filled up, is for the device
        // that opens after this one has drained.
        if (pending.data.size() != 0 && !plays_format_of(pending))
            return false;
        header.dwBufferLength = 0;
        header.dwFlags = 0;
        int room = buffer_size;
        do {
            const int n = std::min(pending.data.size(), room);
            if (n > 0) {
                std::memcpy(header.lpData + header.dwBufferLength, pending.data.data(), static_cast<size_t>(n));
                pending.data = liba::SharedBuffer(pending.data, n, pending.data.size() - n);
                header.dwBufferLength += static_cast<DWORD>(n);
                room -= n;
            }
            if (pending.data.size() == 0) {
                pull_pending();
                if (pending.data.size() == 0 || !plays_format_of(pending))
                    break;
            }
        } while (room > 0);
        waveOutPrepareHeader(device, &header, sizeof(WAVEHDR));
        waveOutWrite(device, &header, sizeof(WAVEHDR));
        // Marks the buffer as held by the device until MM_WOM_DONE clears it.
        header.dwUser = 1;
        // A buffer left partly filled is the last one for this device.
        if (room > 0)
            return false;
    }
    return true;
}

bool PlayerPCMImpl::plays_format_of(const PCMData& block) const
{
    return block.channels == channels && block.bits == bits && block.rate == rate;
}

// State 1 is excluded because a device that is just opening has no buffers out yet either.
bool PlayerPCMImpl::is_idle() const
{
    return state != 1 && std::none_of(headers.begin(), headers.end(), [](const WAVEHDR& h) { return h.dwUser != 0; });
}

void PlayerPCMImpl::reset_device()
{
    for (WAVEHDR& header : headers)
        header.dwUser = 0;
    state = 0;
    fetched = 0;
    channels = bits = rate = 0;
    device = nullptr;
    // Posted once the state is 0, so that on_control can open a device for a waiting block.
    post_control();
}

void PlayerPCMImpl::abandon_device()
{
    if (device) {
        // The reset comes first: buffers still queued can be neither unprepared nor closed over.
        waveOutReset(device);
        for (WAVEHDR& header : headers)
            if (header.dwFlags & WHDR_PREPARED)
                waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR));
        waveOutClose(device);
    }
    for (WAVEHDR& header : headers)
        header.dwUser = 0;
    state = 0;
    fetched = 0;
    channels = bits = rate = 0;
    device = nullptr;
}

// The value is kept without a device too and is applied when one opens. The low word is the left
// channel and the high word the right: 0.5 gives 0x7FFF7FFF.
void PlayerPCMImpl::set_volume(double value)
{
    volume = clamp(value, 0.0, 1.0);
    if (!device)
        return;
    const auto level = static_cast<DWORD>(volume * 65535.0);
    waveOutSetVolume(device, level | (level << 16));
}

}
