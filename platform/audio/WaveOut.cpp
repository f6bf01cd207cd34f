/*
 * Implements the waveOut calls as a table from handles to device objects. Opening checks the
 * request, makes the device the audio sink asks for, starts it and enters it in the table; later
 * calls look the handle up there and pass the work to the device. The table has its own mutex,
 * held just for the lookup or change, while the device locks its own state. Closing bars new
 * buffers first, then removes the handle, ends the output and sends the last message.
 */
#include "platform/audio/WaveOut.h"

#include "platform/audio/AudioSink.h"
#include "platform/audio/WaveDevice.h"

#include <map>
#include <memory>

using platform::WaveDevice;

namespace {

// Guards the table and the handle counter.
std::mutex g_devices_mutex;
std::map<HWAVEOUT, std::shared_ptr<WaveDevice>> g_devices;
// Handle values are never reused, so a late completion of a closed device can
// never be taken for one of a device opened after it.
std::uintptr_t g_next_handle = 0x5000;

// The returned shared pointer keeps the device alive for the caller even if another thread closes
// the handle meanwhile.
std::shared_ptr<WaveDevice> find_device(HWAVEOUT handle)
{
    std::lock_guard lock(g_devices_mutex);
    auto it = g_devices.find(handle);
    return it == g_devices.end() ? nullptr : it->second;
}

bool format_is_playable(const WAVEFORMATEX& f)
{
    if (f.wFormatTag != WAVE_FORMAT_PCM || f.nChannels < 1 || f.nChannels > 2)
        return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16 && f.wBitsPerSample != 24 && f.wBitsPerSample != 32)
        return false;
    if (f.nSamplesPerSec < 1 || f.nSamplesPerSec > 384000)
        return false;
    // For 16-bit stereo at 22050 Hz the block align must be 4 and the byte rate 88200. A format
    // that passes has a non-zero block align and rate, which the position and duration divisions
    // depend on.
    return f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 && f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

// The header operations: a live device and a whole header, then the operation.
template<class Operation>
MMRESULT with_header(HWAVEOUT handle, WAVEHDR* header, UINT size, Operation operation)
{
    auto device = find_device(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    // A null data pointer is accepted with a length of zero, so an empty buffer can be queued.
    if (!header || size < sizeof(WAVEHDR) || (!header->lpData && header->dwBufferLength != 0))
        return MMSYSERR_INVALPARAM;
    return operation(*device, header);
}

}

UINT waveOutGetNumDevs()
{
    return platform::audio_sink().kind == platform::AudioSinkKind::Failing ? 0 : 1;
}

MMRESULT waveOutOpen(LPHWAVEOUT device, UINT device_id, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags)
{
    if (!format)
        return MMSYSERR_INVALPARAM;
    platform::AudioSinkConfig sink = platform::audio_sink();
    if (sink.kind == platform::AudioSinkKind::Failing)
        return MMSYSERR_NODRIVER;
    if (device_id != WAVE_MAPPER && device_id != 0)
        return MMSYSERR_BADDEVICEID;
    if (!format_is_playable(*format))
        return WAVERR_BADFORMAT;
    // A query ends here, after the format checks, and needs no place for a handle.
    if (flags & WAVE_FORMAT_QUERY)
        return MMSYSERR_NOERROR;
    if (!device)
        return MMSYSERR_INVALPARAM;
    // Window and event callbacks are refused here, before a handle number is used up.
    DWORD kind = flags & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_THREAD && kind != CALLBACK_FUNCTION)
        return MMSYSERR_NOTSUPPORTED;

    HWAVEOUT handle;
    {
        // The device needs its handle at construction, so the number is taken first and the lock
        // released before the output starts.
        std::lock_guard lock(g_devices_mutex);
        handle = reinterpret_cast<HWAVEOUT>(g_next_handle++);
    }
    WaveDevice::Callback target { kind, callback, instance };
    std::shared_ptr<WaveDevice> made;
    if (sink.kind == platform::AudioSinkKind::Sdl) {
        made = std::make_shared<platform::SdlWaveDevice>(handle, *format, target);
        // When SDL cannot start, the clock-paced device below takes over, so the open still
        // succeeds and buffers still come back.
        if (!made->start())
            made.reset();
    }
    if (!made) {
        // An empty path goes to the clock device for every sink kind but capture.
        std::string capture = sink.kind == platform::AudioSinkKind::Capture ? sink.capture_path : std::string();
        made = std::make_shared<platform::ClockWaveDevice>(handle, *format, target, capture);
        made->start();
    }
    {
        std::lock_guard lock(g_devices_mutex);
        g_devices[handle] = made;
    }
    *device = handle;
    // Sent once the handle is in the table and stored for the caller, so a receiver can use it at
    // once.
    made->notify(MM_WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle)
{
    auto device = find_device(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    // From here a thread that already looked the device up gets an invalid handle from write.
    if (!device->begin_close())
        return WAVERR_STILLPLAYING;
    {
        std::lock_guard lock(g_devices_mutex);
        g_devices.erase(handle);
    }
    // Finishing before the notification makes the close message the last one, since no completion
    // follows finish.
    device->finish();
    device->notify(MM_WOM_CLOSE, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    return with_header(handle, header, size, [](WaveDevice&, WAVEHDR* h) {
        h->dwFlags |= WHDR_PREPARED;
        return static_cast<MMRESULT>(MMSYSERR_NOERROR);
    });
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    return with_header(handle, header, size, [](WaveDevice& device, WAVEHDR* h) { return device.unprepare(h); });
}

MMRESULT waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    return with_header(handle, header, size, [](WaveDevice& device, WAVEHDR* h) { return device.write(h); });
}

MMRESULT waveOutReset(HWAVEOUT handle)
{
    auto device = find_device(handle);
    return device ? device->reset() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutGetPosition(HWAVEOUT handle, LPMMTIME time, UINT size)
{
    auto device = find_device(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!time || size < sizeof(MMTIME))
        return MMSYSERR_INVALPARAM;
    std::uint64_t frames = device->played_frames();
    const WAVEFORMATEX& f = device->format();
    switch (time->wType) {
    case TIME_SAMPLES:
        time->u.sample = static_cast<DWORD>(frames);
        break;
    case TIME_MS:
        // The product is formed in 64 bits and narrowed afterwards: 11025 frames at 22050 Hz give
        // 500 ms.
        time->u.ms = static_cast<DWORD>(frames * 1000 / f.nSamplesPerSec);
        break;
    default:
        // The type is rewritten so the caller can tell which union member was filled.
        time->wType = TIME_BYTES;
        time->u.cb = static_cast<DWORD>(frames * f.nBlockAlign);
        break;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume)
{
    auto device = find_device(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    device->set_volume(volume);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT handle, LPDWORD volume)
{
    auto device = find_device(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!volume)
        return MMSYSERR_INVALPARAM;
    *volume = device->volume();
    return MMSYSERR_NOERROR;
}
