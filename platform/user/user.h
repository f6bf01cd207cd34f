// Everything the window layer offers to programs, in one include.
#pragma once

#include "platform/core/memory.h"
#include "platform/core/windef.h"
#include "platform/user/MessageBox.h"
#include "platform/user/clipboard.h"
#include "platform/user/caret.h"
#include "platform/user/cursors.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"
#include "platform/user/timers.h"
#include "platform/user/windows.h"
