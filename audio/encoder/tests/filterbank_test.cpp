// The fixed-point analysis against the same transform evaluated directly in double precision.
#include "audio/encoder/mp3enc_steps.h"
#include "audio/encoder/mp3enc_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace audio {
namespace {

// Subband samples of every slot of granules 0 and 1 of a window buffer, then MDCT, aliasing
// reduction and the decoder normalisation, all from the textbook formulas.
struct Reference {
    explicit Reference(int lowpass_band)
        : lowpass(lowpass_band)
    {
    }

    // Call this once per granule in stream order, 0 then 1 of each buffer: every call overlaps
    // with the subband samples the call before left in `history`, so a skipped or repeated granule
    // spoils the next result. The result holds 18 lines per subband, lowest subband first.
    std::vector<double> granule(const std::vector<int16_t>& buffer, int gr)
    {
        std::vector<std::vector<double>> slots(18, std::vector<double>(32));
        for (int s = 0; s < 18; ++s) {
            double y[64] = {};
            for (int i = 0; i < 64; ++i)
                for (int j = 0; j < 8; ++j) {
                    double c = mp3enc_window_c21(i + 64 * j) / 2097152.0;
                    // The window runs backwards from the slot's newest sample. The last slot of
                    // granule 1 reads 576 + 544 + 511 = 1631 down to 1120, inside the 2014 samples
                    // the tests supply.
                    y[i] += c * buffer[576 * gr + 32 * s + 511 - (i + 64 * j)] / 32768.0;
                }
            for (int k = 0; k < 32; ++k) {
                double sum = 0;
                for (int i = 0; i < 64; ++i)
                    sum += std::cos((2 * k + 1) * (i - 16) * M_PI / 64) * y[i];
                // Odd slots of odd subbands change sign to undo the frequency inversion of those
                // subbands, so that lines rise in frequency within each band.
                slots[s][k] = (s % 2 && k % 2) ? -sum : sum;
            }
        }
        std::vector<double> xr(576);
        for (int b = 0; b < 32; ++b) {
            double z[36];
            for (int n = 0; n < 18; ++n) {
                // The 36 inputs of the MDCT are the previous granule's 18 slots followed by this
                // granule's.
                z[n] = history[b][n];
                z[n + 18] = slots[n][b];
            }
            for (int i = 0; i < 18; ++i) {
                double sum = 0;
                for (int n = 0; n < 36; ++n)
                    sum += z[n] * std::sin(M_PI / 36 * (n + 0.5)) * std::cos(M_PI / 72 * (2 * n + 19) * (2 * i + 1));
                // The cut comes before the aliasing reduction, so the butterflies below can still
                // carry energy into the first eight lines of band `lowpass`.
                xr[18 * b + i] = b >= lowpass ? 0 : sum / 9;
            }
            if (b > 0) {
                const double c[8] = { -0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037 };
                for (int i = 0; i < 8; ++i) {
                    // cs² + ca² = 1, so each butterfly is a rotation and keeps the energy of its
                    // two lines. For i = 0, cs is about 0.857 and ca about -0.514.
                    double cs = 1 / std::sqrt(1 + c[i] * c[i]), ca = c[i] * cs;
                    double lo = xr[18 * b - 1 - i], up = xr[18 * b + i];
                    xr[18 * b - 1 - i] = lo * cs + up * ca;
                    xr[18 * b + i] = up * cs - lo * ca;
                }
            }
            // Saved for cut bands too, and only after z has taken the old values.
            for (int n = 0; n < 18; ++n)
                history[b][n] = slots[n][b];
        }
        return xr;
    }

    int lowpass;
    // Zeros stand for silence before the first granule, which matches a newly created encoder.
    double history[32][18] {};
};

std::unique_ptr<mp3enc_settings> encoder(int rate, int channels, int kbps)
{
    auto s = mp3enc_create(rate, channels, kbps);
    EXPECT_TRUE(s);
    return s;
}

TEST(Mp3Filterbank, MatchesTheDirectEvaluation)
{
    auto s = encoder(44100, 1, 128); // two granules, no lowpass below 32 bands
    mp3enc_state& st = *s->state;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    // Taking the cut from the encoder's state makes both sides clear the same bands.
    Reference reference(st.lowpass_band);
    double worst = 0, signal = 0, error = 0;
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<int16_t> buffer(2014);
        for (auto& v : buffer)
            v = int16_t(sample(random));
        mp3enc_filterbank(*s, buffer.data(), buffer.data());
        for (int gr = 0; gr < 2; ++gr) {
            std::vector<double> expected = reference.granule(buffer, gr);
            for (int i = 0; i < 576; ++i) {
                // The encoder's lines are fixed point with 32 fractional bits: 2^32 is 1.0.
                double got = double(st.granule[gr][0].xr[i]) / 4294967296.0;
                worst = std::max(worst, std::fabs(got - expected[i]));
                signal += expected[i] * expected[i];
                error += (got - expected[i]) * (got - expected[i]);
            }
        }
        // The next frame's first granule follows this frame's second in the reference too.
    }
    // The 14-bit coefficients (the window's above all) keep the error near 1/3000 of full
    // scale at worst and 50 dB below the signal.
    EXPECT_LT(worst, 4e-4);
    // Both sums are energies, hence the factor 10: 50 dB allows an error energy of 1/100000 of the
    // signal's.
    EXPECT_GT(10 * std::log10(signal / error), 50.0);
}

TEST(Mp3Filterbank, SilenceGivesZeros)
{
    auto s = encoder(22050, 2, 64);
    std::vector<int16_t> silence(2014, 0);
    mp3enc_filterbank(*s, silence.data(), silence.data());
    for (int ch = 0; ch < 2; ++ch)
        for (int64_t v : s->state->granule[0][ch].xr)
            ASSERT_EQ(v, 0);
}

TEST(Mp3Filterbank, CentreOfASubbandStaysInIt)
{
    auto s = encoder(44100, 1, 128);
    const int band = 5;
    std::vector<int16_t> tone(2014);
    // The frequency is 5.5/64 of the sample rate, about 3790 Hz, midway through band 5 (3445 to
    // 4134 Hz).
    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = int16_t(16000 * std::sin(2 * M_PI * (band + 0.5) / 64 * double(n)));
    mp3enc_filterbank(*s, tone.data(), tone.data());
    // A frame's 1152 samples hold exactly 99 cycles (1152 x 5.5 / 64), so the same buffer again
    // continues the tone without a phase jump.
    mp3enc_filterbank(*s, tone.data(), tone.data());
    const int64_t* xr = s->state->granule[1][0].xr;
    double inside = 0, total = 0;
    for (int i = 0; i < 576; ++i) {
        double e = double(xr[i]) * double(xr[i]);
        total += e;
        if (i / 18 == band)
            inside += e;
    }
    EXPECT_GT(inside / total, 0.99);
}

TEST(Mp3Filterbank, LowpassClearsTheUpperBandsButTheAliasTerms)
{
    auto s = encoder(22050, 2, 64);
    ASSERT_EQ(s->state->lowpass_band, 25);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    std::vector<int16_t> noise(2014);
    for (auto& v : noise)
        v = int16_t(sample(random));
    mp3enc_filterbank(*s, noise.data(), noise.data());
    const int64_t* xr = s->state->granule[0][0].xr;
    int carrying = 0;
    for (int i = 450; i < 458; ++i)
        carrying += xr[i] != 0;
    EXPECT_GT(carrying, 0);
    // From here on both inputs of every butterfly are zero, so the result must be exactly zero,
    // with no rounding tolerance.
    for (int i = 458; i < 576; ++i)
        EXPECT_EQ(xr[i], 0) << i;
}

} // namespace
} // namespace audio
