// Entry points of the exercise, review and sound parts of the program, which
// are built beside the shell; PendingParts.cpp stands in for them until they
// are linked.
#pragma once

#include "platform/core/windef.h"

// Review modes.
inline constexpr int kReviewLearningList = 0;
inline constexpr int kReviewCompleted = 1;
inline constexpr int kReviewAll = 2;

void ReviewStart(HWND parent, int mode);
void ReviewOptionsOpen(HWND parent);
int GridSearchOpen();
