// Device-side helpers of tests: a registry back to empty, a storage that fills up,
// the log switch and the log's text.
#pragma once

#include "platform/core/types.h"

#include <cstdint>
#include <functional>
#include <string>

namespace testkit {

// Deletes the registry file and forgets the tree in memory.
void reset_registry();
// Runs body while this process may not make any file larger than max_bytes:
// a write past it is cut short, as on a full storage card.
void with_file_size_limit(std::uint64_t max_bytes, const std::function<void()>& body);

// HKEY_CURRENT_USER\Software\ZORV "Log". Setting it also makes the program's folder,
// where the log file lies.
void set_log_switch(DWORD value);
void delete_log_switch();
// The log file's text after its byte-order mark; empty when there is no file.
std::u16string log_text();

}
