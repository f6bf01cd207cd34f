// The standard's tables as written here: every Huffman table a complete prefix code of the
// right size, the window symmetric and smooth, the band tables monotone and complete.
#include "audio/encoder/mp3enc_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace audio {
namespace {

struct Code {
    uint32_t code;
    int length;
};

std::string bits(Code c)
{
    std::string s;
    for (int i = c.length - 1; i >= 0; --i)
        s += char('0' + ((c.code >> i) & 1));
    return s;
}

// Kraft sum 1 (every bit pattern starts some codeword) and no codeword a prefix of another.
void expect_complete_prefix_code(const std::vector<Code>& codes, const std::string& name)
{
    double kraft = 0;
    for (const Code& c : codes) {
        ASSERT_GT(c.length, 0) << name;
        ASSERT_LT(c.code, 1u << c.length) << name;
        kraft += std::ldexp(1.0, -c.length);
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0) << name;
    for (size_t a = 0; a < codes.size(); ++a)
        for (size_t b = 0; b < codes.size(); ++b) {
            if (a == b || codes[a].length > codes[b].length)
                continue;
            std::string pa = bits(codes[a]);
            EXPECT_NE(bits(codes[b]).compare(0, pa.size(), pa), 0)
                << name << ": entry " << a << " (" << pa << ") is a prefix of entry " << b;
        }
}

TEST(Mp3Tables, HuffmanTablesAreCompletePrefixCodesOfTheirSize)
{
    struct Expected {
        int table;
        int xlen;
        int linbits;
    };
    const Expected expected[] = {
        { 1, 2, 0 },   { 2, 3, 0 },   { 3, 3, 0 },   { 5, 4, 0 },   { 6, 4, 0 },   { 7, 6, 0 },
        { 8, 6, 0 },   { 9, 6, 0 },   { 10, 8, 0 },  { 11, 8, 0 },  { 12, 8, 0 },  { 13, 16, 0 },
        { 15, 16, 0 }, { 16, 16, 1 }, { 17, 16, 2 }, { 18, 16, 3 }, { 19, 16, 4 }, { 20, 16, 6 },
        { 21, 16, 8 }, { 22, 16, 10 }, { 23, 16, 13 }, { 24, 16, 4 }, { 25, 16, 5 }, { 26, 16, 6 },
        { 27, 16, 7 }, { 28, 16, 8 }, { 29, 16, 9 }, { 30, 16, 11 }, { 31, 16, 13 },
    };
    for (const Expected& e : expected) {
        const mp3enc_huffman_table& t = mp3enc_huffman[e.table];
        ASSERT_EQ(t.xlen, e.xlen) << "table " << e.table;
        EXPECT_EQ(t.linbits, e.linbits) << "table " << e.table;
        std::vector<Code> codes;
        for (int i = 0; i < t.xlen * t.xlen; ++i)
            codes.push_back({ t.codes[i], t.lengths[i] });
        expect_complete_prefix_code(codes, "table " + std::to_string(e.table));
    }
    for (int missing : { 0, 4, 14 })
        EXPECT_EQ(mp3enc_huffman[missing].xlen, 0) << missing;
    // Tables 16..23 and 24..31 share their codes.
    for (int t = 17; t < 24; ++t)
        EXPECT_EQ(mp3enc_huffman[t].codes, mp3enc_huffman[16].codes);
    for (int t = 25; t < 32; ++t)
        EXPECT_EQ(mp3enc_huffman[t].codes, mp3enc_huffman[24].codes);
}

TEST(Mp3Tables, Count1TablesAreCompletePrefixCodes)
{
    for (int t = 0; t < 2; ++t) {
        std::vector<Code> codes;
        for (int i = 0; i < 16; ++i)
            codes.push_back({ mp3enc_count1_codes[t][i], mp3enc_count1_lengths[t][i] });
        expect_complete_prefix_code(codes, t == 0 ? "count1 A" : "count1 B");
    }
    // The all-zero quadruple is the shortest codeword of table A.
    EXPECT_EQ(mp3enc_count1_lengths[0][0], 1);
}

// The prototype lowpass behind the window: the window with the sign of every odd block of 64
// taps turned back.
std::vector<double> prototype()
{
    std::vector<double> h(512);
    for (int n = 0; n < 512; ++n)
        h[n] = mp3enc_window_c21(n) * ((n / 64) % 2 ? -1.0 : 1.0) / 2097152.0;
    return h;
}

double response(const std::vector<double>& h, double w)
{
    double re = 0, im = 0;
    for (size_t n = 0; n < h.size(); ++n) {
        re += h[n] * std::cos(w * double(n));
        im += h[n] * std::sin(w * double(n));
    }
    return re * re + im * im;
}

TEST(Mp3Tables, AnalysisWindowIsTheStandardsPrototype)
{
    std::vector<double> h = prototype();
    EXPECT_EQ(mp3enc_window_c21(0), 0);
    EXPECT_EQ(mp3enc_window_c21(256), 75038); // C[256] = 0.035780907
    EXPECT_EQ(mp3enc_window_c21(1), -1);      // C[1] = -0.000000477
    EXPECT_EQ(mp3enc_window_c21(511), 1);
    for (int n = 1; n < 512; ++n)
        EXPECT_DOUBLE_EQ(h[n], h[512 - n]) << n;
    // Smooth: a mistyped tap shows as a jump in the third difference.
    for (int n = 1; n + 2 < 512; ++n) {
        double d3 = h[n + 2] - 3 * h[n + 1] + 3 * h[n] - h[n - 1];
        EXPECT_LT(std::fabs(d3) * 2097152.0, 16.0) << "around tap " << n;
    }
    // Near-perfect reconstruction of the 32-band filterbank: |H(w)|^2 + |H(w - pi/32)|^2 is
    // flat across a band, and the stop band lies 100 dB down.
    double dc = response(h, 0);
    for (double f = 0; f <= 1.0; f += 0.125) {
        double w = f * M_PI / 32;
        EXPECT_NEAR((response(h, w) + response(h, w - M_PI / 32)) / dc, 1.0, 1e-3) << f;
    }
    for (double f : { 3.0, 5.0, 10.0, 30.0, 63.0 })
        EXPECT_LT(10 * std::log10(response(h, f * M_PI / 64) / dc), -100.0) << f;
    // The analysis gain: the window sums to 2 (C is D / 32, D sums to 64).
    double sum = 0;
    for (double v : h)
        sum += v;
    EXPECT_NEAR(sum, 2.0, 1e-3);
}

TEST(Mp3Tables, ScaleFactorBandsAreMonotoneAndComplete)
{
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(mp3enc_sfb_long_table[r][0], 0);
        EXPECT_EQ(mp3enc_sfb_long_table[r][22], 576);
        EXPECT_EQ(mp3enc_sfb_short_table[r][0], 0);
        EXPECT_EQ(mp3enc_sfb_short_table[r][13], 192);
        for (int i = 1; i < 23; ++i) {
            EXPECT_GT(mp3enc_sfb_long_table[r][i], mp3enc_sfb_long_table[r][i - 1]) << r << " " << i;
            EXPECT_EQ(mp3enc_sfb_long_table[r][i] % 2, 0);
        }
        for (int i = 1; i < 14; ++i)
            EXPECT_GT(mp3enc_sfb_short_table[r][i], mp3enc_sfb_short_table[r][i - 1]) << r << " " << i;
    }
    // The low-rate extension's 11025 and 12000 Hz share the bands of 16000 Hz.
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(mp3enc_sfb_long_table[1][i], mp3enc_sfb_long_table[3][i]);
        EXPECT_EQ(mp3enc_sfb_long_table[2][i], mp3enc_sfb_long_table[3][i]);
    }
    EXPECT_EQ(mp3enc_rate_index(8000), 0);
    EXPECT_EQ(mp3enc_rate_index(48000), 8);
    EXPECT_EQ(mp3enc_rate_index(44000), -1);
}

TEST(Mp3Tables, AliasCoefficientsAreTheButterfliesOfTheStandard)
{
    const double c[8] = { -0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037 };
    for (int i = 0; i < 8; ++i) {
        double norm = std::sqrt(1 + c[i] * c[i]);
        EXPECT_EQ(mp3enc_alias_cs[i], int(16384 / norm)) << i;
        EXPECT_EQ(mp3enc_alias_ca[i], int(16384 * c[i] / norm)) << i;
    }
}

} // namespace
} // namespace audio
