// Small file helpers of the trainer's own files (program folder, little-endian).
#pragma once

#include "platform/core/windef.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

enum class FileRead { Ok, Missing, Failed };

// The program folder followed by the name.
std::u16string ProgramFile(const WCHAR* name);
// Up to max_bytes of a file into bytes.
FileRead ReadProgramFile(const WCHAR* name, std::string& bytes, std::size_t max_bytes);
// The file rewritten whole through a temporary file and a rename.
bool WriteProgramFile(const WCHAR* name, const std::string& bytes);

inline std::int32_t GetLe32(const std::string& bytes, std::size_t at)
{
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}
inline std::uint16_t GetLe16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}
// The four bytes of a value at a place the text already holds.
inline void SetLe32(std::string& bytes, std::size_t at, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
// A table of values to and from its little-endian bytes, whole: the score
// table is written on every change of a score.
inline void SetLe32Table(std::string& bytes, std::size_t at, const std::int32_t* values, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(bytes.data() + at, values, 4 * count);
    else
        for (std::size_t i = 0; i < count; ++i)
            SetLe32(bytes, at + 4 * i, values[i]);
}
inline void GetLe32Table(const std::string& bytes, std::size_t at, std::int32_t* values, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(values, bytes.data() + at, 4 * count);
    else
        for (std::size_t i = 0; i < count; ++i)
            values[i] = GetLe32(bytes, at + 4 * i);
}
inline void PutLe32(std::string& bytes, std::int32_t value)
{
    bytes.resize(bytes.size() + 4);
    SetLe32(bytes, bytes.size() - 4, value);
}
