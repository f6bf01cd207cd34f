/*
 * Checks MS ADPCM decoding one block at a time: how many samples a block holds, which blocks are
 * refused, and the exact samples that small hand-made blocks give.
 */
#include "audio/MSADPCM.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MSADPCM, SamplesPerBlockFollowTheBlockSize)
{
    // Each channel has a 7-byte header holding two samples, and each byte after it holds two
    // codes: (1024 - 14) * 2 / 2 + 2 = 1012.
    EXPECT_EQ(audio::ms_adpcm_samples_per_block(1024, 2), 1012);
    EXPECT_EQ(audio::ms_adpcm_samples_per_block(256, 1), 500);
    EXPECT_EQ(audio::ms_adpcm_samples_per_block(7, 1), 2);
    EXPECT_EQ(audio::ms_adpcm_samples_per_block(13, 2), 0) << "too small for two channel headers";
    EXPECT_EQ(audio::ms_adpcm_samples_per_block(256, 0), 0);
}

TEST(MSADPCM, RefusesAnUnknownPredictorAndShortBlocks)
{
    std::vector<std::uint8_t> block(256, 0x11);
    std::vector<std::int16_t> out(500, 123);
    // Predictors run from 0 to 6, so 7 is the first one refused and 6 below is the last one taken.
    block[0] = 7;
    EXPECT_FALSE(audio::decode_ms_adpcm_block(block.data(), block.size(), out.data(), 1, 500));
    EXPECT_EQ(out[0], 123) << "nothing written";
    block[0] = 6;
    // 100 bytes hold only (100 - 7) * 2 + 2 = 188 samples, short of the 500 asked for.
    EXPECT_FALSE(audio::decode_ms_adpcm_block(block.data(), 100, out.data(), 1, 500));
    EXPECT_TRUE(audio::decode_ms_adpcm_block(block.data(), block.size(), out.data(), 1, 500));
}

TEST(MSADPCM, HeaderSamplesComeFirstAndCodesFollowTheTables)
{
    // Mono, predictor 0 (256, 0), delta 16, sample 1 = 100, sample 2 = 50.
    std::vector<std::uint8_t> block = { 0, 16, 0, 100, 0, 50, 0, 0x17, 0x8F };
    std::vector<std::int16_t> out(6);
    ASSERT_TRUE(audio::decode_ms_adpcm_block(block.data(), block.size(), out.data(), 1, 6));
    // 100 + 16 * 1 = 116 (delta stays 16); 116 + 16 * 7 = 228 (delta 16 * 614 / 256 = 38);
    // 228 + 38 * -8 = -76 (delta 38 * 768 / 256 = 114); -76 + 114 * -1 = -190.
    EXPECT_EQ(out, (std::vector<std::int16_t> { 50, 100, 116, 228, -76, -190 }));
}

TEST(MSADPCM, PredictionTruncatesTowardZero)
{
    // Predictor 4 (240, 0), sample 1 = -1: -240 / 256 is 0 in the format's
    // arithmetic (an arithmetic shift would give -1, and drift from other decoders).
    std::vector<std::uint8_t> block = { 4, 16, 0, 0xFF, 0xFF, 0, 0, 0x00 };
    std::vector<std::int16_t> out(4);
    ASSERT_TRUE(audio::decode_ms_adpcm_block(block.data(), block.size(), out.data(), 1, 4));
    // Both codes are 0 and add nothing, so the last two samples are the bare predictions.
    EXPECT_EQ(out, (std::vector<std::int16_t> { 0, -1, 0, 0 }));
}

}
