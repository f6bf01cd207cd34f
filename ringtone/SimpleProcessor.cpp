#include "ringtone/SimpleProcessor.h"

#include "platform/core/bytes.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

bool is_fraction_greater(int a, int b, int c, int d)
{
    if (b == d) {
        if (b > 0)
            return a > c;
        if (b < 0)
            return a < c;
        return false;
    }
    if (b == 0) {
        if (a != 0)
            return a > 0;
        // The left side counts as 0.
        return c != 0 && ((c < 0) != (d < 0));
    }
    if (d == 0) {
        if (c != 0)
            return false;
        // The right side counts as 0.
        return a != 0 && ((a < 0) == (b < 0));
    }
    const int64_t left = int64_t(a) * d;
    const int64_t right = int64_t(c) * b;
    if (int64_t(b) * d > 0)
        return left > right;
    return left < right;
}

void SimpleProcessor::set_gain_from_peak()
{
    gain_numerator = 0;
    gain_denominator = 0;
    if (!is_fraction_greater(3, 4, peak_numerator, peak_denominator))
        return;
    int64_t numerator = 3 * int64_t(peak_denominator);
    int64_t denominator = 4 * int64_t(peak_numerator);
    constexpr int64_t limit = std::numeric_limits<int>::max();
    // Only a block of very many channels gets here: the same ratio in smaller terms.
    if (std::max(std::abs(numerator), std::abs(denominator)) > limit) {
        const int64_t common = std::gcd(numerator, denominator);
        numerator /= common;
        denominator /= common;
        while (std::max(std::abs(numerator), std::abs(denominator)) > limit) {
            numerator /= 2;
            denominator /= 2;
        }
    }
    gain_numerator = int(numerator);
    gain_denominator = int(denominator);
}

audio::PCMData SimpleProcessor::process(const audio::PCMData& block)
{
    ++blocks_seen;
    const int channels = block.channels;
    const int frames = block.get_samples();
    if (channels < 1 || block.data.size() == 0 || frames < 1 || (block.bits != 8 && block.bits != 16))
        return block;

    audio::PCMData out;
    out.channels = 1;
    out.bits = 16;
    out.rate = block.rate;
    out.data = liba::SharedBuffer(frames * 2);
    const uint8_t* in = block.data.data();
    uint8_t* to = out.data.writable_data();
    const int bytes_per_sample = block.bits / 8;

    for (int frame = 0; frame < frames; ++frame) {
        int32_t sum = 0;
        for (int channel = 0; channel < channels; ++channel) {
            const uint8_t* sample = in + (size_t(frame) * channels + channel) * bytes_per_sample;
            if (bytes_per_sample == 1)
                sum += (int32_t(sample[0]) - 128) * 256;
            else
                sum += int16_t(platform::load_le16(sample));
        }
        const int32_t full = sum < 0 ? -32768 : 32767;
        const int32_t scale = channels * full;
        if (is_fraction_greater(sum, scale, peak_numerator, peak_denominator)) {
            peak_numerator = sum;
            peak_denominator = scale;
        }
        int64_t mixed = sum;
        if (gain_denominator != 0)
            mixed = mixed * gain_numerator / gain_denominator;
        const int64_t value = std::clamp<int64_t>(mixed / channels, -32768, 32767);
        const uint16_t bits = uint16_t(int16_t(value));
        platform::store_le16(to + size_t(frame) * 2, bits);
    }
    return out;
}
