// One copy of a trainer at a time. A running copy holds its name on the
// device from its start until Exit (or its main window's end); a start asks
// the other programs for that copy's window only while the name is held, so
// a start never waits on a run that is ending, hung or gone.
#pragma once

#include "controls/Library.h"

// Takes the name (the main window's class). When another copy holds it and
// its window answers, that window comes to the front and this start is to
// end: false. Otherwise this copy holds the name and goes on: true.
bool HoldRunningName(const WCHAR* class_name, const WCHAR* title);
// Gives the name up (at Exit, or when the start ends early); holding none is fine.
void ReleaseRunningName();
