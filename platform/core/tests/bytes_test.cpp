/*
 * Checks that the byte helpers load, store and append little-endian numbers, and load big-endian
 * ones, correctly at an odd offset.
 */
#include "platform/core/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Bytes with the top bit set in every place, at an odd offset, so a sign
// extension or an aligned read would show.
const unsigned char kBytes[] = { 0x00, 0x81, 0xF2, 0xA3, 0xC4, 0x95, 0xE6, 0xB7, 0xD8 };

TEST(Bytes, LoadsAtAnyAlignment)
{
    const unsigned char* p = kBytes + 1;
    // The bytes 81 F2 read low byte first give 0xF281, and high byte first 0x81F2 further down.
    EXPECT_EQ(platform::load_le16(p), 0xF281u);
    EXPECT_EQ(platform::load_le32(p), 0xC4A3F281u);
    EXPECT_EQ(platform::load_le64(p), 0xD8B7E695C4A3F281ull);
    EXPECT_EQ(platform::load_be16(p), 0x81F2u);
    EXPECT_EQ(platform::load_be32(p), 0x81F2A3C4u);
}

TEST(Bytes, StoresAreTheLoadsReversed)
{
    struct Case {
        int size;
        std::uint64_t value;
    };
    for (Case c : { Case { 2, 0xF281 }, Case { 4, 0xC4A3F281 }, Case { 8, 0xD8B7E695C4A3F281 } }) {
        // A zero byte stays on either side of the stored value, so a store that writes too far
        // shows. Eight bytes from out + 1 leave out[9], the last of the ten.
        unsigned char out[10] = {};
        if (c.size == 2)
            platform::store_le16(out + 1, static_cast<std::uint16_t>(c.value));
        else if (c.size == 4)
            platform::store_le32(out + 1, static_cast<std::uint32_t>(c.value));
        else
            platform::store_le64(out + 1, c.value);
        EXPECT_EQ(out[0], 0) << c.size;
        EXPECT_EQ(std::vector<unsigned char>(out + 1, out + 1 + c.size), std::vector<unsigned char>(kBytes + 1, kBytes + 1 + c.size))
            << c.size;
        EXPECT_EQ(out[1 + c.size], 0) << c.size;
    }
}

TEST(Bytes, AppendsToStringsAndVectors)
{
    std::string text;
    platform::append_le16(text, 0xF281);
    platform::append_le32(text, 0xB7E695C4);
    // 0xB7E695C4 is appended low byte first, as C4 95 E6 B7, straight after the two bytes already
    // there.
    EXPECT_EQ(text, std::string("\x81\xF2\xC4\x95\xE6\xB7", 6));

    std::vector<std::uint8_t> bytes;
    platform::append_le32(bytes, 0xC4A3F281);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(kBytes + 1, kBytes + 5));
}

}
