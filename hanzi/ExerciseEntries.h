// The exercises and the stroke practice window, as the main window opens them.
#pragma once

#include "hanzi/ChoiceExercise.h"
#include "hanzi/GridSearchExercise.h"
#include "hanzi/StrokeOrderExercise.h"
#include "hanzi/StrokePractice.h"
#include "hanzi/TonesExercise.h"
