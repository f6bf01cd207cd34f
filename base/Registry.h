// Registry access by one text path that begins with a root key name:
// "HKEY_CURRENT_USER\Software\ZORV". Every operation creates a missing key,
// reads included. A path with no known root fails without touching the registry.
#pragma once

#include "platform/core/types.h"

#include <string>

namespace os {

// Case-sensitive: text begins with prefix, character for character.
bool starts_with(const std::u16string& text, const std::u16string& prefix);
// The subkey after the root name and one more character; root is null (and the
// result empty) when no root name matches.
std::u16string split_registry_path(const std::u16string& path, HKEY& root);
// True when the key was reached. Only a DWORD value of exactly 4 bytes is
// stored in out; otherwise out is left as it was.
bool read_registry_dword(const std::u16string& path, const std::u16string& name, DWORD& out);
// True with the text up to its first NUL, or empty for a value of at most one byte.
bool read_registry_string(const std::u16string& path, const std::u16string& name, std::u16string& out);
bool write_registry_string(const std::u16string& path, const std::u16string& name, const std::u16string& text);

}
