// The MD5 message digest of RFC 1321.
#pragma once

#include <cstddef>
#include <cstdint>

namespace liba {

class MD5 {
public:
    MD5();

    // Hashes more bytes; after finalize nothing changes any more.
    void update(const void* data, size_t length);
    // Pads, stores the digest and its hex form; a second call does nothing.
    void finalize();

    // Valid after finalize.
    const std::uint8_t* digest() const { return m_digest; }
    // 32 lower-case hex digits and a NUL; valid after finalize.
    const char* hex_digest() const { return m_hex; }

private:
    void transform(const std::uint8_t* block);

    std::uint32_t m_state[4] { 0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u };
    std::uint32_t m_count[2] { 0, 0 }; // bits hashed, low half first
    std::uint8_t m_buffer[64] {};
    bool m_finalized { false };
    std::uint8_t m_digest[16] {};
    char m_hex[33] {};
};

}
