// What the practice and exercise windows ask of the main window. The main
// window sets it at start; tests set stand-ins. Each entry may be null.
#pragma once

struct ExerciseHost {
    // The exercise type whose window is open, -1 when none.
    void (*setExerciseMenuState)(int type);
    void (*refreshMainPanels)();
    // The next step of the Do-All sequence.
    void (*doAllExercises)();
};

void SetExerciseHost(const ExerciseHost& host);
void HostSetExerciseMenuState(int type);
void HostRefreshMainPanels();
void HostDoAllExercises();
