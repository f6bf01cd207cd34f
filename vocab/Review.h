// The review window: a deck of flash cards over the learning list (mode 0),
// the completed words (1) or every word of the file (2), each card showing the
// word, its pronunciation and its meaning, with its sound; with the
// progressive option a card is revealed step by step.
#pragma once

#include "platform/core/windef.h"

inline constexpr int kReviewLearningList = 0;
inline constexpr int kReviewCompletedWords = 1;
inline constexpr int kReviewAllWords = 2;

// 1 when the window opened; 0 (nothing opened) while the manager, the review
// options or About is open, while a review is open, or when the mode's list
// is empty, so that the caller enters its review mode only on 1.
int ReviewStart(HWND parent, int mode);
void ReviewClose();

// What the open review shows, for its callers and tests.
struct ReviewView {
    HWND window;
    HWND display;
    int mode;
    int count;
    int index;
    int word;
    int step;
    int partsShown;
    int hasSound;
};
// False when no review is open.
bool GetReviewView(ReviewView* view);
