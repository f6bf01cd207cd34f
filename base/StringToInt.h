// Reads a decimal integer from the start of a text: blanks, one optional sign,
// the digits '0'..'9'; the rest is ignored. True, with value stored, when a
// digit was read; else value is left as it was. Values beyond 32 bits saturate
// at INT_MAX / INT_MIN.
#pragma once

#include <string>

bool string_to_int(const std::u16string& text, int& value);
