// The program's log switch, the DWORD "Log" under HKEY_CURRENT_USER\Software\ZORV,
// for tests that read what was logged.
#pragma once

#include "platform/core/types.h"

namespace testkit {

// False when the registry refused the value.
bool set_log_switch(DWORD value);

}
