// The frame loop: input buffering, the steps of one frame, and the end of the stream.
// Integer only (compiled without floating-point registers).
#include "audio/encoder/mp3enc_steps.h"

#include <algorithm>
#include <cstring>

namespace audio {
namespace {

// Samples that must be buffered before a frame is encoded (lookahead of the frame loop).
int needed_samples(const mp3enc_state& st)
{
    return std::max(576 * st.granules + 752, 576 * st.granules + 862);
}

void prime_filterbank(mp3enc_settings& s)
{
    mp3enc_state& st = *s.state;
    static_assert(576 * 2 + 852 <= 2014);
    int16_t priming[2][2014] {};
    for (int ch = 0; ch < st.coded_channels; ++ch)
        std::memcpy(&priming[ch][576 * st.granules], st.window_buffer[ch], 852 * sizeof(int16_t));
    mp3enc_filterbank(s, priming[0], priming[1]);
}

// Moves count samples per channel from input_copy into the window buffers, resampled when
// the rates differ, and encodes a frame whenever the lookahead is full.
int encode_samples(mp3enc_settings& s, int count, uint8_t* out, int out_size)
{
    mp3enc_state& st = *s.state;
    const int frame = s.frame_samples;
    const int needed = needed_samples(st);
    int written = 0;
    int taken = 0;
    while (taken < count) {
        int remaining = count - taken;
        int n_in = 0;
        int n_out = 0;
        if (st.resampling) {
            int room = std::min(frame, mp3enc_window_length - st.buffered);
            for (int ch = 0; ch < st.coded_channels; ++ch)
                n_out = mp3enc_resample(s, ch, st.input_copy[ch] + taken, remaining,
                                        st.window_buffer[ch] + st.buffered, room, n_in);
        } else {
            n_in = n_out = std::min(frame, remaining);
            for (int ch = 0; ch < st.coded_channels; ++ch)
                std::memcpy(st.window_buffer[ch] + st.buffered, st.input_copy[ch] + taken,
                            size_t(n_out) * sizeof(int16_t));
        }
        taken += n_in;
        st.buffered += n_out;
        st.pending += n_out;
        if (st.buffered >= needed) {
            int bytes = mp3enc_encode_frame(s, out ? out + written : nullptr,
                                            out_size ? out_size - written : 0);
            if (bytes < 0)
                return -1;
            written += bytes;
            st.buffered -= frame;
            st.pending -= frame;
            ++st.frames_encoded;
            for (int ch = 0; ch < st.coded_channels; ++ch)
                std::memmove(st.window_buffer[ch], st.window_buffer[ch] + frame,
                             size_t(st.buffered) * sizeof(int16_t));
        }
    }
    return written;
}

int encode_buffer(mp3enc_settings& s, const int16_t* left, const int16_t* right, int count,
                  uint8_t* out, int out_size)
{
    mp3enc_state& st = *s.state;
    int written = mp3enc_copy_buffer(st, out, out_size);
    if (written < 0)
        return -1;
    for (int ch = 0; ch < st.input_channels; ++ch) {
        const int16_t* in = ch == 0 ? left : right;
        if (in)
            std::memcpy(st.input_copy[ch], in, size_t(count) * sizeof(int16_t));
        else
            std::memset(st.input_copy[ch], 0, size_t(count) * sizeof(int16_t));
    }
    int bytes = encode_samples(s, count, out + written, out_size ? out_size - written : 0);
    if (bytes < 0)
        return -1;
    return written + bytes;
}

} // namespace

int mp3enc_get_framesize(const mp3enc_settings& settings) { return settings.frame_samples; }

int mp3enc_frame_bytes(const mp3enc_settings& s, int padding_bit)
{
    return (s.version + 1) * 72000 * s.kbps / s.output_rate + padding_bit;
}

int mp3enc_encode_buffer(mp3enc_settings& s, const int16_t* left, const int16_t* right, int count,
                         uint8_t* out, int out_size)
{
    if (count == 0)
        return 0;
    if (!s.state || count < 0 || count > mp3enc_max_frame_samples || !left || !out || out_size < 0)
        return -1;
    int bytes = encode_buffer(s, left, right, count, out, out_size);
    if (bytes >= 0)
        s.state->input_samples += count;
    return bytes;
}

int mp3enc_encode_frame(mp3enc_settings& s, uint8_t* out, int out_size)
{
    mp3enc_state& st = *s.state;
    if (!st.frame_started) {
        st.frame_started = true;
        st.pad_step = st.pad_credit = ((s.version + 1) * 72000 * s.kbps) % s.output_rate;
        prime_filterbank(s);
        mp3enc_build_region_table(st);
    }

    st.pad_credit -= st.pad_step;
    if (st.pad_credit < 0) {
        st.pad_credit += s.output_rate;
        st.padding_bit = 1;
    } else {
        st.padding_bit = 0;
    }

    mp3enc_filterbank(s, st.window_buffer[0], st.window_buffer[1]);
    st.mode_extension = s.mode == 1 ? 2 : 0;
    int bits_per_frame = 8 * mp3enc_frame_bytes(s, st.padding_bit);
    mp3enc_iteration_loop(s, bits_per_frame);
    mp3enc_format_bitstream(s, bits_per_frame);
    return mp3enc_copy_buffer(st, out, out_size);
}

int mp3enc_encode_flush(mp3enc_settings& s, uint8_t* out, int out_size)
{
    if (!s.state || !out || out_size < 0)
        return -1;
    mp3enc_state& st = *s.state;
    // Frames go on until the frame loop's delay has passed every real sample: the samples
    // made from the caller's input (at the coded rate) must leave the lookahead, the
    // filterbank and the overlap of the last granule, whatever the resampler adds.
    int64_t real = mp3enc_resampled_length(s, st.input_samples);
    int64_t frames_needed = (mp3enc_initial_pending + real + s.frame_samples - 1) / s.frame_samples;

    int written = mp3enc_copy_buffer(st, out, out_size);
    if (written < 0)
        return -1;
    std::memset(st.input_copy, 0, sizeof(st.input_copy));
    while (st.frames_encoded < frames_needed) {
        int bytes = encode_samples(s, s.frame_samples, out + written, out_size ? out_size - written : 0);
        if (bytes < 0)
            return -1;
        written += bytes;
    }
    mp3enc_finish_stream(s);
    int bytes = mp3enc_copy_buffer(st, out + written, out_size ? out_size - written : 0);
    if (bytes < 0)
        return -1;
    written += bytes;
    // The second copy of the stream's end finds nothing; the stream is complete.
    st.pending = 0;
    return written;
}

} // namespace audio
