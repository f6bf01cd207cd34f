#pragma once
// The MPEG audio Layer III encoder: constant bit rate, fixed point in the per-frame path.
// One encoder encodes one stream: create it, feed it whole frames of 16-bit samples, flush it.
#include <cstdint>
#include <memory>

namespace audio {

struct mp3enc_state;

// Samples per channel of the longest frame, the most one call takes.
constexpr int mp3enc_max_frame_samples = 1152;

struct mp3enc_settings {
    mp3enc_settings();
    ~mp3enc_settings();
    mp3enc_settings(const mp3enc_settings&) = delete;
    mp3enc_settings& operator=(const mp3enc_settings&) = delete;

    int channels { 0 };
    int input_rate { 0 };
    int output_rate { 0 };
    int mode { 3 };              // the header's mode: 1 joint stereo, 3 single channel
    int kbps { 0 };
    float compression_ratio { 0 };
    bool reservoir_off { false }; // 320 kbit/s and above: no bit reservoir
    int lowpass_hz { 0 };
    int version { 0 };           // the header's ID bit: 1 MPEG-1, 0 MPEG-2 and MPEG 2.5
    int frame_samples { 0 };     // samples per channel in one frame: 1152 or 576
    std::unique_ptr<mp3enc_state> state;
};

// An encoder for the given input, or null when memory runs out, the rate cannot be coded or
// the bit rate is not one of the output version's.
std::unique_ptr<mp3enc_settings> mp3enc_create(int input_rate, int channels, int kbps);

int mp3enc_get_framesize(const mp3enc_settings& settings);

// Encodes count (at most mp3enc_max_frame_samples) samples per channel; right is read only with two channels.
// Returns the bytes written to out (zero, one or several frames), or -1 when they do not fit
// into out_size (0: unchecked) or count is out of range. After -1 the encoder is not to be
// used further.
int mp3enc_encode_buffer(mp3enc_settings& settings, const int16_t* left, const int16_t* right,
                         int count, uint8_t* out, int out_size);

// Ends the stream: every sample given so far becomes decodable and the last frame is completed.
// Same results as mp3enc_encode_buffer.
int mp3enc_encode_flush(mp3enc_settings& settings, uint8_t* out, int out_size);

} // namespace audio
