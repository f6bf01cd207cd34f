// Scores and the learning list of the open word file, kept in
// "data\<name>.sf" in the program folder, and the progression that moves
// complete words out of the list and refills it.
#pragma once

#include "platform/core/types.h"

#include <cstdint>

inline constexpr int kExerciseWordMC = 0;
inline constexpr int kExerciseMeaningMC = 1;
inline constexpr int kExerciseListeningMC = 2;
inline constexpr int kExerciseGridSearch = 3;
inline constexpr int kExerciseCount = 4;
inline constexpr int kNewLearningListLength = 10;

struct WordScore {
    int32_t complete;
    int8_t counters[kExerciseCount];
    uint8_t unused[8];
};
static_assert(sizeof(WordScore) == 16);

// 0; -1 when a new file could not be saved (the fresh scores stay in memory
// and every change tries again); -2 when the file does not belong to the word
// file (another count, a broken file) or cannot be read: it is moved to
// "<name>.sf.old", the user is told, and the word file is refused.
int LoadScores(const WCHAR* score_name, uint32_t word_count);
// 0, or -1 when the file could not be written: the learner is told once
// (controls/ProgramFiles.h) and the scores in memory stay for the next save.
int SaveScores();
int ResetScores(const WCHAR* display_name);
int GetScoreWordCount();
int GetLearningListCount();
const int* GetLearningList();
int GetCompletedCount();
WordScore* GetWordScore(int word);
void ScoreWrongAnswer(int word);
void ScoreRightAnswer(int word, int exercise);
void MarkWordComplete(int word);
int CountToDo(int exercise);
// Writes at most capacity word numbers; returns how many it wrote.
int ListCompletedWords(int* destination, int capacity);
int AddToLearningList(int word);
void RemoveFromLearningList(int word);
void RefillLearningList(int target);
void AdvanceLearningList();
void DumpScores();
// Back to "no word file open" (N and L -1).
void ClearScores();
