// Conversions between wide (UTF-16) and 8-bit text, character classes and the
// small scanners with which number fields and language files are read. The
// ANSI code page is one byte a character.
#pragma once

#include "base/ResourceReader.h"

#include <string>

namespace os {

// By the platform's character tables: spaces and digits of other scripts count.
bool is_space(char16_t c);
bool is_digit(char16_t c);

// On failure out is left untouched. A count of 0 succeeds with empty text.
bool ansi_to_wide(const char* bytes, int count, std::u16string& out);
// Characters without an 8-bit form become '?'.
bool wide_to_ansi(const char16_t* units, int count, std::string& out);

}

namespace liba {

bool widen(const std::string& text, std::u16string& out);
bool narrow(const std::u16string& text, std::string& out);

// Each assigns the target from [first, last) and returns last, or null on failure.
const char* from_range(std::string& target, const char* first, const char* last);
const char16_t* from_range(std::u16string& target, const char16_t* first, const char16_t* last);
const char* from_range(std::u16string& target, const char* first, const char* last);
const char16_t* from_range(std::string& target, const char16_t* first, const char16_t* last);
// parse_int: the end of the digits, or null.
const char16_t* from_range(int& target, const char16_t* first, const char16_t* last);

std::string& operator<<(std::string& text, int value);
std::u16string& operator<<(std::u16string& text, const char* value);

const char16_t* skip_spaces(const char16_t* first, const char16_t* last);
const char16_t* read_word(std::u16string& out, const char16_t* first, const char16_t* last);
// Blanks, one optional sign, then the digits '0'..'9' (digits of other scripts
// end the number). Returns the position after the digits; null, with out
// unchanged, when there is no digit. Values beyond 32 bits saturate at
// INT_MAX / INT_MIN.
const char16_t* parse_int(const char16_t* first, const char16_t* last, int& out);

// Reads the rest of the reader (at most max_bytes): true when it was UTF-16
// (FF FE first; the mark is dropped) and is in wide, false when it is 8-bit
// text in narrow, or nothing could be read. A short read gives no text.
bool read_text(ResourceReader& reader, std::string& narrow_text, std::u16string& wide_text, int max_bytes);
std::u16string read_wide_text(ResourceReader& reader, int max_bytes);
std::string read_narrow_text(ResourceReader& reader, int max_bytes);

}
