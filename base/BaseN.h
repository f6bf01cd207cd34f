// Bytes as text over an alphabet whose usable size is a power of two: with k the
// largest whole number where 2^k fits the alphabet, every k bits of the bytes
// (most significant first, the last group filled with zero bits) give the
// character at that position. No fill characters.
#pragma once

#include "base/SharedBuffer.h"

#include <string>

namespace liba {

std::string to_base_n(const SharedBuffer& bytes, const std::string& alphabet);
// The output gets floor(k * text length / 8) bytes; false for a character that is not
// in the usable part of the alphabet (the bytes from there on stay zero).
bool from_base_n(SharedBuffer& output, const std::string& text, const std::string& alphabet);

}
