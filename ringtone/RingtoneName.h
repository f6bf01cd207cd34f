// The names of ringtone files: the next free number after a prefix.
#pragma once

#include <string>

// folder, "/", prefix, the number one above the largest found after the prefix in the
// folder (at least three digits), ".", extension.
std::u16string next_ringtone_name(const std::u16string& folder, const std::u16string& prefix,
                                  const std::u16string& extension);
