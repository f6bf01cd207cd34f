#include "hanzi/ExerciseSupport.h"

#include "hanzi/ExerciseHost.h"
#include "hanzi/LearningList.h"

std::vector<int> CollectExerciseItems(int slot, int rounds, bool (*accept)(int character))
{
    std::vector<int> items;
    for (IntListNode* n = GetLearningList()->first; n; n = n->next) {
        const int c = n->value;
        if (accept ? accept(c) : GetScoreRecord(c)[slot] == 0)
            items.push_back(c);
    }
    ShuffleItems(items, rounds);
    return items;
}

void FinishExercise(int sequence)
{
    if (!sequence)
        ProgressLearningList();
    if (sequence) {
        HostDoAllExercises();
    } else {
        HostRefreshMainPanels();
        HostSetExerciseMenuState(-1);
    }
}

void CloseExercise(Exercise& e, int sequence, void (*free)())
{
    ExerciseHide(e);
    free();
    FinishExercise(sequence);
}
