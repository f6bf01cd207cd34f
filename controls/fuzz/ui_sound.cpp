// One input as an interface sound "res\<n>.wav" of a trainer's program
// folder, played as the controls play it and then stopped. A sound plays
// exactly when its file is a RIFF WAVE of PCM samples that the wave output
// takes; anything else is refused and nothing plays.
#include "controls/Library.h"

#include "platform/audio/PlaySound.h"
#include "platform/audio/WaveOut.h"
#include "platform/core/modules.h"
#include "platform/fuzzkit/FuzzKit.h"

#include <cstdio>
#include <cstdlib>
#include <span>

HINSTANCE GetAppInstance() { return GetModuleHandleW(nullptr); }
HWND GetMainWindow() { return nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool ready = [] {
        fuzzkit::set_up(u"Kalvisto");
        InitProgramFolder();
        return true;
    }();
    (void)ready;
    fuzzkit::put_file(std::u16string(GetProgramFolder()) + u"res\\7.wav", data, size);

    auto sound = platform::parse_wav(std::span<const std::uint8_t>(data, size));
    bool playable = false;
    if (sound) {
        WAVEFORMATEX format { sound->format_tag, sound->channels, sound->rate, sound->byte_rate, sound->block_align, sound->bits, 0 };
        playable = waveOutOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY) == MMSYSERR_NOERROR;
        if (sound->data.size() > size || sound->data.size() % sound->block_align != 0)
            std::abort();
    }
    PlayUiSound(7);
    fuzzkit::pump();
    // The same file through the call the controls make, and its answer.
    const BOOL played = sndPlaySoundW((std::u16string(GetProgramFolder()) + u"res/7.wav").c_str(), SND_ASYNC);
    sndPlaySoundW(nullptr, 0);
    if ((played != FALSE) != playable) {
        std::fprintf(stderr, "interface sound: %s\n", playable ? "a playable sound was refused" : "an unplayable sound played");
        std::abort();
    }
    return 0;
}
