// The PNG decoder kit against ImageMagick's decoding of the same files.
#include "platform/imaging/YsRawPngDecoder.h"
#include "platform/imaging/tests/Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An empty vector reaches the decoder as size 0, with a data pointer that may be null; the first
// malformed case below relies on this.
bool decode(YsRawPngDecoder& png, const std::vector<std::uint8_t>& bytes)
{
    return png.decode(bytes.data(), bytes.size());
}

// A PNG file of one IHDR with the given size (valid CRC) and a broken IDAT.
const char* huge_png = R"(
import struct, sys, zlib
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
for name, w, h in (('wide.png', 10001, 1), ('tall.png', 1, 200000), ('zero.png', 0, 5), ('claimed.png', 9999, 9999)):
    ihdr = struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(b'\0' * 64)) + chunk(b'IEND', b'')
    open(sys.argv[1] + '/' + name, 'wb').write(data)
)";

// A PNG file whose text chunk claims nearly 2 GB and holds a few bytes.
const char* claiming_png = R"(
import struct, sys, zlib
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
ihdr = struct.pack('>IIBBBBB', 13, 7, 8, 2, 0, 0, 0)
text = struct.pack('>I', 0x76000025) + b'tEXt' + b'Comment\0claimed'
idat = chunk(b'IDAT', zlib.compress(b'\0' * (1 + 13 * 3) * 7))
open(sys.argv[1] + '/claiming.png', 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + text + idat + chunk(b'IEND', b''))
)";


}

// The text chunk's length field holds 0x76000025, about 1.98 billion bytes, but only 15 bytes of
// text follow it. A decoder that reserved the claimed length before comparing it with the bytes
// left would show up in the largest allocation.
TEST(Png, AChunkClaimingGigabytesIsNotAllocated)
{
    ASSERT_TRUE(fixtures::python(claiming_png));
    std::vector<std::uint8_t> bytes = fixtures::read(fixtures::folder() + "/claiming.png");
    // An empty or unwritten file would be refused too, and the test would then pass without
    // reaching the chunk.
    ASSERT_GT(bytes.size(), 50u);
    // Asked for after the file is read and just before decoding, so that the test's own
    // preparation comes first.
    if (!fixtures::watch_allocations())
        GTEST_SKIP() << "allocations are watched through the address sanitizer";
    YsRawPngDecoder png;
    EXPECT_FALSE(decode(png, bytes)) << "the file ends inside the chunk";
    EXPECT_LT(fixtures::largest_allocation(), size_t(1) << 20);
}

// Deflate makes at most 1032 bytes of a byte: rows that the rest of the file
// cannot hold are refused before their pixels are made.
TEST(Png, PixelsTheFileCannotHoldAreNotAllocated)
{
    // The script writes four files and this test reads one: 9999 x 9999 RGBA needs 399,920,004
    // bytes, while its IDAT unpacks to 64. The whole file is under 100 bytes, so even at 1032 to 1
    // it could not hold more than about 100 KB of rows.
    ASSERT_TRUE(fixtures::python(huge_png));
    std::vector<std::uint8_t> bytes = fixtures::read(fixtures::folder() + "/claimed.png");
    ASSERT_GT(bytes.size(), 50u);
    if (!fixtures::watch_allocations())
        GTEST_SKIP() << "allocations are watched through the address sanitizer";
    YsRawPngDecoder png;
    EXPECT_FALSE(decode(png, bytes));
    EXPECT_LT(fixtures::largest_allocation(), size_t(1) << 20);
}

TEST(Png, DecodedPixelsMatchImageMagick)
{
    // The arguments vary the colour type, the depth and the interlacing. The 'i/w' and 'j/h'
    // expressions make alpha ramps across and down, so partly transparent pixels are compared as
    // well.
    struct Case {
        const char* name;
        const char* args;
    } cases[] = {
        { "rgba.png", "rose: -alpha set -channel A -fx 'i/w' +channel PNG32:" },
        { "rgb.png", "rose: PNG24:" },
        { "palette.png", "rose: -colors 40 PNG8:" },
        { "grey.png", "rose: -colorspace Gray PNG:" },
        { "grey-alpha.png", "rose: -colorspace Gray -alpha set -channel A -fx 'j/h' +channel PNG:" },
        { "deep.png", "rose: -depth 16 PNG48:" },
        { "interlaced.png", "rose: -interlace PNG PNG32:" },
        { "one-bit.png", "rose: -monochrome PNG:" },
    };
    for (const Case& c : cases) {
        std::string path = fixtures::make(c.name, c.args);
        ASSERT_FALSE(path.empty()) << c.name;
        std::vector<std::uint8_t> expect = fixtures::reference_rgba(path);
        YsRawPngDecoder png;
        ASSERT_TRUE(decode(png, fixtures::read(path))) << c.name;
        EXPECT_EQ(png.width(), 70) << c.name;
        EXPECT_EQ(png.height(), 46) << c.name;
        // The memcmp below reads expect.size() bytes from both buffers, so the sizes must agree
        // first: 70 * 46 * 4 = 12880.
        ASSERT_EQ(expect.size(), static_cast<size_t>(png.width()) * png.height() * 4) << c.name;
        EXPECT_EQ(std::memcmp(expect.data(), png.rgba(), expect.size()), 0) << c.name;
    }
}

TEST(Png, MalformedFilesAreRefusedAndLeaveNothing)
{
    ASSERT_TRUE(fixtures::python(huge_png));
    std::string good = fixtures::make("good.png", "rose: PNG32:");
    std::vector<std::uint8_t> bytes = fixtures::read(good);
    // The 20-byte case holds the signature (8), the chunk length (4), the type (4) and the width
    // (4), so it stops in the middle of IHDR.
    std::vector<std::vector<std::uint8_t>> bad = {
        {},
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)), // truncated
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 20),
        fixtures::read(fixtures::folder() + "/wide.png"),
        fixtures::read(fixtures::folder() + "/tall.png"),
        fixtures::read(fixtures::folder() + "/zero.png"),
    };
    std::vector<std::uint8_t> crc = bytes;
    // IHDR's 13 data bytes lie at 16 to 28 and its stored CRC at 29 to 32, so this changes the CRC
    // and leaves the size fields as they were.
    crc[30] ^= 0x55; // inside IHDR: its CRC no longer matches
    bad.push_back(crc);
    std::vector<std::uint8_t> junk = bytes;
    // IHDR ends at byte 32, so damage from byte 60 on leaves a good header and the refusal has to
    // come from the later data.
    for (size_t i = 60; i < junk.size() - 20; i += 7)
        junk[i] ^= 0xA5;
    bad.push_back(junk);
    for (size_t i = 0; i < bad.size(); ++i) {
        // A fresh decoder for each case: a size of 0 then cannot be hidden or faked by an earlier
        // file.
        YsRawPngDecoder png;
        EXPECT_FALSE(decode(png, bad[i])) << "case " << i;
        EXPECT_EQ(png.width(), 0) << "case " << i;
        EXPECT_EQ(png.height(), 0) << "case " << i;
    }
    // The limit itself is allowed.
    std::string edge = fixtures::make("edge.png", "-size 10000x1 xc:red PNG24:");
    // Together with wide.png this fixes the width limit from both sides: 10000 is accepted, 10001
    // is refused.
    YsRawPngDecoder png;
    EXPECT_TRUE(decode(png, fixtures::read(edge)));
    EXPECT_EQ(png.width(), 10000);
}

TEST(Png, DamagedFilesNeverCrash)
{
    std::vector<std::uint8_t> original = fixtures::read(fixtures::make("damage.png", "rose: -interlace PNG PNG32:"));
    ASSERT_FALSE(original.empty());
    // A fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 150; ++round) {
        std::vector<std::uint8_t> damaged = original;
        // The condition draws a new number on each pass, so the count of flips varies: the first
        // always happens and a seventh never does. Offsets start at 8, which keeps the signature
        // whole and lets the decoder get as far as the chunks.
        for (int i = 0; i < 1 + static_cast<int>(next() % 6); ++i)
            damaged[8 + (next() >> 8) % (damaged.size() - 8)] ^= static_cast<std::uint8_t>(1u << (next() % 8));
        YsRawPngDecoder png;
        // Either outcome is accepted, but not a mixture: success must still report the true width,
        // and failure must leave 0.
        if (decode(png, damaged)) {
            EXPECT_EQ(png.width(), 70);
        } else {
            EXPECT_EQ(png.width(), 0);
        }
    }
}
