/*
 * Decodes MS ADPCM blocks that each stand alone: the header gives every channel its predictor,
 * step size and two starting samples, and each 4-bit code then yields one sample. All checks come
 * before the first write to out. Nothing is kept between blocks, so they can be decoded in any
 * order.
 */
#include "audio/MSADPCM.h"

#include "platform/core/bytes.h"

#include <algorithm>
#include <climits>

namespace audio {

namespace {

// Weights of the last two samples in 1/256 units: { 512, -256 } predicts 2 x sample1 - sample2, a
// straight line through both.
constexpr int kCoefficients[7][2] = {
    { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 }, { 240, 0 }, { 460, -208 }, { 392, -232 },
};
constexpr int kAdaptation[16] = { 230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230 };
// Keeps delta x adaptation inside an int on hostile input.
constexpr int kMaxDelta = INT_MAX / 768;

struct Channel {
    int coefficient1 { 0 };
    int coefficient2 { 0 };
    int delta { 0 };
    int sample1 { 0 };
    int sample2 { 0 };

    // Adds the signed code times delta to the prediction, then updates the history and the step
    // for the next code. The clamped value goes into the history, so later predictions start from
    // what was output.
    std::int16_t expand(int nibble)
    {
        int signed_nibble = nibble >= 8 ? nibble - 16 : nibble;
        int prediction = (sample1 * coefficient1 + sample2 * coefficient2) / 256;
        prediction += delta * signed_nibble;
        prediction = std::clamp(prediction, -32768, 32767);
        sample2 = sample1;
        sample1 = prediction;
        // Indexed by the raw nibble, not the signed one. Small codes shrink the step and large
        // ones grow it: with delta 100, nibble 7 gives 614 x 100 >> 8 = 239. The floor of 16 keeps
        // the step from dying away to zero.
        delta = (kAdaptation[nibble] * delta) >> 8;
        delta = std::clamp(delta, 16, kMaxDelta);
        return static_cast<std::int16_t>(prediction);
    }
};

}

int ms_adpcm_samples_per_block(int block_align, int channels)
{
    if (channels < 1 || channels > 2 || block_align < 7 * channels)
        return 0;
    // A mono block of 256 bytes has 249 code bytes, so 498 coded samples plus the two in the
    // header make 500.
    return ((block_align - 7 * channels) * 8) / (channels * 4) + 2;
}

bool decode_ms_adpcm_block(const std::uint8_t* block, size_t block_align, std::int16_t* out, int channels,
                           int samples_per_block)
{
    if (channels < 1 || channels > 2 || samples_per_block < 2)
        return false;
    const size_t header = 7 * static_cast<size_t>(channels);
    // Mono rounds up to whole bytes: 5 samples leave 3 coded ones, which take 2 bytes. The last
    // factor makes it 0 when the header holds both samples.
    const size_t code_bytes = channels == 1 ? static_cast<size_t>((samples_per_block - 3) / 2 + 1) * (samples_per_block >= 3)
                                            : static_cast<size_t>(samples_per_block - 2);
    if (block_align < header + code_bytes)
        return false;

    Channel ch[2];
    for (int c = 0; c < channels; ++c) {
        int predictor = block[c];
        if (predictor > 6)
            return false;
        ch[c].coefficient1 = kCoefficients[predictor][0];
        ch[c].coefficient2 = kCoefficients[predictor][1];
        // Header fields are grouped by kind, not by channel: in stereo the predictors are at 0 and
        // 1, the deltas at 2 and 4, sample1 at 6 and 8, sample2 at 10 and 12.
        ch[c].delta = static_cast<std::int16_t>(platform::load_le16(block + channels + 2 * c));
        ch[c].sample1 = static_cast<std::int16_t>(platform::load_le16(block + 3 * channels + 2 * c));
        ch[c].sample2 = static_cast<std::int16_t>(platform::load_le16(block + 5 * channels + 2 * c));
    }
    for (int c = 0; c < channels; ++c) {
        // sample2 is the older of the two, so it is output first.
        out[c] = static_cast<std::int16_t>(ch[c].sample2);
        out[channels + c] = static_cast<std::int16_t>(ch[c].sample1);
    }
    const std::uint8_t* codes = block + header;
    std::int16_t* to = out + 2 * channels;
    if (channels == 1) {
        // Two samples a byte; a final odd sample of an odd-sized block is not coded.
        int left = samples_per_block - 2;
        for (size_t i = 0; i < code_bytes && left > 0; ++i) {
            *to++ = ch[0].expand(codes[i] >> 4);
            if (--left > 0) {
                *to++ = ch[0].expand(codes[i] & 0x0F);
                --left;
            }
        }
    } else {
        for (size_t i = 0; i < code_bytes; ++i) {
            *to++ = ch[0].expand(codes[i] >> 4);
            *to++ = ch[1].expand(codes[i] & 0x0F);
        }
    }
    return true;
}

}
