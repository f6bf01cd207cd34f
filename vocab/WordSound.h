// A word's sound, given as the complete sound file held in its record. The
// sound layer defines these; both give the sound's length in milliseconds.
#pragma once

#include <cstdint>

uint32_t MeasureWordSound(const uint8_t* bytes, uint32_t size);
uint32_t PlayWordSoundData(const uint8_t* bytes, uint32_t size);
