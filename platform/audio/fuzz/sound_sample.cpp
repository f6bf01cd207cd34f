// One input as a word sound handed to the sound library: loaded from memory,
// measured, started on the mixer (on the virtual sink, so nothing is heard) and freed.
#include "platform/audio/AudioSink.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/fuzzkit/FuzzKit.h"

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool ready = [] {
        fuzzkit::set_up(u"SoundSample");
        platform::set_audio_sink(platform::AudioSinkKind::Virtual);
        return FSOUND_Init(22050, 32, 0);
    }();
    (void)ready;
    if (size > INT_MAX)
        return 0;
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(data), FSOUND_LOADMEMORY, 0,
                                               static_cast<int>(size));
    if (!sample)
        return 0;
    if (FSOUND_Sample_GetRate(sample) <= 0)
        __builtin_trap();
    FSOUND_PlaySound(FSOUND_FREE, sample);
    FSOUND_Sample_Free(sample);
    return 0;
}
