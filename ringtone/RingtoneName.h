// The names of ringtone files: the next free number after a prefix, and which entered
// names may become a file in the ringtone folder.
#pragma once

#include <string>

// folder, "/", prefix, the number one above the largest found after the prefix in the
// folder (at least three digits), ".", extension.
std::u16string next_ringtone_name(const std::u16string& folder, const std::u16string& prefix,
                                  const std::u16string& extension);

// True when the name can be a file name in the folder as it is: not empty, no separator,
// no character the file system reserves ( : * ? " < > | and controls), not "." or "..",
// and not ending in a dot or a blank (which the file system would drop).
bool is_valid_ringtone_name(const std::u16string& name);
