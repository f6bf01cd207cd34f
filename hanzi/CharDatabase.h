// The character data: chars.dat (read whole on first use; records and stroke
// blocks are decoded from memory on demand), rref.dat (the 214 radicals) and clist.dat (count,
// completed count and the order of new characters). Only clist.dat is written.
#pragma once

#include "platform/core/windef.h"

#include <cstdint>

inline constexpr int kCharRecordSize = 276;
inline constexpr int kMeaningUnits = 89;
inline constexpr int kPinyinUnits = 40;
inline constexpr int kRadicalCount = 214;
inline constexpr int kRadicalRecordSize = 132;
// The character count the program writes; also the most the score table holds.
inline constexpr int kDefaultCharCount = 1001;

struct CharRecord {
    WCHAR character;
    std::uint16_t meaningLength;
    WCHAR meaning[kMeaningUnits];
    std::uint16_t pinyinLength;
    WCHAR pinyin[kPinyinUnits];
    std::int32_t strokeCount;
    std::int32_t radical;
    std::int32_t number;
};
static_assert(sizeof(CharRecord) == kCharRecordSize);

struct RadicalRecord {
    std::uint8_t unused;
    std::int8_t mainLength;
    WCHAR main[3];
    std::int8_t variantLength;
    std::uint8_t unused2;
    WCHAR variants[11];
    WCHAR meaning[50];
};
static_assert(sizeof(RadicalRecord) == kRadicalRecordSize);

// Null for a negative number; otherwise the record buffer (all zero when the
// file is missing or the record is damaged).
CharRecord* ReadCharRecord(int n);
CharRecord* GetCharRecordBuffer();
// The stroke count word of the stroke buffer; an empty block (count 0) when the
// file is missing or the block is damaged.
const std::int32_t* ReadStrokeBlock(int n);
const std::int32_t* GetStrokeData();
int GetStrokeCount();
// Point count of stroke s of the block last read (0 outside the block).
int GetStrokePointCount(int s);
POINT GetStrokeStart(int s);
// Point p of stroke s; (0, 0) outside the block.
POINT GetStrokePoint(int s, int p);
// The corner flag of point p of stroke s (0 outside the block).
int GetStrokePointFlag(int s, int p);
// Closes chars.dat (at the end, or before the files are replaced).
void CloseCharDatabase();

void LoadRadicals();
// Record r (1 to 214); a zero record for any other number.
const RadicalRecord* GetRadicalRecord(int r);

void LoadCharacterList();
void SaveCharacterList();
void ResetCharacterList();
int GetAvailableCount();
int GetCompletedCount();
void AddCompleted(int delta);
const std::int32_t* GetOrderTable();
// Entry k of the order table; 0 outside it.
int GetOrderAt(int k);

// A damaged data file is refused with a message; the default shows the
// program's message box over the main window. Tests and tools set their own.
using DataErrorHandler = void (*)(const WCHAR* text);
void SetDataErrorHandler(DataErrorHandler handler);
