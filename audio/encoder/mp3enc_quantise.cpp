// Quantisation with a global gain found by a step search on the coded size, mid/side coding,
// and the bit reservoir. Integer only.
#include "audio/encoder/mp3enc_steps.h"

#include <algorithm>
#include <bit>

namespace audio {
namespace {

constexpr int64_t one = int64_t(1) << 32;
constexpr int too_many_bits = 100000;

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

// The bound above which a power quantises beyond 8206 at this step.
int64_t power_bound(int64_t step)
{
    if (step > 0)
        return (int64_t(8206) << 46) / step;
    // A divisor of 2^14 or more leaves at most 1 of a power of 2^32: nothing can exceed it.
    int64_t divisor = -step;
    if (divisor > (INT64_MAX >> 18) / 8206)
        return INT64_MAX;
    return divisor * 8206 * (int64_t(1) << 18);
}

void reset_granule(mp3enc_granule_info& info)
{
    info.part2_3_length = 0;
    info.big_values_lines = 0;
    info.count1_end = 0;
    info.global_gain = 210;
    info.scalefac_compress = 0;
    info.table_select[0] = info.table_select[1] = info.table_select[2] = 0;
    info.region0_count = info.region1_count = 0;
    info.preflag = 0;
    info.scalefac_scale = 0;
    info.count1table_select = 0;
    info.slen[0] = info.slen[1] = info.slen[2] = info.slen[3] = 0;
    for (int& sf : info.scalefac)
        sf = 0;
}

int gain_search(mp3enc_state& st, int ch, mp3enc_granule_info& info, int target)
{
    enum Direction { none, up, down };
    const int start = st.previous_gain[ch];
    int gain = start;
    int step = st.search_step;
    bool overshot = false;
    Direction direction = none;
    int bits = 0;
    for (;;) {
        info.global_gain = gain;
        bits = mp3enc_count_bits(st, info, gain);
        if (step == 1)
            break;
        if (overshot)
            step /= 2;
        if (bits > target) {
            if (direction == down && !overshot) {
                overshot = true;
                step /= 2;
            }
            direction = up;
            gain += step;
            if (gain > 255)
                break;
        } else if (bits < target) {
            if (direction == up && !overshot) {
                overshot = true;
                step /= 2;
            }
            direction = down;
            gain -= step;
            if (gain < 0)
                break;
        } else {
            break;
        }
    }
    st.search_step = (start - gain) / 4 != 0 ? 4 : 2;
    st.previous_gain[ch] = info.global_gain;
    // At 255 every magnitude quantises to 0, so this ends.
    while (bits > target) {
        ++info.global_gain;
        bits = mp3enc_count_bits(st, info, info.global_gain);
    }
    return bits;
}

} // namespace

// 256 v^(3/4) = 256 x^(3/4) 2^(3e/4) for v = x 2^e, 1 <= x < 2: the mantissa's power from a
// table with linear steps between its entries, the exponent's as 2^(3 (e / 4)) times a
// constant for e mod 4, and one rounding shift at the end.
int64_t mp3enc_power34(const mp3enc_shared_tables& t, int64_t v)
{
    if (v >= one)
        return one;
    if (v <= 0)
        return 0;
    const int e = int(std::bit_width(uint64_t(v))) - 1;
    // The fraction of x in 32 bits: the table's index above, the step's position below.
    const uint64_t fraction = (uint64_t(v) << (32 - e)) - (uint64_t(1) << 32);
    const int index = int(fraction >> 24);
    const int64_t within = int64_t(fraction & 0xFFFFFF);
    const int64_t low = t.power34_mantissa[index];
    const int64_t mantissa = low + (((t.power34_mantissa[index + 1] - low) * within) >> 24);
    // Q30 times Q29, below 2^62; 256 2^(3 (e / 4)) / 2^59 leaves this shift.
    const int shift = 51 - 3 * (e / 4);
    const int64_t product = mantissa * t.power34_exponent[e % 4];
    return (product + (int64_t(1) << (shift - 1))) >> shift;
}

void mp3enc_quantise(const mp3enc_shared_tables& t, mp3enc_granule_info& info, int gain)
{
    const int64_t step = t.quant_step[gain];
    if (step > 0) {
        const int64_t threshold = int64_t(41841255288039) / step;
        for (int i = 0; i < 576; ++i) {
            int64_t p = info.mag_power[i];
            if (p < threshold) {
                info.ix[i] = 0;
                continue;
            }
            int32_t high = int32_t((uint64_t(p) * uint64_t(step)) >> 32);
            info.ix[i] = (high + 6642) >> 14;
        }
    } else {
        const int64_t divisor = -step;
        const int64_t threshold = divisor * 155871;
        for (int i = 0; i < 576; ++i) {
            int64_t p = info.mag_power[i];
            if (p < threshold) {
                info.ix[i] = 0;
                continue;
            }
            int64_t q = p / divisor;
            info.ix[i] = int(((q >> 4) + 6642) >> 14);
        }
    }
}

int mp3enc_count_bits(mp3enc_state& st, mp3enc_granule_info& info, int gain)
{
    const mp3enc_shared_tables& t = *st.tables;
    if (info.mag_power_max > power_bound(t.quant_step[gain]))
        return too_many_bits;
    mp3enc_quantise(t, info, gain);
    return mp3enc_count_granule(st, info.ix, info);
}

// 0.9 of the mean, truncated: what a granule may use while the reservoir fills.
int mp3enc_reduced_share(int mean_bits) { return mean_bits - (mean_bits + 9) / 10; }

void mp3enc_iteration_loop(mp3enc_settings& s, int bits_per_frame)
{
    mp3enc_state& st = *s.state;
    const mp3enc_shared_tables& t = *st.tables;
    const int channels = st.coded_channels;

    if (s.reservoir_off || bits_per_frame > 11520)
        st.reservoir_max = 0;
    else
        st.reservoir_max = std::min(11520 - bits_per_frame, s.version == 1 ? 4088 : 2040);

    const int mean = (bits_per_frame - 8 * st.header_bytes) / st.granules;
    for (int gr = 0; gr < st.granules; ++gr) {
        const int nine_tenths = st.reservoir_max * 9 / 10;
        int share = mean;
        int above = 0;
        if (st.reservoir_size > nine_tenths) {
            above = st.reservoir_size - nine_tenths;
            share += above;
        } else if (!s.reservoir_off) {
            share = mp3enc_reduced_share(mean);
        }
        int extra = std::max(0, std::min(st.reservoir_size, st.reservoir_max * 6 / 10) - above);
        int max_bits = std::min(4095, share + extra);
        int target[2];
        for (int ch = 0; ch < channels; ++ch)
            target[ch] = std::min(4095, share / channels);

        if (st.mode_extension == 2) {
            int64_t* left = st.granule[gr][0].xr;
            int64_t* right = st.granule[gr][1].xr;
            for (int i = 0; i < 576; ++i) {
                int64_t l = left[i];
                int64_t r = right[i];
                left[i] = ((l + r) * 11585) >> 14;
                right[i] = ((l - r) * 11585) >> 14;
            }
            int sum = target[0] + target[1];
            if (sum > max_bits) {
                target[0] = max_bits * target[0] / sum;
                target[1] = max_bits * target[1] / sum;
            }
        }

        for (int ch = 0; ch < channels; ++ch) {
            mp3enc_granule_info& info = st.granule[gr][ch];
            reset_granule(info);
            int64_t total = 0;
            int64_t highest = 0;
            for (int i = 0; i < 576; ++i) {
                int64_t v = magnitude(info.xr[i]);
                total += v;
                info.mag_power[i] = mp3enc_power34(t, v);
                highest = std::max(highest, info.mag_power[i]);
            }
            info.mag_power_max = highest;
            if (total == 0) {
                for (int& q : info.ix)
                    q = 0;
            } else {
                info.part2_3_length = gain_search(st, ch, info, target[ch]);
            }
            // Every scale factor is zero, so granule 1 of MPEG-1 shares all four bands.
            for (int& bit : st.scfsi[ch])
                bit = 0;
            if (s.version == 1 && gr == 1)
                for (int& bit : st.scfsi[ch])
                    bit = 1;
            st.reservoir_size += mean / channels - info.part2_3_length;
        }
    }

    if (channels == 2 && (mean & 1))
        st.reservoir_size += 1;
    st.drain_bits = std::max(st.reservoir_size - st.reservoir_max, st.reservoir_size % 8);
    st.reservoir_size -= st.drain_bits;
}

} // namespace audio
