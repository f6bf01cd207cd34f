// Small helpers of the trainer's own files: the program folder's files come
// from the control library (controls/ProgramFiles.h), the fields are little-endian.
#pragma once

#include "controls/ProgramFiles.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

inline std::int32_t GetLe32(const std::string& bytes, std::size_t at)
{
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}
inline std::uint16_t GetLe16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}
inline std::int32_t GetLe32(const char* bytes)
{
    auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    return static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}
inline std::uint16_t GetLe16(const char* bytes)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8);
}
// count little-endian words or units from bytes into out: one copy on a
// little-endian machine. The caller has checked that they lie inside its data.
inline void GetLe32Run(const char* bytes, std::int32_t* out, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(out, bytes, 4 * count);
    else
        for (std::size_t i = 0; i < count; ++i)
            out[i] = GetLe32(bytes + 4 * i);
}
inline void GetLe16Run(const char* bytes, char16_t* out, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(out, bytes, 2 * count);
    else
        for (std::size_t i = 0; i < count; ++i)
            out[i] = GetLe16(bytes + 2 * i);
}
// The same the other way: count words from values into bytes at an offset the
// bytes already hold.
inline void PutLe32Run(std::string& bytes, std::size_t at, const std::int32_t* values, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(bytes.data() + at, values, 4 * count);
    else
        for (std::size_t i = 0; i < count; ++i)
            for (int k = 0; k < 4; ++k)
                bytes[at + 4 * i + k] = static_cast<char>((static_cast<std::uint32_t>(values[i]) >> (8 * k)) & 0xff);
}
inline void PutLe32(std::string& bytes, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
