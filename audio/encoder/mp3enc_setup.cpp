// Encoder creation, parameter derivation and the shared tables. Floating point is used here
// only; the per-frame path gets integer tables.
#include "audio/encoder/mp3enc_steps.h"
#include "audio/encoder/mp3enc_tables.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace audio {
namespace {

// The smallest coded rate at or above x; 48000 above 44100.
int map_rate(int x)
{
    constexpr int rates[8] = { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 };
    for (int rate : rates)
        if (rate >= x)
            return rate;
    return 48000;
}

int nearest_bitrate(int version, int kbps)
{
    int best = 0;
    // The strict comparison keeps the lower index on a tie.
    for (int i = 1; i < 15; ++i)
        if (std::abs(mp3enc_bitrates[version][i] - kbps) < std::abs(mp3enc_bitrates[version][best] - kbps))
            best = i;
    return mp3enc_bitrates[version][best];
}

int version_of(int rate) { return rate >= 32000 ? 1 : 0; }

// Truncates toward zero instead of rounding, so 0.99999 becomes 16383.
int32_t q14(double c) { return int32_t(c * 16384.0); }

mp3enc_shared_tables make_shared_tables()
{
    mp3enc_shared_tables t;
    // C is given in units of 2^-21; Q14 drops seven of those bits, truncating toward zero.
    for (int i = 0; i < 512; ++i)
        t.window_q14[i] = mp3enc_window_c21(i) / 128;
    for (int k = 0; k < 16; ++k)
        for (int m = 0; m < 32; ++m)
            t.polyphase_q14[k][m] = q14(std::cos((2 * k + 1) * m * M_PI / 64.0));
    for (int n = 0; n < 36; ++n)
        t.mdct_window_q14[n] = q14(std::sin(M_PI / 36.0 * (n + 0.5)));
    // Folded inputs 0..8 are the taps n = 0..8, inputs 9..17 the taps n = 18..26.
    for (int i = 0; i < 18; ++i)
        for (int m = 0; m < 18; ++m) {
            int n = m < 9 ? m : m + 9;
            t.mdct_q14[i][m] = q14(std::cos(M_PI / 72.0 * (2 * n + 19) * (2 * i + 1)));
        }
    // A gain step scales by 2^(3/16), since the quantiser works on powers of 3/4. Gain 194 gives
    // the multiplier 2^17, a factor of 8 in Q14; gain 226 gives the divisor 2^17. Switching to
    // divisors from 210 on keeps every magnitude at 2^14 or more, so coarse steps lose no
    // precision. mp3enc_quantise tells the two apart by the sign.
    for (int g = 0; g < 330; ++g) {
        if (g < 210)
            t.quant_step[g] = int64_t(std::pow(2.0, 14 + 0.1875 * (210 - g)));
        else
            t.quant_step[g] = -int64_t(std::pow(2.0, 14 + 0.1875 * (g - 210)));
    }
    // x^(3/4) on [1, 2] at the table's steps, and 2^(3r/4) for the exponent's remainder mod 4.
    for (int i = 0; i <= mp3enc_power34_steps; ++i)
        t.power34_mantissa[i] = int64_t(std::llround(std::ldexp(std::pow(1.0 + double(i) / mp3enc_power34_steps, 0.75), 30)));
    // Q29 here against Q30 for the mantissa keeps their product in mp3enc_power34 below 2^62.
    for (int r = 0; r < 4; ++r)
        t.power34_exponent[r] = int64_t(std::llround(std::ldexp(std::pow(2.0, 0.75 * r), 29)));
    return t;
}

} // namespace

// Defined here because the header only declares mp3enc_state, and unique_ptr needs the complete
// type to delete it.
mp3enc_settings::mp3enc_settings() = default;
mp3enc_settings::~mp3enc_settings() = default;

// Built once and never changed, so encoders on several threads can share it.
const mp3enc_shared_tables& mp3enc_get_shared_tables()
{
    // The language runs this initialiser once, even if two threads create their first encoders
    // together.
    static const mp3enc_shared_tables tables = make_shared_tables();
    return tables;
}

std::unique_ptr<mp3enc_settings> mp3enc_init()
{
    std::unique_ptr<mp3enc_settings> settings(new (std::nothrow) mp3enc_settings);
    if (!settings)
        return nullptr;
    settings->state.reset(new (std::nothrow) mp3enc_state);
    if (!settings->state)
        return nullptr;
    settings->state->tables = &mp3enc_get_shared_tables();
    return settings;
}

void mp3enc_set_in_samplerate(mp3enc_settings& settings, int rate) { settings.input_rate = rate; }

void mp3enc_set_num_channels(mp3enc_settings& settings, int channels)
{
    // Any other count leaves the field as it was, 0 in new settings, which mp3enc_init_params
    // rejects.
    if (channels == 1 || channels == 2)
        settings.channels = channels;
}

void mp3enc_set_bitrate(mp3enc_settings& settings, int kbps)
{
    // 0 lets mp3enc_init_params choose the bit rate.
    settings.kbps = kbps;
    settings.reservoir_off = kbps >= 320;
}

float mp3enc_lowpass_frequency(unsigned bitrate, int rate, float channel_figure)
{
    // Header and side information in bit/s: 8 bits times 13 or 21 bytes per 576 samples, or 21 or
    // 36 bytes per 1152. Stereo at 44100 Hz spends 11025 bit/s on them.
    unsigned sf = unsigned(rate);
    unsigned side = rate < 32000 ? sf * (channel_figure == 1.0f ? 13u : 21u) / 72u
                                 : sf * (channel_figure == 1.0f ? 21u : 36u) / 144u;
    if (bitrate <= side)
        return 0.0f; // no bits left for the signal: no lowpass
    float b = float(bitrate - side);
    if (channel_figure >= 2.0f)
        b = b / (1.75f + 0.25f * (channel_figure - 2.0f));
    b = b * 0.5f;
    float f = b / std::log10(b * 0.004425f);
    // Only a quarter of the excess over 18400 Hz counts: 20000 becomes 18800.
    if (f > 18400.0f)
        f = 18400.0f + (f - 18400.0f) * 0.25f;
    float half = 0.5f * float(rate);
    return f > half ? half : f;
}

// Derives everything else from the channels, input rate and bit rate, so the setters must run
// first. The output rate is settled before the values that depend on it: granules, ratio, lowpass,
// version and table rows. On false the settings are left half filled.
bool mp3enc_init_params(mp3enc_settings& s)
{
    mp3enc_state& st = *s.state;
    if (s.channels < 1 || s.channels > 2 || s.input_rate <= 0 || s.kbps < 0)
        return false;

    st.input_channels = s.channels;
    s.mode = s.channels == 2 ? 1 : 3;
    st.coded_channels = s.mode == 3 ? 1 : 2;
    st.mode_extension = 0;

    // As map_rate rounds up, the 3 % allowance lets an input slightly above a coded rate use that
    // rate: 45000 gives 43650 and so 44100, not 48000.
    s.output_rate = map_rate(int(0.97 * s.input_rate));
    if (s.kbps == 0 && s.compression_ratio == 0.0f) {
        s.compression_ratio = 11.025f;
        int kbps = int(s.output_rate * st.coded_channels * 16 / (1000.0 * s.compression_ratio));
        // Mono at 44100 Hz comes to about 64 kbit/s.
        s.kbps = nearest_bitrate(version_of(s.output_rate), kbps);
    } else {
        double ratio = s.output_rate * st.coded_channels * 16 / (s.kbps * 1000.0);
        // Beyond 13:1 the coded rate drops to the one at or above a 10:1 ratio. Stereo at 44100 Hz
        // and 64 kbit/s is 22.05:1, so 20000 is asked for and 22050 chosen.
        if (ratio > 13.0)
            s.output_rate = map_rate(int(s.kbps * 10000.0 / (st.coded_channels * 16)));
    }

    st.granules = s.output_rate <= 24000 ? 1 : 2;
    s.frame_samples = 576 * st.granules;
    st.rate_ratio = float(s.input_rate) / float(s.output_rate);
    // The tolerance passes tiny differences through unconverted, such as 44101 Hz coded as 44100.
    st.resampling = double(st.rate_ratio) < 0.9999 || double(st.rate_ratio) > 1.0001;
    // Recomputed because the output rate or the bit rate may have changed above.
    s.compression_ratio = float(s.output_rate * st.coded_channels * 16 / (s.kbps * 1000.0));

    float channel_figure = s.mode == 1 ? 2.0f : 1.0f;
    float bitrate = float(s.output_rate * st.coded_channels * 16) / s.compression_ratio;
    s.lowpass_hz = int(mp3enc_lowpass_frequency(unsigned(bitrate), s.output_rate, channel_figure));
    // 32 stands when no subband reaches the edge or there is no lowpass. For stereo at 44100 Hz
    // and 128 kbit/s the edge is about 15400 Hz, 0.70 of half the rate, and band 22 is the first
    // with b / 31 at or above it.
    st.lowpass_band = 32;
    if (s.lowpass_hz > 0) {
        float edge = 2.0f * float(s.lowpass_hz) / float(s.output_rate);
        for (int b = 0; b < 32; ++b)
            if (float(b) / 31.0f >= edge) {
                st.lowpass_band = b;
                break;
            }
    }

    int rate_index = mp3enc_rate_index(s.output_rate);
    if (rate_index < 0)
        return false;
    s.version = version_of(s.output_rate);
    st.sampling_frequency = s.output_rate == 44100 || s.output_rate == 22050 || s.output_rate == 11025 ? 0
                          : s.output_rate == 48000 || s.output_rate == 24000 || s.output_rate == 12000 ? 1
                                                                                                      : 2;
    // Only an exact match is accepted, and index 0, the free format, is refused: 100 kbit/s fails,
    // as does 320 when the output rate is below 32000.
    st.bitrate_index = -1;
    for (int i = 0; i < 15; ++i)
        if (mp3enc_bitrates[s.version][i] == s.kbps)
            st.bitrate_index = i;
    if (st.bitrate_index <= 0)
        return false;

    mp3enc_init_bitstream(st);
    for (int i = 0; i < 23; ++i)
        st.sfb_long[i] = mp3enc_sfb_long_table[rate_index][i];
    for (int i = 0; i < 14; ++i)
        st.sfb_short[i] = mp3enc_sfb_short_table[rate_index][i];
    // Four header bytes plus the side information. mp3enc_iteration_loop subtracts them from the
    // frame before sharing its bits among the granules, so a wrong size here would skew every bit
    // budget.
    if (s.version == 1)
        st.header_bytes = st.coded_channels == 1 ? 4 + 17 : 4 + 32;
    else
        st.header_bytes = st.coded_channels == 1 ? 4 + 9 : 4 + 17;
    return true;
}

std::unique_ptr<mp3enc_settings> mp3enc_create(int input_rate, int channels, int kbps)
{
    std::unique_ptr<mp3enc_settings> settings = mp3enc_init();
    if (!settings)
        return nullptr;
    mp3enc_set_in_samplerate(*settings, input_rate);
    mp3enc_set_num_channels(*settings, channels);
    mp3enc_set_bitrate(*settings, kbps);
    // On failure the unique_ptr frees the settings and their state, so no half-configured encoder
    // gets out.
    if (!mp3enc_init_params(*settings))
        return nullptr;
    return settings;
}

} // namespace audio
