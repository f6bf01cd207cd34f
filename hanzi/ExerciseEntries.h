// The exercises and the stroke practice window, as the main window opens them.
#pragma once

void OpenMeaningChoice(int sequence);
void SetMeaningChoiceAutoprogress(int flag);
void OpenPinyinChoice(int sequence);
void SetPinyinChoiceAutoprogress(int flag);
void OpenTonesExercise(int sequence);
void SetTonesAutoprogress(int flag);
void OpenStrokeOrderExercise(int sequence);
void SetStrokeOrderAutoprogress(int flag);
void OpenCharacterGridSearch(int sequence);
void SetCharacterGridAutoprogress(int flag);
void OpenStrokePractice();
