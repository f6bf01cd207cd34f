// The gallery's page of the common controls: a progress bar that steps, a
// tree of check boxes, a list view of 1000 rows whose texts and colours the
// page gives on demand, and a tool tip on the progress bar.
#pragma once

#include "platform/core/windef.h"

// A child window of parent covering area (its client coordinates), holding
// the controls and answering their notifications; it goes with the parent.
HWND make_commctrl_page(HWND parent, const RECT& area);
