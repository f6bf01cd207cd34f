// The division of a granule and the table choice, and the property the rate control rests
// on: the bits counted are the bits the bit stream then writes.
#include "audio/encoder/mp3enc_steps.h"
#include "audio/encoder/mp3enc_tables.h"

#include <gtest/gtest.h>

#include <random>

namespace audio {
namespace {

std::unique_ptr<mp3enc_settings> encoder(int rate = 44100, int channels = 1, int kbps = 128)
{
    auto s = mp3enc_create(rate, channels, kbps);
    mp3enc_build_region_table(*s->state);
    return s;
}

TEST(Mp3Huffman, DividesAGranule)
{
    auto s = encoder();
    mp3enc_granule_info info;
    int ix[576] = {};

    EXPECT_EQ(mp3enc_count_granule(*s->state, ix, info), 0);
    EXPECT_EQ(info.count1_end, 0);
    EXPECT_EQ(info.big_values_lines, 0);
    EXPECT_EQ(info.count1table_select, 0);

    // 1 0 0 0: the pair 2-3 is zero, no quadruple, two big values in table 1.
    ix[0] = 1;
    int bits = mp3enc_count_granule(*s->state, ix, info);
    EXPECT_EQ(info.count1_end, 2);
    EXPECT_EQ(info.big_values_lines, 2);
    EXPECT_EQ(info.table_select[0], 1);
    EXPECT_EQ(bits, mp3enc_huffman[1].lengths[2] + 1);

    // 1 1 1 1: one quadruple, no big values.
    mp3enc_granule_info quad;
    ix[1] = ix[2] = ix[3] = 1;
    bits = mp3enc_count_granule(*s->state, ix, quad);
    EXPECT_EQ(quad.count1_end, 4);
    EXPECT_EQ(quad.big_values_lines, 0);
    int a = mp3enc_count1_lengths[0][15] + 4, b = mp3enc_count1_lengths[1][15] + 4;
    EXPECT_EQ(bits, std::min(a, b));
    EXPECT_EQ(quad.count1table_select, b < a ? 1 : 0);
}

TEST(Mp3Huffman, ChoosesTables)
{
    int ix[576] = {};
    int bits = 0;
    EXPECT_EQ(mp3enc_choose_table(ix, 0, 576, bits), 0);
    EXPECT_EQ(bits, 0);

    // 15 at most: table 13, 15 or "14" (table 16 costed with its one linbit).
    ix[0] = 15;
    ix[1] = 15;
    bits = 0;
    int t = mp3enc_choose_table(ix, 0, 2, bits);
    EXPECT_TRUE(t == 13 || t == 14 || t == 15) << t;
    int costs[3] = { mp3enc_huffman[13].lengths[255] + 2, mp3enc_huffman[16].lengths[255] + 2 + 2,
                     mp3enc_huffman[15].lengths[255] + 2 };
    EXPECT_EQ(bits, std::min({ costs[0], costs[1], costs[2] }));

    // 20 at most (15 + 5): table 24 (4 linbits, up to 15) against table 18 (3, up to 7).
    ix[0] = 20;
    ix[1] = 0;
    bits = 0;
    t = mp3enc_choose_table(ix, 0, 2, bits);
    int cost16 = mp3enc_huffman[16].lengths[15 * 16] + 1 + 3;
    int cost24 = mp3enc_huffman[24].lengths[15 * 16] + 1 + 4;
    EXPECT_EQ(t, cost24 < cost16 ? 24 : 18);
    EXPECT_EQ(bits, std::min(cost16, cost24));

    // Above 8206 nothing can code it.
    ix[0] = 8207;
    bits = 0;
    EXPECT_EQ(mp3enc_choose_table(ix, 0, 2, bits), -1);
    EXPECT_EQ(bits, 100000);
    ix[0] = 8206;
    bits = 0;
    EXPECT_EQ(mp3enc_choose_table(ix, 0, 2, bits) >= 16, true);
}

TEST(Mp3Huffman, TiesKeepTheLowerTable)
{
    // Over these pairs tables 2 and 3 cost the same.
    int ix[576] = {};
    bool found = false;
    for (int x = 0; x < 3 && !found; ++x)
        for (int y = 0; y < 3 && !found; ++y)
            if ((x == 2 || y == 2) && mp3enc_huffman[2].lengths[x * 3 + y] == mp3enc_huffman[3].lengths[x * 3 + y]) {
                ix[0] = x;
                ix[1] = y;
                found = true;
            }
    ASSERT_TRUE(found);
    int bits = 0;
    EXPECT_EQ(mp3enc_choose_table(ix, 0, 2, bits), 2);
}

TEST(Mp3Huffman, RegionTableStaysInsideTheBigValues)
{
    for (int rate : { 8000, 11025, 22050, 24000, 32000, 44100, 48000 }) {
        auto s = encoder(rate, 1, rate >= 32000 ? 128 : 64);
        const mp3enc_state& st = *s->state;
        for (int b = 2; b <= 576; b += 2) {
            int r0 = st.region0_table[b / 2], r1 = st.region1_table[b / 2];
            ASSERT_LT(r0, 16);
            ASSERT_LT(r1, 8);
            ASSERT_LE(r0 + r1 + 2, 22);
            // Region boundaries fall at or before the end, unless the subdivision's own
            // first band already lies beyond it.
            if (st.sfb_long[1] <= b) {
                ASSERT_LE(st.sfb_long[r0 + 1], b) << rate << " " << b;
            }
        }
    }
}

// Counting fills the side information; writing it must produce exactly that many bits.
TEST(Mp3Huffman, BitsCountedAreBitsWritten)
{
    std::mt19937 random(2024);
    int checked = 0;
    for (int rate : { 8000, 22050, 44100, 48000 }) {
        auto s = encoder(rate, 1, rate >= 32000 ? 128 : 64);
        mp3enc_state& st = *s->state;
        for (int trial = 0; trial < 150; ++trial) {
            mp3enc_granule_info info;
            // Spectra shaped like real ones: big at the bottom, a tail of ones, zeros on top,
            // now and then a huge line.
            int top = int(random() % 577);
            int ones = top + int(random() % 100);
            int scale = 1 << (random() % 14);
            for (int i = 0; i < 576; ++i) {
                int v = 0;
                if (i < top)
                    v = int(random() % uint32_t(1 + scale * (top - i) / std::max(top, 1)));
                else if (i < ones)
                    v = random() % 3 == 0;
                if (random() % 500 == 0)
                    v = int(random() % 8207);
                info.ix[i] = v;
                info.xr[i] = random() % 2 ? -1 : 1;
            }
            int counted = mp3enc_count_granule(st, info.ix, info);
            for (int& table : info.table_select)
                if (table == 14)
                    table = 16;
            // Far from any header, so that only main data is written.
            st.header_ring[st.next_emit].timing = -1;
            int written = mp3enc_write_granule(st, info);
            ASSERT_EQ(written, counted) << rate << " trial " << trial;
            uint8_t sink[2500];
            mp3enc_copy_buffer(st, sink, 0);
            st.byte_pos = -1;
            st.bits_free = 0;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 600);
}

} // namespace
} // namespace audio
