// The magnitude power, the quantiser against its real-valued definition, the gain table and
// the rate control's arithmetic.
#include "audio/encoder/mp3enc_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace audio {
namespace {

const mp3enc_shared_tables& tables() { return mp3enc_get_shared_tables(); }

TEST(Mp3Quantise, Power34IsTheThreeQuarterPower)
{
    struct Case {
        int64_t v;
        int64_t expected;
    };
    // Expected values are 256 * v^(3/4), so 16 gives 8 * 256 = 2048. At 2^32 the result is itself
    // 2^32, and the last case shows that this is a ceiling: 2^40 would otherwise give 2^38.
    const Case cases[] = {
        { 0, 0 }, { 1, 256 }, { 2, 431 }, { 3, 584 }, { 4, 724 }, { 16, 2048 }, { 64, 5793 },
        { int64_t(1) << 22, 23726566 }, { int64_t(1) << 24, 67108864 }, { int64_t(1) << 32, int64_t(1) << 32 },
        { int64_t(1) << 40, int64_t(1) << 32 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mp3enc_power34(tables(), c.v), c.expected) << c.v;
    // Rounded, and between the table's steps within a millionth of the true power, over every
    // octave.
    std::mt19937_64 random(3);
    // Octave 31 ends just below 2^32, so every v lies under the ceiling and pow is a usable
    // reference.
    for (int octave = 0; octave < 32; ++octave)
        for (int i = 0; i < 2000; ++i) {
            int64_t v = (int64_t(1) << octave) + int64_t(random() % (uint64_t(1) << octave));
            double truth = 256 * std::pow(double(v), 0.75);
            double got = double(mp3enc_power34(tables(), v));
            ASSERT_NEAR(got, truth, 0.5 + truth * 1e-6) << v;
        }
}

TEST(Mp3Quantise, StepTable)
{
    // Below 210 an entry is the multiplier 2^(0.1875 * (210 - g)) with 14 fractional bits. From
    // 210 on it is negative and its magnitude is the multiplier's reciprocal, so the sign tells
    // the two forms apart.
    EXPECT_EQ(tables().quant_step[210], -16384);
    EXPECT_EQ(tables().quant_step[209], int64_t(std::pow(2.0, 14.1875)));
    EXPECT_EQ(tables().quant_step[0], int64_t(std::pow(2.0, 14 + 0.1875 * 210)));
    EXPECT_EQ(tables().quant_step[329], -int64_t(std::pow(2.0, 14 + 0.1875 * 119)));
    for (int g = 1; g < 210; ++g)
        EXPECT_LT(tables().quant_step[g], tables().quant_step[g - 1]);
}

TEST(Mp3Quantise, QuantiserIsTheStandardsWithItsRoundingOffset)
{
    std::mt19937_64 random(11);
    mp3enc_granule_info info;
    // 209 and 210 lie on either side of the sign change in the step table. The 8206 limit only
    // matters at 100: at 150 full scale quantises to about 2^11.25 = 2435, so the bound is full
    // scale itself.
    for (int gain : { 100, 150, 180, 209, 210, 230, 255 }) {
        // Powers up to the gain's bound (8206 after quantising) and up to full scale, spread
        // over many octaves.
        double bound = std::min(4294967296.0, 8206.0 * 4294967296.0 / std::pow(2.0, -0.1875 * (gain - 210)));
        for (int i = 0; i < 576; ++i)
            info.mag_power[i] = int64_t(bound * std::ldexp(double(random() % 1000000) / 1e6, -(i % 24)));
        mp3enc_quantise(tables(), info, gain);
        for (int i = 0; i < 576; ++i) {
            double power = double(info.mag_power[i]) / 4294967296.0;
            // Adding 0.4054 before the floor rounds up only from a fraction of 0.5946: 2.59
            // becomes 2 and 2.60 becomes 3.
            double real = power * std::pow(2.0, -0.1875 * (gain - 210)) + 0.4054;
            // The step's 14 fractional bits may move a value sitting on a boundary by one.
            EXPECT_NEAR(info.ix[i], std::floor(real), 1.0) << gain << " " << i;
            double fraction = real - std::floor(real);
            if (fraction > 0.01 && fraction < 0.99) {
                EXPECT_EQ(info.ix[i], int(std::floor(real))) << gain << " " << i;
            }
        }
    }
}

TEST(Mp3Quantise, FullScaleNeverExceedsTheLargestMagnitudeAtAGainThatFits)
{
    // The counter refuses a gain at which a magnitude would pass 8206.
    auto s = mp3enc_create(44100, 1, 128);
    mp3enc_granule_info& info = s->state->granule[0][0];
    for (int i = 0; i < 576; ++i)
        info.mag_power[i] = int64_t(1) << 32;
    // The granule is filled by hand, so its maximum has to be kept in step with the lines. Gain 0
    // would multiply full scale by 2^39.375, far past 8206, and 100000 is the count that marks the
    // refusal; gain 180 multiplies it by 2^5.625, about 49.
    info.mag_power_max = int64_t(1) << 32;
    mp3enc_build_region_table(*s->state);
    EXPECT_EQ(mp3enc_count_bits(*s->state, info, 0), 100000);
    int fits = mp3enc_count_bits(*s->state, info, 180);
    EXPECT_LT(fits, 100000);
    for (int i = 0; i < 576; ++i)
        EXPECT_LE(info.ix[i], 8206);
}

TEST(Mp3Quantise, ReducedShareIsNineTenthsTruncated)
{
    // 1496 - 149.6 = 1346.4, which truncates to 1346.
    EXPECT_EQ(mp3enc_reduced_share(1496), 1346);
    for (int m = 0; m <= 12000; ++m)
        ASSERT_EQ(mp3enc_reduced_share(m), int(m - 0.1 * m)) << m;
}

TEST(Mp3Quantise, SilentGranulesCostNothing)
{
    auto s = mp3enc_create(44100, 1, 64);
    int16_t silence[1152] = {};
    uint8_t out[4096];
    // The first call only fills the lookahead, so it takes two to get the single frame asserted
    // below. An output size of 0 switches the size check off.
    mp3enc_encode_buffer(*s, silence, nullptr, 1152, out, 0);
    mp3enc_encode_buffer(*s, silence, nullptr, 1152, out, 0);
    ASSERT_EQ(s->state->frames_encoded, 1);
    for (int gr = 0; gr < 2; ++gr) {
        const mp3enc_granule_info& info = s->state->granule[gr][0];
        EXPECT_EQ(info.global_gain, 210);
        EXPECT_EQ(info.part2_3_length, 0);
        EXPECT_EQ(info.big_values_lines, 0);
        EXPECT_EQ(info.table_select[0] | info.table_select[1] | info.table_select[2], 0);
    }
    for (int bit : s->state->scfsi[0])
        EXPECT_EQ(bit, 1);
}

TEST(Mp3Quantise, ReservoirStaysWithinItsBoundsAndEmptiesAt320)
{
    struct Case {
        int rate;
        int channels;
        int kbps;
        int bound; // bits
    };
    // The bounds are the farthest back main_data_begin can point: 8 bits counting bytes in MPEG-2,
    // 8 * 255 = 2040, and 9 bits in MPEG-1, 8 * 511 = 4088. At 320 kbit/s the reservoir is off.
    for (Case c : { Case { 22050, 2, 64, 2040 }, Case { 44100, 2, 128, 4088 }, Case { 48000, 2, 320, 0 } }) {
        auto s = mp3enc_create(c.rate, c.channels, c.kbps);
        std::mt19937 random(5);
        std::vector<int16_t> left(1152), right(1152);
        std::vector<uint8_t> out(8192);
        for (int call = 0; call < 60; ++call) {
            // Loud noise in bursts: the reservoir fills in the quiet and drains in the bursts.
            int level = call % 10 < 5 ? 20000 : 200;
            for (int i = 0; i < 1152; ++i) {
                left[size_t(i)] = int16_t(int(random() % uint32_t(2 * level + 1)) - level);
                right[size_t(i)] = int16_t(int(random() % uint32_t(2 * level + 1)) - level);
            }
            ASSERT_GE(mp3enc_encode_buffer(*s, left.data(), right.data(), mp3enc_get_framesize(*s), out.data(), 0), 0);
            const mp3enc_state& st = *s->state;
            ASSERT_GE(st.reservoir_size, 0);
            ASSERT_LE(st.reservoir_size, c.bound);
            ASSERT_EQ(st.reservoir_size % 8, 0);
            ASSERT_EQ(st.reservoir_size, 8 * st.main_data_begin);
            // part2_3_length is a 12-bit field of the side information, so a longer granule could
            // not be written.
            for (int gr = 0; gr < st.granules; ++gr)
                for (int ch = 0; ch < st.coded_channels; ++ch)
                    ASSERT_LE(st.granule[gr][ch].part2_3_length, 4095);
        }
    }
}

} // namespace
} // namespace audio
