#include "vocab/WordSound.h"

#include "platform/audio/SoundLibrary.h"
#include "platform/core/wtext.h"
#include "vocab/DebugOutput.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// The last sound bytes handed to the library, and the sample last played.
std::vector<uint8_t> g_soundCopy;
FSOUND_SAMPLE* g_currentSample = nullptr;

FSOUND_SAMPLE* LoadSoundCopy(const uint8_t* bytes, uint32_t size)
{
    g_soundCopy.clear();
    g_soundCopy.shrink_to_fit();
    if (!bytes || size == 0 || size > INT_MAX)
        return nullptr;
    g_soundCopy.assign(bytes, bytes + size);
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(g_soundCopy.data()),
                                               FSOUND_LOADMEMORY, 0, static_cast<int>(size));
    if (!sample)
        DebugOutput(platform::from_host_utf8(std::string("word sound not loaded: ") + FSOUND_GetErrorText() + "\n").c_str());
    return sample;
}

// From the sample's own rate and in 64 bits: long sounds overflow 32, and a
// sound recorded at another rate than the mixer's lasts its own time.
uint32_t DurationMs(FSOUND_SAMPLE* sample)
{
    const uint64_t frames = FSOUND_Sample_GetLength(sample);
    const int rate = FSOUND_Sample_GetRate(sample);
    if (rate <= 0)
        return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(frames * 1000 / static_cast<uint64_t>(rate), UINT32_MAX));
}

}

uint32_t PlayWordSoundData(const uint8_t* bytes, uint32_t size)
{
    FSOUND_Sample_Free(g_currentSample);
    g_currentSample = nullptr;
    FSOUND_SetVolume(FSOUND_ALL, 255);
    g_currentSample = LoadSoundCopy(bytes, size);
    const uint32_t ms = DurationMs(g_currentSample);
    if (g_currentSample)
        FSOUND_PlaySound(FSOUND_FREE, g_currentSample);
    return ms;
}

uint32_t MeasureWordSound(const uint8_t* bytes, uint32_t size)
{
    FSOUND_SetVolume(FSOUND_ALL, 255);
    FSOUND_SAMPLE* sample = LoadSoundCopy(bytes, size);
    const uint32_t ms = DurationMs(sample);
    FSOUND_Sample_Free(sample);
    return ms;
}
