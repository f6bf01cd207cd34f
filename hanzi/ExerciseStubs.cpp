// Stand-ins until the exercise windows are linked in: each opens nothing.
#include "hanzi/ExerciseEntries.h"

void OpenMeaningChoice(int) { }
void SetMeaningChoiceAutoprogress(int) { }
void OpenPinyinChoice(int) { }
void SetPinyinChoiceAutoprogress(int) { }
void OpenTonesExercise(int) { }
void SetTonesAutoprogress(int) { }
void OpenStrokeOrderExercise(int) { }
void SetStrokeOrderAutoprogress(int) { }
void OpenCharacterGridSearch(int) { }
void SetCharacterGridAutoprogress(int) { }
void OpenStrokePractice() { }
