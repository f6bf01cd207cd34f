/*
 * Plays WAV files and computed tones through wave output. parse_wav() checks a file's bytes and
 * copies out its format and samples; sndPlaySoundW() and MessageBeep() both hand a WavSound to the
 * one Player, which stops the earlier sound, opens a device in the new sound's format and queues
 * all samples as one buffer. A file that cannot be read or parsed never reaches the Player, so the
 * sound that plays goes on.
 */
#include "platform/audio/PlaySound.h"

#include "platform/audio/WaveOut.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

bool tag(std::span<const std::uint8_t> b, size_t at, const char* name) { return std::memcmp(&b[at], name, 4) == 0; }

// The one sound that plays, with the buffer the device reads.
class Player {
public:
    bool play(WavSound sound)
    {
        std::lock_guard guard(m_lock);
        // The device still reads m_samples and m_header, so it must be stopped before they are
        // replaced. The old sound is therefore gone even if the open below fails.
        stop_locked();
        WAVEFORMATEX fmt { sound.format_tag, sound.channels, sound.rate, sound.byte_rate, sound.block_align, sound.bits, 0 };
        if (waveOutOpen(&m_device, WAVE_MAPPER, &fmt, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
            m_device = nullptr;
            return false;
        }
        // Moved into the member first: lpData must point at storage that outlives this call.
        m_samples = std::move(sound.data);
        m_header = WAVEHDR {};
        m_header.lpData = reinterpret_cast<LPSTR>(m_samples.data());
        m_header.dwBufferLength = static_cast<DWORD>(m_samples.size());
        waveOutPrepareHeader(m_device, &m_header, sizeof(m_header));
        waveOutWrite(m_device, &m_header, sizeof(m_header));
        return true;
    }

    void stop()
    {
        std::lock_guard guard(m_lock);
        stop_locked();
    }

private:
    void stop_locked()
    {
        if (!m_device)
            return;
        // The reset takes the buffer back from the device; a buffer still queued can be neither
        // unprepared nor left behind by a close.
        waveOutReset(m_device);
        waveOutUnprepareHeader(m_device, &m_header, sizeof(m_header));
        waveOutClose(m_device);
        m_device = nullptr;
    }

    std::mutex m_lock;
    // Stays open after a sound has played out, until the next play() or stop().
    HWAVEOUT m_device { nullptr };
    WAVEHDR m_header {};
    std::vector<std::uint8_t> m_samples;
};

Player& player()
{
    // Never destroyed, so it stays usable while other statics are torn down at exit.
    static auto* p = new Player;
    return *p;
}

std::optional<std::vector<std::uint8_t>> read_device_file(LPCWSTR path)
{
    // Sounds of the programs are small; anything past 64 MB is not one.
    std::vector<std::uint8_t> bytes;
    if (!platform::read_file_whole(path, bytes, 64u << 20))
        return std::nullopt;
    return bytes;
}

}

// Walks the chunks after the 12-byte header and skips those it does not know. The format and the
// data may come in either order; a repeated chunk replaces the earlier one.
std::optional<WavSound> parse_wav(std::span<const std::uint8_t> b, std::string* error)
{
    auto refuse = [&](const char* why) -> std::optional<WavSound> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (b.size() < 12 || !tag(b, 0, "RIFF") || !tag(b, 8, "WAVE"))
        return refuse("not a RIFF WAVE file");
    // The RIFF size counts from byte 8, so a size of 36 ends at 44. Bytes after that are ignored,
    // and a shorter file ends where its bytes do.
    const size_t end = std::min<size_t>(b.size(), 8 + static_cast<size_t>(load_le32(&b[4])));
    WavSound s;
    bool have_format = false, have_data = false;
    size_t at = 12;
    while (at + 8 <= end) {
        const size_t size = load_le32(&b[at + 4]);
        const size_t body = at + 8;
        // The loop condition keeps body within end, so this subtraction cannot wrap, as body +
        // size could with a 32-bit size_t.
        if (size > end - body)
            return refuse("a chunk runs past the end of the file");
        if (tag(b, at, "fmt ")) {
            if (size < 16)
                return refuse("the format chunk is too short");
            s.format_tag = load_le16(&b[body]);
            s.channels = load_le16(&b[body + 2]);
            s.rate = load_le32(&b[body + 4]);
            s.byte_rate = load_le32(&b[body + 8]);
            s.block_align = load_le16(&b[body + 12]);
            s.bits = load_le16(&b[body + 14]);
            have_format = true;
        } else if (tag(b, at, "data")) {
            s.data.assign(b.begin() + static_cast<std::ptrdiff_t>(body), b.begin() + static_cast<std::ptrdiff_t>(body + size));
            have_data = true;
        }
        // Chunks start at even offsets: a 5-byte body at 44 puts the next chunk at 50.
        at = body + size + (size & 1);
    }
    if (!have_format)
        return refuse("no format chunk");
    if (!have_data)
        return refuse("no data chunk");
    if (s.format_tag != WAVE_FORMAT_PCM)
        return refuse("the samples are not PCM");
    if (s.block_align == 0)
        return refuse("the block size is 0");
    // Drops a partial block at the end: 10 bytes in blocks of 4 keep 8.
    s.data.resize(s.data.size() - s.data.size() % s.block_align);
    return s;
}

}

BOOL sndPlaySoundW(LPCWSTR path, UINT)
{
    if (!path) {
        platform::player().stop();
        return TRUE;
    }
    auto bytes = platform::read_device_file(path);
    if (!bytes)
        return FALSE;
    auto sound = platform::parse_wav(*bytes);
    if (!sound)
        return FALSE;
    return platform::player().play(std::move(*sound)) ? TRUE : FALSE;
}

BOOL MessageBeep(UINT type)
{
    double hz = 880;
    // Only bits 4 to 7 choose the tone; 0xFFFFFFFF gives 0xF0 and so the default, as 0 does.
    switch (type & 0xF0u) {
    case 0x10: hz = 440; break; // hand
    case 0x20: hz = 660; break; // question
    case 0x30: hz = 587; break; // exclamation
    case 0x40: hz = 784; break; // asterisk
    default: break;
    }
    platform::WavSound tone { WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, {} };
    // An eighth of a second, 2756 frames.
    const int samples = 22050 / 8;
    tone.data.resize(static_cast<size_t>(samples) * 2);
    for (int i = 0; i < samples; ++i) {
        // Ramps over 200 frames, about 9 ms, at both ends, so the tone does not click. At frame
        // 100 the factor is 0.5 and the peak 4000.
        const double fade = std::min(1.0, std::min(i, samples - i) / 200.0);
        const auto v = static_cast<std::int16_t>(std::lround(8000 * fade * std::sin(2 * M_PI * hz * i / 22050)));
        platform::store_le16(&tone.data[static_cast<size_t>(i) * 2], static_cast<std::uint16_t>(v));
    }
    return platform::player().play(std::move(tone)) ? TRUE : FALSE;
}
