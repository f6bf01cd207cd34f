// The learning list (llist.dat), the score table (scores.dat) and the
// progression that moves completed characters out and new ones in.
#pragma once

#include "controls/Lists.h"

#include <cstdint>

inline constexpr int kScoreSlots = 20;
inline constexpr int kExerciseCount = 5;
inline constexpr int kScoreCompleted = 19;
inline constexpr int kScoreFileRecords = 1001;
inline constexpr int kScoreFileSize = kScoreFileRecords * kScoreSlots * 4;
inline constexpr int kDefaultListLength = 10;

// What the progression changes in the main window's list; each may be null.
struct ProgressionView {
    void (*deleteRow)(int position);
    void (*addCharacter)(int character);
    void (*refreshPanels)();
};
void SetProgressionView(const ProgressionView& view);

void LoadLearningList();
void SaveLearningList();
// The default list (characters 1 to 10) in memory and in the file.
void WriteDefaultLearningList();
int GetLearningListCount();
int GetLearningListAt(int position);
bool IsLearningListEmpty();
bool IsInLearningList(int character);
int AddToLearningList(int character);
void RemoveFromLearningListAt(int position);
void ProgressLearningList();
// The list itself, for the windows that walk it.
IntList* GetLearningList();

void LoadScores();
void SaveScores();
// The 20 slots of the character (1 to 1001; the file's unused record 0 holds
// those of 1001); a zero record nobody keeps for a number outside the table.
std::int32_t* GetScoreRecord(int character);
void SetScore(int character, int slot, int value);
void ClearScoreRecord(int character);
void ClearAllScores();
