// The setup launcher: finds the desktop's application manager through the
// registry and starts it on the suite's installation description.
#pragma once

#include "platform/core/types.h"

#include <string>

inline constexpr const WCHAR* kNoActiveSyncText = u"Can not find ActiveSync. Please reinstall ActiveSync and than run this installation again.";

// The launcher's work for its command line; the exit code (always 0).
int RunSetupLauncher(const std::u16string& command_line);
