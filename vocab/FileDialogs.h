// Choosing a word file: the device's file-dialog library when it is
// installed, else the system's open and save dialogs.
#pragma once

#include "platform/user/controls/commdlg.h"

// Mode 0 open, 1 save; nonzero when the user chose a file (the record's file buffer holds it).
int ShowFileDialog(int mode, OPENFILENAMEW* record);
int OpenFileDialog(OPENFILENAMEW* record);
// Lets the user choose a word file and adds it to the index, selected.
void AddWordFileByDialog();
