/*
 * Holds the program's choice of sound output, taken from HANDHELD_AUDIO on first use unless a call
 * has set it, and kept under a mutex until set or reset.
 */
#include "platform/audio/AudioSink.h"

#include "platform/audio/WavCapture.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace platform {

namespace {

std::mutex g_mutex;
std::optional<AudioSinkConfig> g_chosen;

AudioSinkConfig from_environment()
{
    AudioSinkConfig config;
    const char* value = std::getenv("HANDHELD_AUDIO");
    if (!value)
        return config;
    std::string text = value;
    if (text == "virtual" || text == "null")
        config.kind = AudioSinkKind::Virtual;
    else if (text == "fail")
        config.kind = AudioSinkKind::Failing;
    else if (text.rfind("capture:", 0) == 0 && text.size() > 8) {
        // The prefix has 8 characters, so "capture:a.wav" gives the path "a.wav". A bare
        // "capture:" or an unknown word leaves the default configuration.
        config.kind = AudioSinkKind::Capture;
        config.capture_path = text.substr(8);
    }
    return config;
}

}

AudioSinkConfig audio_sink()
{
    std::lock_guard lock(g_mutex);
    if (!g_chosen)
        g_chosen = from_environment();
    return *g_chosen;
}

void set_audio_sink(AudioSinkKind kind, std::string capture_path)
{
    {
        std::lock_guard lock(g_mutex);
        g_chosen = AudioSinkConfig { kind, std::move(capture_path) };
    }
    // A capture set again starts a fresh file, also on the same path.
    WavCapture::instance().restart();
}

void reset_audio_sink()
{
    {
        std::lock_guard lock(g_mutex);
        // The next audio_sink call reads the environment again.
        g_chosen.reset();
    }
    WavCapture::instance().restart();
}

}
