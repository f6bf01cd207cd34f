// Sample-rate conversion of the input to the coded rate: a windowed-sinc filter of 32 or 33
// taps with a table of phases. Floating point, as the set-up.
#include "audio/encoder/mp3enc_steps.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace audio {
namespace {

// Converts 16-bit samples from the input rate to the coded rate, one channel per call, each output
// sample being a weighted sum of the input around its position. The first call builds a table of
// weight rows from rates that must be final by then; both channels share it. Every call then picks
// the row nearest to the output sample's fractional position. A channel's last input samples and
// time offset carry over, so calls join without a gap if the caller resumes at the first sample
// not consumed.
constexpr double pi = 3.14159265358979323846;

int filter_length(float ratio)
{
    double r = ratio;
    bool integer_ratio = std::fabs(r - std::floor(r + 0.5)) < 0.0001;
    // An even length centres the filter on an input sample, an odd one midway between two: 44100
    // to 22050 gives 32, 48000 to 44100 gives 31.
    return 31 + (integer_ratio ? 1 : 0);
}

float window(float x, float fcn, int length)
{
    double wcn = fcn * pi;
    x = x / float(length);
    x = std::clamp(x, 0.0f, 1.0f);
    float x2 = x - 0.5f;
    double b = 0.42 - 0.5 * std::cos(2 * pi * x) + 0.08 * std::cos(4 * pi * x);
    // The sinc's limit at its centre, where the quotient below would be 0 / 0.
    if (std::fabs(x2) < 1e-9f)
        return float(wcn / pi);
    return float(b * std::sin(length * x2 * wcn) / (pi * length * x2));
}

void prepare(mp3enc_settings& s)
{
    mp3enc_state& st = *s.state;
    int bpc = s.output_rate / std::gcd(s.output_rate, s.input_rate);
    // Output positions fall on multiples of 1 / bpc of an input sample, 1 / 147 for 48000 to
    // 44100. The cap keeps the 2 bpc + 1 rows within resampler_phases.
    bpc = std::min(bpc, mp3enc_resampler_max_bpc);
    float fcn = std::min(1.0f, 1.0f / st.rate_ratio);
    int length = filter_length(st.rate_ratio);
    st.resampler_bpc = bpc;
    st.resampler_taps = length + 1;
    for (auto& channel : st.resampler)
        channel = {};
    for (int j = 0; j <= 2 * bpc; ++j) {
        float offset = float(j - bpc) / (2.0f * float(bpc));
        float* taps = st.resampler_phases[j];
        float sum = 0;
        for (int i = 0; i <= length; ++i) {
            taps[i] = window(float(i) - offset, fcn, length);
            sum += taps[i];
        }
        // Weights that sum to 1 keep a constant input at the same level in every phase.
        for (int i = 0; i <= length; ++i)
            taps[i] *= 1.0f / sum;
    }
    st.resampler_ready = true;
}

} // namespace

int mp3enc_resample(mp3enc_settings& s, int channel, const int16_t* in, int count, int16_t* out,
                    int max_out, int& consumed)
{
    mp3enc_state& st = *s.state;
    if (!st.resampler_ready)
        prepare(s);
    mp3enc_resampler_channel& rs = st.resampler[channel];
    const int length = st.resampler_taps - 1;
    const int half = length / 2;
    const int bpc = st.resampler_bpc;
    const float ratio = st.rate_ratio;

    int k = 0;
    int j = 0;
    for (; k < max_out; ++k) {
        float t = float(k) * ratio - rs.time_offset;
        j = int(std::floor(t));
        if (length + j - half >= count)
            break;
        float o = t - (float(j) + 0.5f * float(length % 2));
        int phase = int(std::floor(o * float(bpc) * 2.0f + float(bpc) + 0.5f));
        phase = std::clamp(phase, 0, 2 * bpc);
        const float* taps = st.resampler_phases[phase];
        float x = 0;
        const int first = j - half;
        if (first >= 0) {
            // The whole filter lies in this call's input: four sums side by side.
            const int16_t* s = in + first;
            float sum[4] = {};
            int i = 0;
            for (; i + 3 <= length; i += 4)
                for (int k = 0; k < 4; ++k)
                    sum[k] += float(s[i + k]) * taps[i + k];
            for (; i <= length; ++i)
                sum[0] += float(s[i]) * taps[i];
            x = (sum[0] + sum[1]) + (sum[2] + sum[3]);
        } else {
            for (int i = 0; i <= length; ++i) {
                int n = i + first;
                // The history ends just before in[0], so n = -1 reads history[length].
                int sample = n < 0 ? rs.history[length + 1 + n] : in[n];
                x += float(sample) * taps[i];
            }
        }
        x = std::clamp(x, -32768.0f, 32767.0f);
        out[k] = int16_t(x);
    }

    // This is count if the input ran out. If out filled first, it stops at the last tap of the
    // last sample made, which must be passed in again.
    consumed = std::clamp(length + j - half, 0, count);
    // Re-bases time so that output sample k of this call is sample 0 of the next, measured from in
    // + consumed.
    rs.time_offset += float(consumed) - float(k) * ratio;
    const int keep = length + 1;
    if (consumed >= keep) {
        std::copy(in + consumed - keep, in + consumed, rs.history);
    } else {
        std::copy(rs.history + consumed, rs.history + keep, rs.history);
        std::copy(in, in + consumed, rs.history + keep - consumed);
    }
    return k;
}

int64_t mp3enc_resampled_length(const mp3enc_settings& s, int64_t input_samples)
{
    const mp3enc_state& st = *s.state;
    if (!st.resampling)
        return input_samples;
    // Without this, half a filter alone would count as output. At ratio 2, 1000 input samples give
    // (1000 + 16) / 2 = 508.
    if (input_samples == 0)
        return 0;
    // An output sample at input time t draws on the input up to half a filter before t.
    int half = filter_length(st.rate_ratio) / 2;
    return int64_t(std::ceil(double(input_samples + half) / double(st.rate_ratio)));
}

} // namespace audio
