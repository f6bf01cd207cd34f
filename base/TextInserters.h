// The << inserters: values written to a wide text stream, or appended to a
// wide string, in their Converter text forms. Each returns its left operand,
// so insertions chain. The wide-string forms live in liba: bring them in with
// `using liba::operator<<;` (the 8-bit C string form is in TextConversion.h).
#pragma once

#include "base/TextConversion.h"
#include "base/TextOStream.h"

#include <string>

namespace liba {

using WideStream = TextOStream<char16_t>;

WideStream& operator<<(WideStream& stream, const char16_t* text);
WideStream& operator<<(WideStream& stream, const std::u16string& text);
WideStream& operator<<(WideStream& stream, const char* text);
WideStream& operator<<(WideStream& stream, int value);
WideStream& operator<<(WideStream& stream, long value);
WideStream& operator<<(WideStream& stream, unsigned int value);
WideStream& operator<<(WideStream& stream, unsigned long value);
WideStream& operator<<(WideStream& stream, double value);
WideStream& operator<<(WideStream& stream, bool value);

std::u16string& operator<<(std::u16string& text, const char16_t* value);
std::u16string& operator<<(std::u16string& text, const std::u16string& value);
std::u16string& operator<<(std::u16string& text, int value);
std::u16string& operator<<(std::u16string& text, long value);
std::u16string& operator<<(std::u16string& text, unsigned int value);
std::u16string& operator<<(std::u16string& text, unsigned long value);
std::u16string& operator<<(std::u16string& text, double value);

}
