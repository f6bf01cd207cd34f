// Polyphase analysis filterbank, MDCT with the long window and aliasing reduction, in Q14
// fixed point with 64-bit data. Spectral values come out with 2^32 standing for 1.0.
#include "audio/encoder/mp3enc_steps.h"
#include "audio/encoder/mp3enc_tables.h"

namespace audio {
namespace {

// 32 subband samples of the time slot whose 512-sample window starts at window[0]; window[511]
// is the newest sample.
void analyse_slot(const mp3enc_shared_tables& t, const int16_t* window, int64_t* subband)
{
    const int16_t* newest = window + 511;
    int64_t y[64];
    for (int i = 0; i < 64; ++i) {
        int64_t sum = 0;
        for (int j = 0; j < 8; ++j)
            sum += int64_t(t.window_q14[i + 64 * j]) * newest[-(i + 64 * j)];
        // Samples count 2^32 for full scale, 2^17 per step of a 16-bit sample: << 17 >> 14.
        y[i] = sum * 8;
    }
    // cos ((2k + 1)(i - 16) pi / 64) is even in i - 16 and changes sign from m to 64 - m, so
    // the 64 sums fold into 32 inputs of a cosine transform.
    int64_t a[32];
    a[0] = y[16];
    for (int m = 1; m <= 16; ++m)
        a[m] = y[16 + m] + y[16 - m];
    for (int m = 17; m < 32; ++m)
        a[m] = y[16 + m] - y[80 - m];
    // Subbands k and 31 - k share the even terms and differ in the sign of the odd ones.
    for (int k = 0; k < 16; ++k) {
        const int32_t* c = t.polyphase_q14[k];
        int64_t even = 0;
        int64_t odd = 0;
        for (int m = 0; m < 32; m += 2) {
            even += c[m] * a[m];
            odd += c[m + 1] * a[m + 1];
        }
        subband[k] = (even + odd) >> 14;
        subband[31 - k] = (even - odd) >> 14;
    }
}

// 18 spectral lines of one subband from 36 subband samples.
void mdct(const mp3enc_shared_tables& t, const int64_t* previous, const int64_t* current, int64_t* lines)
{
    int64_t z[36];
    for (int n = 0; n < 18; ++n) {
        z[n] = (previous[n] * t.mdct_window_q14[n]) >> 14;
        z[n + 18] = (current[n] * t.mdct_window_q14[n + 18]) >> 14;
    }
    // The kernel is odd about n = 8.5 and even about n = 26.5.
    int64_t folded[18];
    for (int n = 0; n < 9; ++n) {
        folded[n] = z[n] - z[17 - n];
        folded[n + 9] = z[18 + n] + z[35 - n];
    }
    for (int i = 0; i < 18; ++i) {
        const int32_t* c = t.mdct_q14[i];
        int64_t sum = 0;
        for (int m = 0; m < 18; ++m)
            sum += c[m] * folded[m];
        // The decoder's inverse transform and overlap give back nine times its input.
        lines[i] = (sum >> 14) / 9;
    }
}

void alias_reduce(int64_t* xr, int band)
{
    for (int i = 0; i < 8; ++i) {
        int64_t& lo = xr[18 * band - 1 - i];
        int64_t& up = xr[18 * band + i];
        int64_t l = lo;
        int64_t u = up;
        lo = (l * mp3enc_alias_cs[i] + u * mp3enc_alias_ca[i]) >> 14;
        up = (u * mp3enc_alias_cs[i] - l * mp3enc_alias_ca[i]) >> 14;
    }
}

} // namespace

void mp3enc_filterbank(mp3enc_settings& s, const int16_t* window0, const int16_t* window1)
{
    mp3enc_state& st = *s.state;
    const mp3enc_shared_tables& t = *st.tables;
    for (int ch = 0; ch < st.coded_channels; ++ch) {
        const int16_t* window = ch == 0 ? window0 : window1;
        int64_t (*history)[18] = st.subband_history[ch];
        for (int gr = 0; gr < st.granules; ++gr) {
            int64_t slots[18][32];
            for (int slot = 0; slot < 18; ++slot) {
                analyse_slot(t, window + 576 * gr + 32 * slot, slots[slot]);
                if (slot & 1)
                    for (int band = 1; band < 32; band += 2)
                        slots[slot][band] = -slots[slot][band];
            }
            int64_t* xr = st.granule[gr][ch].xr;
            for (int band = 0; band < 32; ++band) {
                int64_t current[18];
                for (int slot = 0; slot < 18; ++slot)
                    current[slot] = slots[slot][band];
                if (band >= st.lowpass_band) {
                    for (int i = 0; i < 18; ++i)
                        xr[18 * band + i] = 0;
                } else {
                    mdct(t, history[band], current, xr + 18 * band);
                }
                if (band > 0)
                    alias_reduce(xr, band);
                for (int slot = 0; slot < 18; ++slot)
                    history[band][slot] = current[slot];
            }
        }
    }
}

} // namespace audio
