/*
 * Feeds four-byte frame headers from a table to the MPEG header parser and compares each decoded
 * field, or only the refusal where the bytes are no usable header.
 */
#include "audio/MPEGFrameHeader.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// One row of the table. The expected fields are read only when parses is true, so refused rows
// leave them empty.
struct HeaderCase {
    const char* what;
    std::array<std::uint8_t, 4> bytes;
    bool parses;
    audio::MPEGFrameHeader expected;
};

TEST(MPEGFrameHeader, ParsesTheStandardFields)
{
    const HeaderCase cases[] = {
        { "MPEG-1 layer III 128k 44100 joint stereo", { 0xFF, 0xFB, 0x90, 0x64 }, true, { 1, 3, 2, 44100, 128, 417, 1152 } },
        { "the same, padded", { 0xFF, 0xFB, 0x92, 0x64 }, true, { 1, 3, 2, 44100, 128, 418, 1152 } },
        { "MPEG-2 layer II 64k 24000", { 0xFF, 0xF5, 0x84, 0x00 }, true, { 2, 2, 2, 24000, 64, 384, 1152 } },
        { "MPEG-2 layer III 64k 24000", { 0xFF, 0xF3, 0x84, 0x00 }, true, { 2, 3, 2, 24000, 64, 192, 576 } },
        { "MPEG-2.5 layer III 32k 12000 mono", { 0xFF, 0xE3, 0x44, 0xC4 }, true, { 3, 3, 1, 12000, 32, 192, 576 } },
        { "MPEG-1 layer I 448k 32000", { 0xFF, 0xFF, 0xE8, 0x00 }, true, { 1, 1, 2, 32000, 448, 672, 384 } },
        { "MPEG-1 layer II 384k 32000", { 0xFF, 0xFD, 0xE8, 0xC0 }, true, { 1, 2, 1, 32000, 384, 1728, 1152 } },
        { "free format", { 0xFF, 0xFB, 0x00, 0x64 }, false, {} },
        { "bitrate index 15", { 0xFF, 0xFB, 0xF0, 0x64 }, false, {} },
        { "rate index 3", { 0xFF, 0xFB, 0x9C, 0x64 }, false, {} },
        { "layer bits 00", { 0xFF, 0xF9, 0x90, 0x64 }, false, {} },
        { "no sync", { 0xFF, 0x1B, 0x90, 0x64 }, false, {} },
        { "ID3", { 'I', 'D', '3', 0x03 }, false, {} },
    };
    for (const HeaderCase& c : cases) {
        audio::MPEGFrameHeader h;
        // Asserted, not expected, so that fields are never compared after a wrong verdict.
        ASSERT_EQ(audio::parse_mpeg_header(c.bytes.data(), h), c.parses) << c.what;
        if (!c.parses)
            continue;
        EXPECT_EQ(h.version, c.expected.version) << c.what;
        EXPECT_EQ(h.layer, c.expected.layer) << c.what;
        EXPECT_EQ(h.channels, c.expected.channels) << c.what;
        EXPECT_EQ(h.rate, c.expected.rate) << c.what;
        EXPECT_EQ(h.kbps, c.expected.kbps) << c.what;
        EXPECT_EQ(h.frame_length, c.expected.frame_length) << c.what;
        EXPECT_EQ(h.samples_per_frame, c.expected.samples_per_frame) << c.what;
    }
}

}
