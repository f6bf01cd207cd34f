// The three multiple-choice exercises, one design with three sets of
// parameters: Listening MC (the sound plays, pick the meaning), Meaning MC (the
// meaning is shown, pick the word) and Word MC (the word is shown, pick the
// meaning). Each asks the learning-list words it has not yet counted as known.
#pragma once

#include "platform/core/windef.h"

// 1 when the exercise window opened, 0 when there was nothing to ask (or the
// exercise is open already).
int ListeningMCStart();
int MeaningMCStart();
int WordMCStart();
void ListeningMCClose();
void MeaningMCClose();
void WordMCClose();

// What a running exercise shows, for its callers and tests; exercise is the
// score counter's number (Word MC 0, Meaning MC 1, Listening MC 2).
struct MultipleChoiceView {
    HWND window;
    HWND choicePane;
    HWND popup;
    int count;
    int position;
    int answerWord;
    int answerRow;
    int feedbackState;
    int rowWords[5];
    int cut[5];
};
// False when that exercise is not open.
bool GetMultipleChoiceView(int exercise, MultipleChoiceView* view);
