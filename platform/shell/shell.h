// Everything the shell layer offers to programs, in one include.
#pragma once

#include "platform/shell/folders.h"
#include "platform/shell/gestures.h"
#include "platform/shell/launch.h"
#include "platform/shell/menubar.h"
#include "platform/shell/sip.h"
#include "platform/shell/taskbar.h"
#include "platform/shell/toolbar.h"
