// Base64 of RFC 4648 with the URL and file-name safe alphabet ('-' and '_'),
// '=' fill and no line breaks; decoding also takes '+' and '/'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace liba {

// (length + 2) / 3 * 4 characters; empty for a length of 0 or less.
std::string encode_base64(const std::uint8_t* bytes, int length);
// False for a text that is not Base64. A text of a wrong length leaves the output
// as it was; a bad group leaves the bytes decoded before it (the rest zero).
bool decode_base64(std::vector<std::uint8_t>& output, const std::string& text);

}
