/*
 * Gathers an exercise's items from the learning list, ends an exercise and sends a pane's pen
 * messages to its handlers.
 */
#include "hanzi/ExerciseSupport.h"

#include "hanzi/ExerciseHost.h"
#include "hanzi/LearningList.h"

std::vector<int> CollectExerciseItems(int slot, int rounds, bool (*accept)(int character))
{
    std::vector<int> items;
    for (IntListNode* n = GetLearningList()->first; n; n = n->next) {
        const int c = n->value;
        // A given accept replaces the score test, so it can also let in characters whose slot is
        // already set.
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

// sequence comes in as a value because free may wipe the state that held it, and FinishExercise
// needs it afterwards.
void CloseExercise(Exercise& e, int sequence, void (*free)())
{
    ExerciseHide(e);
    free();
    FinishExercise(sequence);
}

LRESULT PenPaneProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, const PenHandlers& pen)
{
    void (*handler)(int, int) = message == WM_LBUTTONDOWN ? pen.down
        : message == WM_MOUSEMOVE                         ? pen.move
        : message == WM_LBUTTONUP                         ? pen.up
                                                          : nullptr;
    // A null entry in pen ends here too, so its message gets the pane's ordinary handling.
    if (!handler)
        return PaneWndProc(window, message, wparam, lparam);
    handler(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    return 0;
}
