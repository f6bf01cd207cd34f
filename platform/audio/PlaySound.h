// sndPlaySoundW: a WAV file of the device's file system played through wave
// output, one sound at a time (a new one stops the last); and MessageBeep's
// short tones. A file that is missing or not a PCM WAV file plays nothing.
#pragma once

#include "platform/core/types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#define SND_SYNC 0x0000u
#define SND_ASYNC 0x0001u
#define SND_NODEFAULT 0x0002u
#define SND_MEMORY 0x0004u
#define SND_LOOP 0x0008u
#define SND_NOSTOP 0x0010u

// Sounds play asynchronously whatever the flags (SND_SYNC returns once the
// sound is queued); a null name stops the sound that plays.
BOOL sndPlaySoundW(LPCWSTR path, UINT flags);
// MB_OK or 0xFFFFFFFF, MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK: a tone each.
BOOL MessageBeep(UINT type);

namespace platform {

struct WavSound {
    WORD format_tag { 0 };
    WORD channels { 0 };
    DWORD rate { 0 };
    DWORD byte_rate { 0 };
    WORD block_align { 0 };
    WORD bits { 0 };
    std::vector<std::uint8_t> data;
};

// The RIFF WAVE file's format and samples, checked against its own sizes; none
// for anything else, with the reason in *error when given.
std::optional<WavSound> parse_wav(std::span<const std::uint8_t> file, std::string* error = nullptr);

}
