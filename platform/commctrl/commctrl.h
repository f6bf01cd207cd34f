// The common controls: progress bar, list view, tree view and tool tips. One
// include for programs, as on the platform.
#pragma once

#include "platform/commctrl/common.h"
#include "platform/commctrl/listview.h"
#include "platform/commctrl/progress.h"
#include "platform/commctrl/tooltips.h"
#include "platform/commctrl/treeview.h"
