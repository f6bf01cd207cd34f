/*
 * Checks MD5, base64 and the codec for alphabets of other sizes against fixed cases and against
 * md5sum and basenc, which are run on the same bytes and so must be installed. pattern() and
 * samples() supply the input, from no bytes up to 1001. Encoded text is compared with the tool's
 * and then decoded back to the bytes it came from. The edge cases also settle what a failed decode
 * leaves in its output.
 */
#include "base/Base64.h"
#include "base/BaseN.h"
#include "base/MD5.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/LogSwitch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The same n gives the same bytes on each run, so a failure can be repeated. The arithmetic wraps
// at 32 bits, and the top byte is taken because the low bits of such a generator repeat after a
// few steps.
std::vector<std::uint8_t> pattern(size_t n)
{
    std::vector<std::uint8_t> v(n);
    std::uint32_t x = static_cast<std::uint32_t>(n) * 2654435761u + 1;
    for (auto& b : v) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return v;
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string md5_of(const void* data, size_t n)
{
    liba::MD5 md5;
    md5.update(data, n);
    md5.finalize();
    return md5.hex_digest();
}

TEST(MD5, TestSuiteOfRfc1321)
{
    const std::pair<const char*, const char*> cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (auto [text, hex] : cases)
        EXPECT_EQ(md5_of(text, std::strlen(text)), hex) << text;
}

TEST(MD5, AgreesWithMd5sumOverLengthsUpTo200)
{
    // 0 to 200 passes three 64-byte block ends and the lengths at which MD5's padding needs one
    // more block.
    for (size_t n = 0; n <= 200; ++n) {
        auto bytes = pattern(n);
        int code = -1;
        // md5sum prints the digest and then a file name; the first 32 characters are the digest.
        std::string hex = testkit::run_program("md5sum", as_text(bytes), &code).substr(0, 32);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(md5_of(bytes.data(), n), hex) << n;

        // The same bytes fed in uneven pieces give the same digest.
        liba::MD5 pieces;
        // The steps run 1, 4, 13, 40, 54 and so on, between 1 and 67, and never reach 0, which
        // would loop for ever. For n = 20 the pieces are 1, 4, 13 and 2, the last one cut by min.
        for (size_t at = 0, step = 1; at < n; at += step, step = step * 3 % 67 + 1)
            pieces.update(bytes.data() + at, std::min(step, n - at));
        pieces.finalize();
        EXPECT_EQ(pieces.hex_digest(), hex) << n;
    }
}

// The first finalize settles the digest: a second one and a later update leave that of "abc" in
// place.
TEST(MD5, FinalizeTwiceAndDigestBytes)
{
    liba::MD5 md5;
    md5.update("abc", 3);
    md5.finalize();
    md5.finalize();
    md5.update("more", 4);
    EXPECT_STREQ(md5.hex_digest(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5.digest()[0], 0x90);
    EXPECT_EQ(md5.digest()[15], 0x72);
}

// What the reference tool makes of the bytes, as one line without breaks.
std::string basenc(const std::string& kind, const std::vector<std::uint8_t>& bytes)
{
    int code = -1;
    std::string out = testkit::run_program("basenc " + kind + " -w 0", as_text(bytes), &code);
    EXPECT_EQ(code, 0);
    return out;
}

// Lengths 0 to 12 meet each remainder of base64's 3-byte and base32's 5-byte groups; then come
// each byte value once and a longer run.
std::vector<std::vector<std::uint8_t>> samples()
{
    std::vector<std::vector<std::uint8_t>> s;
    for (size_t n = 0; n <= 12; ++n)
        s.push_back(pattern(n));
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
    s.push_back(all);
    s.push_back(pattern(1001));
    return s;
}

TEST(Base64, AgreesWithBasencBothWays)
{
    for (const auto& bytes : samples()) {
        std::string ours = liba::encode_base64(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(ours, basenc("--base64url", bytes)) << bytes.size();
        // Filled beforehand to show that decoding replaces the old content.
        std::vector<std::uint8_t> back { 1, 2, 3 };
        EXPECT_TRUE(liba::decode_base64(back, ours));
        EXPECT_EQ(back, bytes);
        // The standard alphabet decodes alike.
        back.clear();
        EXPECT_TRUE(liba::decode_base64(back, basenc("--base64", bytes))) << bytes.size();
        EXPECT_EQ(back, bytes);
    }
}

TEST(Base64, EdgeCases)
{
    const std::uint8_t fb_ff[] = { 0xFB, 0xFF };
    // The bits 11111011 11111111 split into 62, 63 and 60, the last filled up with two zero bits.
    // These are '-', '_' and '8', and '=' completes the group of four.
    EXPECT_EQ(liba::encode_base64(fb_ff, 2), "-_8=");
    EXPECT_EQ(liba::encode_base64(fb_ff, 0), "");
    EXPECT_EQ(liba::encode_base64(fb_ff, -3), "");

    struct Case {
        std::string text;
        bool ok;
        // What the output holds afterwards, on failure too. In "QUJD*QQQ" the first group has been
        // decoded when the second fails, so A, B, C stay and three zeros follow: only the return
        // value tells of the failure.
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        { "", true, {} },
        { "-_8=", true, { 0xFB, 0xFF } },
        { "+/8=", true, { 0xFB, 0xFF } },
        { "QQ==", true, { 'A' } },
        { "QUI=", true, { 'A', 'B' } },
        { "QUJD", true, { 'A', 'B', 'C' } },
        { "QQ=A", false, { 'A', 0 } },     // '=' third and not fourth
        { "QUJD=QQQ", false, { 'A', 'B', 'C', 0, 0, 0 } }, // '=' before the last group
        { "QUJD*QQQ", false, { 'A', 'B', 'C', 0, 0, 0 } },
        { "Q===", false, { 0 } },
        { "QUJD\xff\x80QQ", false, { 'A', 'B', 'C', 0, 0, 0 } }, // high bytes are simply invalid
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out { 9 };
        EXPECT_EQ(liba::decode_base64(out, c.text), c.ok) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(Base64, TextOfAWrongLengthFailsAfterTheLogLines)
{
    testkit::set_log_switch(1);
    std::vector<std::uint8_t> untouched { 7, 7 };
    // Five characters are no whole number of groups of four. That fails before the output is
    // touched, so the two sevens stay.
    EXPECT_FALSE(liba::decode_base64(untouched, "QUJDR"));
    EXPECT_EQ(untouched, (std::vector<std::uint8_t> { 7, 7 }));
    EXPECT_EQ(testkit::log_text(), u"BASE64 1\nBASE64 6 string_szie = 5\nBASE64 1 size = '-1'\n");
    testkit::delete_log_switch();
}

liba::SharedBuffer buffer_of(const std::vector<std::uint8_t>& bytes)
{
    return liba::SharedBuffer(static_cast<int>(bytes.size()), bytes.data());
}

std::vector<std::uint8_t> bytes_of(const liba::SharedBuffer& buffer)
{
    return std::vector<std::uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

TEST(BaseN, AgreesWithBasenc)
{
    struct Alphabet {
        const char* tool;
        std::string letters;
    };
    const Alphabet alphabets[] = {
        { "--base16", "0123456789ABCDEF" },
        { "--base32", "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567" },
        { "--base2msbf", "01" },
    };
    for (const auto& a : alphabets) {
        for (const auto& bytes : samples()) {
            std::string reference = basenc(a.tool, bytes);
            // For an empty string find_last_not_of gives npos, and npos + 1 is 0, so the erase is
            // still valid.
            reference.erase(reference.find_last_not_of('=') + 1); // no fill characters here
            std::string ours = liba::to_base_n(buffer_of(bytes), a.letters);
            EXPECT_EQ(ours, reference) << a.tool << " " << bytes.size();
            liba::SharedBuffer back;
            EXPECT_TRUE(liba::from_base_n(back, ours, a.letters));
            EXPECT_EQ(bytes_of(back), bytes) << a.tool << " " << bytes.size();
        }
    }
}

TEST(BaseN, EdgeCases)
{
    liba::SharedBuffer ab = buffer_of({ 0xAB }), ff = buffer_of({ 0xFF });
    EXPECT_EQ(liba::to_base_n(ab, "0123456789abcdef"), "ab");
    EXPECT_EQ(liba::to_base_n(ab, "0123456789abcdefghij"), "ab"); // 20 letters: 16 used
    const std::string thirty_two = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    // Eight one bits in groups of five: 11111 is 31, and the remaining 111 filled up with two
    // zeros is 11100, or 28.
    EXPECT_EQ(liba::to_base_n(ff, thirty_two), std::string() + thirty_two[31] + thirty_two[28]);
    EXPECT_EQ(liba::to_base_n(liba::SharedBuffer(), thirty_two), "");

    // Every alphabet size from 2 to 256 gives the bytes back.
    std::string letters;
    for (int i = 0; i < 256; ++i)
        letters += static_cast<char>(i);
    auto bytes = pattern(97);
    // Sizes between powers of two are included; as with the 20 letters above, a letter can carry
    // only whole bits.
    for (size_t size = 2; size <= 256; ++size) {
        std::string alphabet = letters.substr(0, size);
        liba::SharedBuffer back;
        ASSERT_TRUE(liba::from_base_n(back, liba::to_base_n(buffer_of(bytes), alphabet), alphabet)) << size;
        EXPECT_EQ(bytes_of(back), bytes) << size;
    }

    liba::SharedBuffer out;
    EXPECT_FALSE(liba::from_base_n(out, "a!", "0123456789abcdef"));
    // Two letters of 4 bits make one byte, which is zero after the failure.
    EXPECT_EQ(bytes_of(out), (std::vector<std::uint8_t> { 0 }));
    // 'g'..'j' lie beyond the 16 usable letters: their positions do not fit in 4 bits.
    EXPECT_FALSE(liba::from_base_n(out, "ag", "0123456789abcdefghij"));
    EXPECT_TRUE(liba::from_base_n(out, "abc", "0123456789abcdef")); // the last half byte is dropped
    EXPECT_EQ(bytes_of(out), (std::vector<std::uint8_t> { 0xAB }));
}

TEST(BaseN, AlphabetOfOneCharacterIsFatal)
{
    liba::SharedBuffer out;
    // A single letter has no second one to differ from and so carries no bits; an empty alphabet
    // ends the same way.
    EXPECT_EXIT(liba::to_base_n(buffer_of({ 1 }), "x"), ::testing::ExitedWithCode(3), "to_base_n.*Alphabet size is too small");
    EXPECT_EXIT(liba::from_base_n(out, "xx", ""), ::testing::ExitedWithCode(3), "to_base_n.*Alphabet size is too small");
}

}
