// Romaji for a pronunciation written in kana; text without kana passes
// through unchanged.
#pragma once

#include "platform/core/types.h"

inline constexpr int kTranscriptionUnits = 260;

// Writes at most capacity - 1 units and a terminator; longer results are cut.
void TranscribeKana(const WCHAR* source, WCHAR* destination, int capacity = kTranscriptionUnits);
