#pragma once
// The steps of the encoder, shared between its files. mp3enc_setup.cpp and mp3enc_resample.cpp
// may use floating point; every other step is integer only.
#include "audio/encoder/mp3enc_settings.h"
#include "audio/encoder/mp3enc_state.h"

namespace audio {

// Set-up.
std::unique_ptr<mp3enc_settings> mp3enc_init();
void mp3enc_set_in_samplerate(mp3enc_settings& settings, int rate);
void mp3enc_set_num_channels(mp3enc_settings& settings, int channels);
void mp3enc_set_bitrate(mp3enc_settings& settings, int kbps);
bool mp3enc_init_params(mp3enc_settings& settings);
float mp3enc_lowpass_frequency(unsigned bitrate, int rate, float channel_figure);
const mp3enc_shared_tables& mp3enc_get_shared_tables();

// Resampler (floating point): output samples made, input samples taken in consumed.
int mp3enc_resample(mp3enc_settings& settings, int channel, const int16_t* in, int count,
                    int16_t* out, int max_out, int& consumed);
// Output samples that carry something of the first input_samples input samples.
int64_t mp3enc_resampled_length(const mp3enc_settings& settings, int64_t input_samples);

// Frame loop.
int mp3enc_frame_bytes(const mp3enc_settings& settings, int padding_bit);
int mp3enc_encode_frame(mp3enc_settings& settings, uint8_t* out, int out_size);

// Analysis filterbank and MDCT.
void mp3enc_filterbank(mp3enc_settings& settings, const int16_t* window0, const int16_t* window1);

// Quantisation, rate control and bit reservoir.
int64_t mp3enc_power34(const mp3enc_shared_tables& tables, int64_t v);
void mp3enc_quantise(const mp3enc_shared_tables& tables, mp3enc_granule_info& info, int gain);
int mp3enc_count_bits(mp3enc_state& state, mp3enc_granule_info& info, int gain);
void mp3enc_iteration_loop(mp3enc_settings& settings, int bits_per_frame);
int mp3enc_reduced_share(int mean_bits);

// Huffman table choice and bit counting.
int mp3enc_count_granule(const mp3enc_state& state, const int* ix, mp3enc_granule_info& info);
int mp3enc_choose_table(const int* ix, int begin, int end, int& bits);
void mp3enc_build_region_table(mp3enc_state& state);

// Frame bit stream.
void mp3enc_init_bitstream(mp3enc_state& state);
void mp3enc_put_bits(mp3enc_state& state, uint32_t value, int count);
void mp3enc_fill_ancillary(mp3enc_state& state, int bits);
void mp3enc_compose_header(mp3enc_settings& settings, int bits_per_frame);
int mp3enc_write_granule(mp3enc_state& state, const mp3enc_granule_info& info);
void mp3enc_format_bitstream(mp3enc_settings& settings, int bits_per_frame);
int mp3enc_copy_buffer(mp3enc_state& state, uint8_t* out, int out_size);
void mp3enc_finish_stream(mp3enc_settings& settings);

} // namespace audio
