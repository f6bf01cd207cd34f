/*
 * Computes an MD5 digest over data fed in pieces of any size. The update method adds to a bit
 * count, gathers bytes in a 64-byte buffer and runs transform on every full block. The buffer's
 * fill level is not stored but derived from the bit count, so the two must change together.
 * Finalizing sends its padding through update as well, then writes the state out as bytes and hex.
 */
#include "base/MD5.h"

#include "platform/core/bytes.h"

#include <cstring>

namespace liba {

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321, section 3.4.
constexpr std::uint32_t shifts[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

constexpr std::uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// n must lie between 1 and 31, since a shift by 32 is undefined; the shift table holds 4 to 23.
std::uint32_t rotate_left(std::uint32_t x, std::uint32_t n) { return (x << n) | (x >> (32 - n)); }

}

MD5::MD5() = default;

void MD5::transform(const std::uint8_t* block)
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = platform::load_le32(block + 4 * i);
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // Each round visits the sixteen words in another order: here i = 16, 17, 18 picks
            // words 1, 6, 11.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        std::uint32_t next = b + rotate_left(a + f + sines[i] + x[g], shifts[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the old state chains this block to those before it; the sums wrap modulo 2^32.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void MD5::update(const void* data, size_t length)
{
    if (m_finalized || length == 0)
        return;
    auto* in = static_cast<const std::uint8_t*>(data);
    // Bytes waiting in the buffer: after 70 bytes the count is 560 bits, and 70 & 63 leaves 6.
    size_t used = (m_count[0] >> 3) & 63;
    std::uint64_t bits = (static_cast<std::uint64_t>(m_count[1]) << 32 | m_count[0]) + (static_cast<std::uint64_t>(length) << 3);
    m_count[0] = static_cast<std::uint32_t>(bits);
    m_count[1] = static_cast<std::uint32_t>(bits >> 32);

    size_t room = 64 - used;
    // An exact fill goes on to transform, so the buffer never stays full between calls. With used
    // 60 and length 100, 4 bytes complete the buffer, 64 are hashed straight from the input and 32
    // are kept.
    if (length < room) {
        std::memcpy(m_buffer + used, in, length);
        return;
    }
    std::memcpy(m_buffer + used, in, room);
    transform(m_buffer);
    size_t i = room;
    for (; i + 64 <= length; i += 64)
        transform(in + i);
    std::memcpy(m_buffer, in + i, length - i);
}

void MD5::finalize()
{
    if (m_finalized)
        return;
    // The message length must be saved before padding, because update counts the padding too.
    std::uint8_t length_bytes[8];
    platform::store_le32(length_bytes, m_count[0]);
    platform::store_le32(length_bytes + 4, m_count[1]);
    static const std::uint8_t padding[64] = { 0x80 };
    size_t used = (m_count[0] >> 3) & 63;
    // Padding stops at byte 56 of a block, leaving 8 for the length. With used 10 it takes 46
    // bytes; with used 60 it takes 60, running into a further block.
    update(padding, used < 56 ? 56 - used : 120 - used);
    update(length_bytes, 8);
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i)
        platform::store_le32(m_digest + 4 * i, m_state[i]);
    for (int i = 0; i < 16; ++i) {
        m_hex[2 * i] = digits[m_digest[i] >> 4];
        m_hex[2 * i + 1] = digits[m_digest[i] & 15];
    }
    m_hex[32] = 0;
    // Set last: with the flag up, update would ignore the padding and length.
    m_finalized = true;
}

}
