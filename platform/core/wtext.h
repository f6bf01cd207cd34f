// UTF-16 text helpers of the layer: lengths, copies, comparison and case
// folding by our own fixed tables (never the C locale).
#pragma once

#include "platform/core/types.h"

#include <string>
#include <string_view>

namespace platform {

size_t wlen(const WCHAR* s);
// Copies at most capacity - 1 units and always terminates (capacity > 0).
void wcopy(WCHAR* dst, size_t capacity, std::u16string_view src);
int wcompare(std::u16string_view a, std::u16string_view b);

WCHAR to_lower(WCHAR c);
WCHAR to_upper(WCHAR c);
std::u16string to_lower(std::u16string_view s);
std::u16string to_upper(std::u16string_view s);
// Compares case-blind, unit by unit after folding to lower case.
int wcompare_nocase(std::u16string_view a, std::u16string_view b);
bool equal_nocase(std::u16string_view a, std::u16string_view b);

// UTF-8 <-> UTF-16 at the layer's edges (host file names, XML files, environment).
// Ill-formed input becomes U+FFFD; surrogates are paired.
std::string to_host_utf8(std::u16string_view s);
std::u16string from_host_utf8(std::string_view s);
// Decodes the well-formed UTF-8 sequence at pos: its length, or 0 when it is
// ill-formed (a stray or missing continuation byte, an overlong form, a value
// above U+10FFFF, or an encoded surrogate unless allow_surrogates).
size_t decode_utf8(std::string_view s, size_t pos, char32_t& cp, bool allow_surrogates = false);

}
