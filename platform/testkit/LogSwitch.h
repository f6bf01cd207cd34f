// The program's log switch, the DWORD "Log" under HKEY_CURRENT_USER\Software\ZORV,
// for tests that read what was logged.
#pragma once

#include "platform/core/types.h"

#include <string>

namespace testkit {

// False when the registry refused the value. The program's folder, where the log
// file lies, is made too.
bool set_log_switch(DWORD value);
// Any DWORD value under that key ("Flicker" ...).
bool set_program_dword(const char16_t* name, DWORD value);
void delete_log_switch();
// The log file's text after its byte-order mark; empty when there is no file.
std::u16string log_text();

}
