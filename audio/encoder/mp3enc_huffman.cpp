// Division of a granule into big values, count1 quadruples and zeros, the cheapest table for
// every region, and the exact bit count. Integer only.
#include "audio/encoder/mp3enc_steps.h"
#include "audio/encoder/mp3enc_tables.h"

#include <algorithm>

namespace audio {
namespace {

// Far above the 4095 bits that the 12-bit part2_3_length can hold, so a total that includes it
// cannot pass for a usable one.
constexpr int too_many_bits = 100000;
// 15 from the code word plus the most that 13 linbits can hold.
constexpr int largest_magnitude = 15 + 8191;

// Lengths including the sign bits of non-zero members, several tables packed 16 bits apart so
// that one pass over a region costs them all. Entries are x * 16 + y.
struct PackedLengths {
    uint64_t lengths[256] {};
};

constexpr int length_with_signs(int table, int x, int y)
{
    const mp3enc_huffman_table& h = mp3enc_huffman[table];
    return h.lengths[x * h.xlen + y] + (x != 0) + (y != 0);
}

// Table 14 of the count stands for table 16 with its one linbit, magnitudes up to 15.
constexpr int length_of_14(int x, int y) { return length_with_signs(16, x, y) + (x == 15) + (y == 15); }

// Puts table first + k into bits 16k and up. The index is x * 16 + y whatever xlen is, so
// sum_lengths serves every set. A region has at most 288 pairs, so the sums cannot carry into the
// next field while a pair costs under 228 bits.
constexpr PackedLengths pack(int first, int count, int xlen)
{
    PackedLengths p;
    for (int x = 0; x < xlen; ++x)
        for (int y = 0; y < xlen; ++y) {
            uint64_t packed = 0;
            for (int k = 0; k < count; ++k) {
                int t = first + k;
                uint64_t n = uint64_t(t == 14 ? length_of_14(x, y) : length_with_signs(t, x, y));
                packed |= n << (16 * k);
            }
            p.lengths[x * 16 + y] = packed;
        }
    return p;
}

// Tables 16 to 23 share one set of code words and 24 to 31 another, differing only in linbits, so
// one table stands for each family.
constexpr PackedLengths pack_families()
{
    PackedLengths p;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            p.lengths[x * 16 + y] = uint64_t(length_with_signs(16, x, y)) | uint64_t(length_with_signs(24, x, y)) << 16;
    return p;
}

const PackedLengths table1 = pack(1, 1, 2);
const PackedLengths tables2_3 = pack(2, 2, 3);
const PackedLengths tables5_6 = pack(5, 2, 4);
const PackedLengths tables7_9 = pack(7, 3, 6);
const PackedLengths tables10_12 = pack(10, 3, 8);
const PackedLengths tables13_15 = pack(13, 3, 16);
const PackedLengths families = pack_families();

// Starting table by largest magnitude 1..15.
constexpr int start_table[16] = { 0, 1, 2, 5, 7, 7, 10, 10, 13, 13, 13, 13, 13, 13, 13, 13 };

// Steps by pairs, so end - begin must be even. Values beyond the packed tables' range would read
// lengths of 0 or a wrong entry.
uint64_t sum_lengths(const PackedLengths& p, const int* ix, int begin, int end)
{
    uint64_t sum = 0;
    for (int i = begin; i < end; i += 2)
        sum += p.lengths[ix[i] * 16 + ix[i + 1]];
    return sum;
}

int field(uint64_t packed, int k) { return int((packed >> (16 * k)) & 0xFFFF); }

// The cheapest of count tables summed in packed; ties keep the lower number.
int cheapest(uint64_t packed, int first, int count, int& bits)
{
    int best = 0;
    for (int k = 1; k < count; ++k)
        if (field(packed, k) < field(packed, best))
            best = k;
    bits += field(packed, best);
    return first + best;
}

// First of a family's eight tables whose linbits can hold excess: 5 needs 3 linbits, as 2 reach
// only 3. The caller's limit on magnitudes keeps -1 from being used as an index.
int linbits_table(int first, int excess)
{
    for (int t = first; t < first + 8; ++t)
        if ((1 << mp3enc_huffman[t].linbits) - 1 >= excess)
            return t;
    return -1;
}

} // namespace

// Picks a table from the largest magnitude in the range and adds its cost to bits. An all-zero
// range takes table 0 at no cost; a magnitude too large to code returns -1 and adds too_many_bits.
int mp3enc_choose_table(const int* ix, int begin, int end, int& bits)
{
    int m = 0;
    for (int i = begin; i < end; ++i)
        m = std::max(m, ix[i]);
    if (m == 0)
        return 0;
    if (m > largest_magnitude) {
        bits += too_many_bits;
        return -1;
    }
    if (m == 1)
        return cheapest(sum_lengths(table1, ix, begin, end), 1, 1, bits);
    if (m <= 3) {
        int t = start_table[m];
        return cheapest(sum_lengths(t == 2 ? tables2_3 : tables5_6, ix, begin, end), t, 2, bits);
    }
    if (m <= 15) {
        int t = start_table[m];
        const PackedLengths& p = t == 7 ? tables7_9 : t == 10 ? tables10_12 : tables13_15;
        return cheapest(sum_lengths(p, ix, begin, end), t, 3, bits);
    }
    // Magnitudes above 15 are coded as 15 plus linbits, in either family of tables.
    int excess = m - 15;
    int t2 = linbits_table(24, excess);
    int t1 = linbits_table(16, excess);
    uint64_t sum = 0;
    int big = 0;
    for (int i = begin; i < end; i += 2) {
        int x = ix[i];
        int y = ix[i + 1];
        // A value of exactly 15 counts too, because put_pair writes linbits for it, with an excess
        // of 0.
        big += (x >= 15) + (y >= 15);
        sum += families.lengths[std::min(x, 15) * 16 + std::min(y, 15)];
    }
    int cost1 = field(sum, 0) + big * mp3enc_huffman[t1].linbits;
    int cost2 = field(sum, 1) + big * mp3enc_huffman[t2].linbits;
    if (cost2 < cost1) {
        bits += cost2;
        return t2;
    }
    bits += cost1;
    return t1;
}

// Splits the 576 lines from the top down and returns the bits for all parts, signs included. Table
// numbers of empty regions are left unchanged in info.
int mp3enc_count_granule(const mp3enc_state& st, const int* ix, mp3enc_granule_info& info)
{
    int i = 576;
    // Zeros go in pairs, so the end stays even: a last non-zero line at 100 gives 102.
    while (i > 1 && ix[i - 1] == 0 && ix[i - 2] == 0)
        i -= 2;
    info.count1_end = i;

    int sum_a = 0;
    int sum_b = 0;
    while (i > 3 && ix[i - 1] <= 1 && ix[i - 2] <= 1 && ix[i - 3] <= 1 && ix[i - 4] <= 1) {
        int index = 8 * ix[i - 4] + 4 * ix[i - 3] + 2 * ix[i - 2] + ix[i - 1];
        // All four values are 0 or 1, so their sum is the number of sign bits.
        int signs = ix[i - 4] + ix[i - 3] + ix[i - 2] + ix[i - 1];
        sum_a += mp3enc_count1_lengths[0][index] + signs;
        sum_b += mp3enc_count1_lengths[1][index] + signs;
        i -= 4;
    }
    info.count1table_select = sum_b < sum_a ? 1 : 0;
    int bits = std::min(sum_a, sum_b);

    info.big_values_lines = i;
    if (i == 0)
        return bits;

    int r0 = st.region0_table[i / 2];
    int r1 = st.region1_table[i / 2];
    info.region0_count = r0;
    info.region1_count = r1;
    int a1 = st.sfb_long[r0 + 1];
    int a2 = st.sfb_long[r0 + r1 + 2];
    // Done before a2 is clamped: a third region exists only if the second one's band edge lies
    // below i.
    if (a2 < i)
        info.table_select[2] = mp3enc_choose_table(ix, a2, i, bits);
    a1 = std::min(a1, i);
    a2 = std::min(a2, i);
    if (a1 > 0)
        info.table_select[0] = mp3enc_choose_table(ix, 0, a1, bits);
    if (a1 < a2)
        info.table_select[1] = mp3enc_choose_table(ix, a1, a2, bits);
    return bits;
}

// Works out, for every even count of big-value lines, how many bands the first two regions take,
// so that mp3enc_count_granule only has to look it up.
void mp3enc_build_region_table(mp3enc_state& st)
{
    for (int b = 2; b <= 576; b += 2) {
        int k = 1;
        // Finds the band in which line b ends: with edges 0, 4, 8, 12, b = 10 gives k = 3.
        while (k < 22 && st.sfb_long[k] < b)
            ++k;
        int r0 = mp3enc_subdivision[k][0];
        while (r0 >= 0 && st.sfb_long[r0 + 1] > b)
            --r0;
        // If not even one band fits, the suggested split stays and the region reaches past b; the
        // users of the table clamp it.
        if (r0 < 0)
            r0 = mp3enc_subdivision[k][0];
        int r1 = mp3enc_subdivision[k][1];
        while (r1 >= 0 && st.sfb_long[r0 + r1 + 2] > b)
            --r1;
        if (r1 < 0)
            r1 = mp3enc_subdivision[k][1];
        st.region0_table[b / 2] = uint8_t(r0);
        st.region1_table[b / 2] = uint8_t(r1);
    }
}

} // namespace audio
