// UTF-8 at the program's edges (XML files, web addresses).
#pragma once

#include "base/SharedBuffer.h"

#include <cstdint>
#include <string>

namespace liba {

// Bytes of the classic scheme for a code point: 1 to 6, 0 from 2^31 on.
int utf8_length(std::uint32_t code_point);
// Writes those bytes (out holds at least 6) and returns their count.
int utf8_encode(std::uint32_t code_point, unsigned char* out);
// Surrogate pairs become one four-byte form; a lone surrogate becomes U+FFFD
// (EF BF BD), so the bytes are always well-formed UTF-8. No terminator.
SharedBuffer to_utf8(const std::u16string& text);
// Decodes up to the first ill-formed sequence (a stray byte, a sequence cut
// short, an overlong form, a value above U+10FFFF): the text before it is the
// result. Four-byte forms become surrogate pairs; surrogates encoded one by one
// are taken as they are, so text written unit by unit reads back the same.
std::u16string from_utf8(const void* bytes, int count);

}
