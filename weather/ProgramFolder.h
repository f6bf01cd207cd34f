// The folder of the running program, where the viewer keeps its files.
#pragma once

#include "platform/mfc/CString.h"

// The program's path cut at its last backslash (which is dropped); empty for a
// path without one, so that the files then lie in the root folder.
CString GetProgramFolder();
