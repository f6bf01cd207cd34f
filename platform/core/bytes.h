// Little- and big-endian loads and stores at any alignment. Every file format
// of the suite is read and written field by field through these, so no
// reader depends on the host's byte order or on an aligned buffer.
#pragma once

#include <cstdint>

namespace platform {

inline std::uint16_t load_le16(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

inline std::uint32_t load_le32(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return std::uint32_t { b[0] } | std::uint32_t { b[1] } << 8 | std::uint32_t { b[2] } << 16 | std::uint32_t { b[3] } << 24;
}

inline std::uint64_t load_le64(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return std::uint64_t { load_le32(b) } | std::uint64_t { load_le32(b + 4) } << 32;
}

inline std::uint16_t load_be16(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}

inline std::uint32_t load_be32(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return std::uint32_t { b[0] } << 24 | std::uint32_t { b[1] } << 16 | std::uint32_t { b[2] } << 8 | std::uint32_t { b[3] };
}

inline void store_le16(void* p, std::uint16_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}

inline void store_le32(void* p, std::uint32_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void store_le64(void* p, std::uint64_t v)
{
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Appends to a byte string or vector (of char, unsigned char or uint8_t).
template<class Bytes>
void append_le16(Bytes& out, std::uint16_t v)
{
    using Byte = typename Bytes::value_type;
    out.push_back(static_cast<Byte>(v & 0xFF));
    out.push_back(static_cast<Byte>(v >> 8));
}

template<class Bytes>
void append_le32(Bytes& out, std::uint32_t v)
{
    append_le16(out, static_cast<std::uint16_t>(v));
    append_le16(out, static_cast<std::uint16_t>(v >> 16));
}

}
