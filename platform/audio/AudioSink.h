// Where wave output goes. The program never chooses: tests set it here, people
// through the environment (HANDHELD_AUDIO = "virtual", "capture:<host path>",
// "sdl" or "fail"; "sdl" when unset).
#pragma once

#include "platform/core/types.h"

#include <string>

namespace platform {

enum class AudioSinkKind {
    // Paced by the clock (a buffer of N frames is done when the clock has moved
    // N / rate seconds past its start) and dropped. Also what "sdl" falls back to
    // when the host has no audio device.
    Virtual,
    // Paced like Virtual; what was played is written to a WAV file on the host.
    // A device opened with the format of the file before it appends to it; another
    // format starts a further file, "<name>.2.wav", "<name>.3.wav" ...
    Capture,
    // The host's sound through SDL2.
    Sdl,
    // No device: every open fails with MMSYSERR_NODRIVER.
    Failing,
};

struct AudioSinkConfig {
    AudioSinkKind kind { AudioSinkKind::Sdl };
    std::string capture_path;
};

AudioSinkConfig audio_sink();
void set_audio_sink(AudioSinkKind kind, std::string capture_path = {});
// Back to what the environment says.
void reset_audio_sink();

}
