/*
 * Plays the wave queue through SDL2. start() opens the default output for 16-bit samples, and SDL
 * then calls fill() from its audio thread whenever it wants data. fill() converts samples from the
 * head of the queue, completes each buffer it uses up and pads with silence, all under m_mutex.
 */
#include "platform/audio/WaveDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace platform {

SdlWaveDevice::~SdlWaveDevice() { finish(); }

bool SdlWaveDevice::start()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_subsystem = true;
    SDL_AudioSpec want {};
    want.freq = static_cast<int>(format().nSamplesPerSec);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format().nChannels);
    want.samples = 1024;
    want.callback = &SdlWaveDevice::fill_callback;
    want.userdata = this;
    SDL_AudioSpec have {};
    // With no changes allowed, SDL converts for the hardware itself and fill() gets exactly the
    // format asked for, so `have` is not read.
    m_sdl_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_sdl_device == 0) {
        // Gives back the audio subsystem, which is already held here.
        finish();
        return false;
    }
    // SDL opens a device paused; the callbacks start with this.
    SDL_PauseAudioDevice(m_sdl_device, 0);
    return true;
}

void SdlWaveDevice::finish()
{
    // Closing waits for a running fill, so it must not hold the device's lock.
    if (m_sdl_device != 0)
        SDL_CloseAudioDevice(m_sdl_device);
    m_sdl_device = 0;
    if (m_subsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystem = false;
}

// The offset counts bytes of the source format: 8820 bytes in blocks of 4 are 2205 frames.
std::uint64_t SdlWaveDevice::head_progress() { return m_head_offset / format().nBlockAlign; }

void SdlWaveDevice::fill_callback(void* self, std::uint8_t* stream, int length)
{
    static_cast<SdlWaveDevice*>(self)->fill(stream, length);
}

void SdlWaveDevice::fill(std::uint8_t* stream, int length)
{
    const size_t channels = format().nChannels;
    const size_t align = format().nBlockAlign;
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    // The length is in bytes of 16-bit output, whatever the source's width: 4096 bytes of stereo
    // are 1024 frames.
    size_t frames_wanted = static_cast<size_t>(length) / (2 * channels);
    std::lock_guard lock(m_mutex);
    // After a change of generation the offset may belong to a buffer no longer at the head, so
    // reading starts at 0 again.
    if (m_generation_seen != m_generation) {
        m_generation_seen = m_generation;
        m_head_offset = 0;
    }
    while (frames_wanted > 0 && !m_queue.empty()) {
        WAVEHDR* header = m_queue.front().header;
        size_t total = frames_of(header) * align;
        // With 1024 frames wanted and 300 left in the head, this pass copies 300 and the next
        // takes 724 from the following buffer.
        size_t frames = std::min(frames_wanted, static_cast<size_t>((total - m_head_offset) / align));
        to_s16_with_volume(reinterpret_cast<const BYTE*>(header->lpData) + m_head_offset, out, frames * align);
        out += frames * channels;
        frames_wanted -= frames;
        m_head_offset += frames * align;
        if (m_head_offset >= total) {
            m_head_offset = 0;
            complete_head();
        }
    }
    std::fill(out, out + frames_wanted * channels, std::int16_t { 0 });
}

}
