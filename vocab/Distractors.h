// Wrong answers for the multiple-choice exercises: words that look like the
// answer (same length, shared characters at aligned positions), found by a
// bounded random search under the device's rand(), and the order of the rows.
#pragma once

#include "vocab/WordFile.h"

inline constexpr int kDistractorCount = 4;
inline constexpr int kChoiceRows = 5;

// 0 to 100; 100 for equal texts; 0 when the first text is empty and the second is not.
int TextSimilarityPercent(const WCHAR* a, const WCHAR* b);

// Reads a candidate word into the record; false when there is none.
using CandidateReader = bool (*)(int word, WordRecord& record, void* context);

// Fills out with up to four distractors, pairwise different and different
// from the answer; returns how many the word file could supply (four unless
// fewer words besides the answer have a meaning). exercise is one of the
// multiple-choice exercise numbers.
int ChooseDistractors(int exercise, int answer, const int* list, int list_count, int learning_count, int word_count,
    int out[kDistractorCount]);
int ChooseDistractorsFrom(int exercise, int answer, const int* list, int list_count, int learning_count, int word_count,
    CandidateReader reader, void* context, int out[kDistractorCount]);

// Shuffles the distractors and draws the answer's row; rows[r] is the word of row r.
// Returns the answer's row. With fewer distractors, fewer rows are filled (the rest -1).
int OrderChoiceRows(int answer, int distractors[kDistractorCount], int count, int rows[kChoiceRows]);
