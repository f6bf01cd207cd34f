// The sound library of the vocabulary trainer: samples decoded from RIFF WAV
// files held in memory (PCM, 8 or 16 bits, mono or stereo, any rate), played on
// software channels that one mixer thread sums into 16-bit stereo at the rate
// given to FSOUND_Init and hands to wave output, so that the sound goes where
// the audio sink says (AudioSink.h). Samples stay valid until FSOUND_Sample_Free,
// whether the mixer runs or not.
#pragma once

#include <cstdint>

struct FSOUND_SAMPLE;

#define FSOUND_FREE (-1)
#define FSOUND_ALL (-3)
#define FSOUND_LOADMEMORY 0x8000u

enum FSOUND_ERRORS {
    FSOUND_ERR_NONE,
    FSOUND_ERR_UNINITIALIZED,
    FSOUND_ERR_INIT,
    FSOUND_ERR_FILE_FORMAT,
    FSOUND_ERR_INVALID_PARAM,
    FSOUND_ERR_CHANNEL_ALLOC,
    FSOUND_ERR_UNSUPPORTED,
};

// Opens the mixer (a running one is closed first); false when wave output
// cannot be opened, in which case nothing plays but samples still load.
bool FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);
// Stops every channel and the mixer.
void FSOUND_Close();
// The mixer's rate, or 0 while it is not open.
int FSOUND_GetOutputRate();

// Volume 0 to 255 of one channel or of FSOUND_ALL; kept for what is played on it next.
bool FSOUND_SetVolume(int channel, int volume);
// Plays a sample from its start on the given channel or on a free one
// (FSOUND_FREE); the channel number, or -1.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
// One channel or FSOUND_ALL; when nothing plays any more, what was queued for
// the device is dropped, so the sound stops at once.
bool FSOUND_StopSound(int channel);
bool FSOUND_IsPlaying(int channel);

// With FSOUND_LOADMEMORY, a WAV file of `length` bytes lies at name_or_data +
// offset; the sample keeps its own decoded copy. Slots are
// not kept, so every index loads a new sample. Null on failure (FSOUND_GetError).
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name_or_data, unsigned int mode, int offset, int length);
// Stops the channels that play it.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
// Length in sample frames (0 for a null sample).
unsigned int FSOUND_Sample_GetLength(FSOUND_SAMPLE* sample);
// The sample's own rate in Hz (0 for a null sample).
int FSOUND_Sample_GetRate(FSOUND_SAMPLE* sample);

// The last failure of this thread's calls, and what it was in words.
int FSOUND_GetError();
const char* FSOUND_GetErrorText();
