/*
 * Keeps one copy of the main window's callbacks and passes calls on to it, doing nothing where the
 * entry is null.
 */
#include "hanzi/ExerciseHost.h"

namespace {

ExerciseHost g_host {};

}

void SetExerciseHost(const ExerciseHost& host)
{
    g_host = host;
}

void HostSetExerciseMenuState(int type)
{
    if (g_host.setExerciseMenuState)
        g_host.setExerciseMenuState(type);
}

void HostRefreshMainPanels()
{
    if (g_host.refreshMainPanels)
        g_host.refreshMainPanels();
}

void HostDoAllExercises()
{
    if (g_host.doAllExercises)
        g_host.doAllExercises();
}
