#include "audio/EncoderMP3.h"

#include "base/ScopedLock.h"
#include "platform/core/bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace audio {
namespace {

// The most one flush can return: the frames that the lookahead, the filterbank and the
// resampler still hold (seven at the most), at 1441 bytes, and the bit reservoir's 511.
constexpr int flush_capacity = 8 * 1441 + 512;

int16_t sample_at(const uint8_t* bytes, int bits, int index)
{
    if (bits == 8)
        return int16_t((int(bytes[index]) - 128) * 256);
    return int16_t(platform::load_le16(bytes + 2 * index));
}

} // namespace

EncoderMP3::EncoderMP3(int bitrate)
    : bitrate(bitrate)
{
}

EncoderMP3::~EncoderMP3() = default;

MP3Data EncoderMP3::get_data(int) { return MP3Data {}; }

int EncoderMP3::get_bitrate() { return bitrate; }

void EncoderMP3::on_data(const PCMData& block)
{
    liba::ScopedLock hold(lock);
    if (block.data.size() == 0 || block.rate <= 0 || block.bits <= 0 || block.channels <= 0 || block.channels > 2)
        return;
    if (block.bits != 8 && block.bits != 16) {
        // Not a width the stage takes: what the file would hold is not the input.
        failed = true;
        return;
    }
    if (failed)
        return;
    if (block.channels != channels || block.rate != rate) {
        if (encoder && end_stream() < 0)
            return;
        channels = block.channels;
        rate = block.rate;
    }
    if (!encoder) {
        filled = 0;
        carried = 0;
        encoder = mp3enc_create(rate, channels, bitrate / 1000);
        if (!encoder)
            return;
    }
    const int bytes_per_frame = channels * block.bits / 8;
    const uint8_t* bytes = block.data.data();
    int size = block.data.size();
    // A sample frame cut by the end of the last block is completed by this one's first bytes.
    if (carried > 0 && carried_bits != block.bits)
        carried = 0;
    if (carried > 0) {
        const int n = std::min(bytes_per_frame - carried, size);
        std::memcpy(carry + carried, bytes, size_t(n));
        carried += n;
        bytes += n;
        size -= n;
        if (carried < bytes_per_frame)
            return;
        carried = 0;
        if (!collect(carry, 1, block.bits))
            return;
    }
    const int frames = size / bytes_per_frame;
    if (!collect(bytes, frames, block.bits))
        return;
    carried = size - frames * bytes_per_frame;
    carried_bits = block.bits;
    std::memcpy(carry, bytes + frames * bytes_per_frame, size_t(carried));
}

bool EncoderMP3::collect(const uint8_t* bytes, int frames, int bits)
{
    const int frame = mp3enc_get_framesize(*encoder);
    const int bytes_per_frame = channels * bits / 8;
    // A frame is encoded once a block brings more than the frame lacks, so a block that just
    // completes one leaves it waiting for the next block or the flush.
    while (frames > frame - filled) {
        int missing = frame - filled;
        take(bytes, missing, bits);
        bytes += missing * bytes_per_frame;
        frames -= missing;
        filled = 0;
        if (encode(frame) < 0)
            return false;
    }
    take(bytes, frames, bits);
    return true;
}

void EncoderMP3::take(const uint8_t* bytes, int frames, int bits)
{
    int16_t* to = frame_buffer + filled * channels;
    for (int i = 0; i < frames * channels; ++i)
        to[i] = sample_at(bytes, bits, i);
    filled += frames;
}

int EncoderMP3::encode(int samples)
{
    for (int i = 0; i < samples; ++i) {
        left[i] = frame_buffer[i * channels];
        right[i] = channels == 2 ? frame_buffer[i * 2 + 1] : 0;
    }
    // Raised to a higher coded rate, a whole frame of input can make two frames in one call,
    // more than the output area holds: such input goes in halves of a frame's worth.
    int piece = samples;
    if (encoder->output_rate > encoder->input_rate)
        piece = std::max(1, int(int64_t(encoder->frame_samples) * encoder->input_rate / encoder->output_rate / 2));
    int pushed = 0;
    for (int done = 0; done < samples; done += piece) {
        int count = std::min(piece, samples - done);
        int bytes = mp3enc_encode_buffer(*encoder, left + done, right + done, count, output, int(sizeof output));
        if (bytes < 0) {
            // The encoder is not to be used after a failure.
            failed = true;
            encoder.reset();
            return -1;
        }
        push_bytes(output, bytes);
        pushed += bytes;
    }
    return pushed;
}

void EncoderMP3::push_bytes(const uint8_t* bytes, int count)
{
    MP3Data block;
    block.data = liba::SharedBuffer(count, bytes);
    block.length = count;
    push(block);
}

int EncoderMP3::end_stream()
{
    int pushed = 0;
    if (filled > 0) {
        int held = filled;
        filled = 0;
        pushed = encode(held);
        if (pushed < 0)
            return -1;
    }
    std::vector<uint8_t> last(flush_capacity);
    int bytes = mp3enc_encode_flush(*encoder, last.data(), int(last.size()));
    encoder.reset();
    if (bytes < 0) {
        failed = true;
        return -1;
    }
    if (bytes > 0)
        push_bytes(last.data(), bytes);
    return pushed + bytes;
}

int EncoderMP3::flush()
{
    liba::ScopedLock hold(lock);
    int pushed = encoder ? end_stream() : 0;
    return failed ? -1 : pushed;
}

}
