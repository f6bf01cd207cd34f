// Bytes as text over an alphabet whose usable size is a power of two: with k the
// largest whole number where 2^k fits the alphabet, every k bits of the bytes
// (most significant first, the last group filled with zero bits) give the
// character at that position. No fill characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace liba {

// Bits per character; 0 for an alphabet of fewer than 2 characters.
int base_n_bits(std::string_view alphabet);

std::string to_base_n(std::span<const std::uint8_t> bytes, std::string_view alphabet);
// The output gets floor(k * text length / 8) bytes; false for a character that is not
// in the usable part of the alphabet (the bytes after it stay zero).
bool from_base_n(std::vector<std::uint8_t>& output, std::string_view text, std::string_view alphabet);

}
