#pragma once
// Everything an encoder keeps between calls. Integer fields only are touched by the per-frame
// path; the floating-point fields belong to set-up and the resampler.
#include <cstdint>

namespace audio {

constexpr int mp3enc_window_length = 3 * 1152 + 576 - 48;
constexpr int mp3enc_initial_buffered = 576 - 48;
constexpr int mp3enc_initial_pending = 576 + 1152;
constexpr int mp3enc_bit_buffer_size = 2500;
constexpr int mp3enc_header_ring_size = 256;
constexpr int mp3enc_resampler_max_bpc = 320;
constexpr int mp3enc_resampler_max_taps = 33;
constexpr int mp3enc_power34_steps = 256;

// Integer tables shared by every encoder, made once per process by the set-up code.
struct mp3enc_shared_tables {
    int32_t window_q14[512] {};      // the analysis window C
    int32_t polyphase_q14[16][32] {}; // cos ((2k + 1) m pi / 64) for k < 16, m < 32
    int32_t mdct_window_q14[36] {};  // sin (pi / 36 (n + 0.5))
    int32_t mdct_q14[18][18] {};     // the 36-point transform folded to 18 inputs
    int64_t quant_step[330] {};      // > 0 a multiplier, < 0 its magnitude a divisor (Q14)
    int64_t power34_mantissa[mp3enc_power34_steps + 1] {}; // x^(3/4) for x = 1 .. 2 (Q30)
    int64_t power34_exponent[4] {};                         // 2^(3r/4) (Q29)
};

// Side information and spectrum of one granule of one channel.
struct mp3enc_granule_info {
    int part2_3_length { 0 };
    int big_values_lines { 0 }; // even; the side information's big_values is half of it
    int count1_end { 0 };
    int global_gain { 210 };
    int scalefac_compress { 0 };
    int table_select[3] {};
    int region0_count { 0 };
    int region1_count { 0 };
    int preflag { 0 };
    int scalefac_scale { 0 };
    int count1table_select { 0 };
    int slen[4] {};
    int scalefac[22] {};
    int64_t xr[576] {};        // spectral values, 2^32 = 1.0; their signs are written
    int ix[576] {};            // quantised magnitudes 0 .. 8206
    int64_t mag_power[576] {}; // |xr|^(3/4), 2^32 = 1.0
    int64_t mag_power_max { 0 };
};

struct mp3enc_header_slot {
    int timing { 0 };    // stream bit position at which this frame's header goes
    int bit_count { 0 };
    uint8_t bytes[40] {};
};

struct mp3enc_resampler_channel {
    int16_t history[mp3enc_resampler_max_taps] {};
    float time_offset { 0 };
};

struct mp3enc_state {
    // Frame loop and configuration.
    bool frame_started { false };
    int padding_bit { 0 };
    int granules { 0 };
    int input_channels { 0 };
    int coded_channels { 0 };
    int16_t window_buffer[2][mp3enc_window_length] {};
    int buffered { mp3enc_initial_buffered };
    int pending { mp3enc_initial_pending };
    int16_t input_copy[2][mp3enc_max_frame_samples] {};
    float rate_ratio { 1.0f };
    bool resampling { false };
    int bitrate_index { 0 };
    int sampling_frequency { 0 };
    int mode_extension { 0 };
    int lowpass_band { 32 };
    int pad_step { 0 };
    int pad_credit { 0 };
    int header_bytes { 0 };
    int sfb_long[23] {};
    int sfb_short[14] {};
    int64_t input_samples { 0 };  // real samples per channel given by the caller
    int64_t frames_encoded { 0 };

    // Resampler.
    bool resampler_ready { false };
    int resampler_taps { 0 };
    int resampler_bpc { 0 };
    mp3enc_resampler_channel resampler[2] {};
    float resampler_phases[2 * mp3enc_resampler_max_bpc + 1][mp3enc_resampler_max_taps] {};

    // Filterbank: the previous granule's subband samples, per channel, subband and time slot.
    int64_t subband_history[2][32][18] {};

    // Quantisation and bit reservoir.
    const mp3enc_shared_tables* tables { nullptr };
    mp3enc_granule_info granule[2][2] {}; // [granule][channel]
    int scfsi[2][4] {};
    int previous_gain[2] { 180, 180 };
    int search_step { 4 };
    int reservoir_size { 0 };
    int reservoir_max { 0 };
    int drain_bits { 0 };

    // Region table, indexed by half the count of big-values lines.
    uint8_t region0_table[289] {};
    uint8_t region1_table[289] {};

    // Bit writer.
    uint8_t bit_buffer[mp3enc_bit_buffer_size] {};
    int byte_pos { -1 };
    int bits_free { 0 };
    int total_bits { 0 };
    mp3enc_header_slot header_ring[mp3enc_header_ring_size] {};
    int next_header { 0 };
    int next_emit { 0 };
    int ancillary_bit { 0 };
    int main_data_begin { 0 };
    int64_t data_bits { 0 }; // main-data and ancillary bits written, headers not counted
};

} // namespace audio
