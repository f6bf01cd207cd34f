// Small helpers of the trainer's own files: the program folder's files come
// from the control library (controls/ProgramFiles.h), the fields are little-endian.
#pragma once

#include "controls/ProgramFiles.h"
#include "platform/core/bytes.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

inline std::int32_t GetLe32(const std::string& bytes, std::size_t at) { return static_cast<std::int32_t>(platform::load_le32(&bytes[at])); }
inline std::uint16_t GetLe16(const std::string& bytes, std::size_t at) { return platform::load_le16(&bytes[at]); }
inline std::int32_t GetLe32(const char* bytes) { return static_cast<std::int32_t>(platform::load_le32(bytes)); }
inline std::uint16_t GetLe16(const char* bytes) { return platform::load_le16(bytes); }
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
            platform::store_le32(&bytes[at + 4 * i], static_cast<std::uint32_t>(values[i]));
}
inline void PutLe32(std::string& bytes, std::int32_t value) { platform::append_le32(bytes, static_cast<std::uint32_t>(value)); }
