// The 19 x 14 picture button that plays a word's sound; it shows itself
// pressed while the sound plays. The vocabulary trainer's build only.
#pragma once

#include "controls/Library.h"

#include <cstdint>

#if CONTROLS_VOCAB

using SpeakerCallback = void (*)();

struct SpeakerButton {
    HWND window;
    HDC memoryDC;
    HBITMAP bitmap;
    std::int32_t picture;
    std::int32_t width, height;
    std::int32_t enabled;
    std::int32_t playing;
    std::int32_t active;
    SpeakerCallback pressCallback;
    SpeakerCallback releaseCallback;
};

inline constexpr UINT_PTR kSpeakerPlayingTimer = 720;

void SpeakerButtonRegister(HWND host, HMODULE library);
SpeakerButton* SpeakerButtonCreate(SpeakerButton* record, HWND parent, int x, int y, SpeakerCallback press,
    SpeakerCallback release);
void SpeakerButtonDestroy(SpeakerButton* record);
void SpeakerButtonEnable(SpeakerButton* record, int flag);
void SpeakerButtonSetPlaying(SpeakerButton* record, int n);
void SpeakerButtonTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
int SpeakerButtonIsPlaying(SpeakerButton* record);
LRESULT SpeakerButtonWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#endif
