// The push-driven stage that turns PCM blocks of any size into MP3 bytes: it cuts them into
// whole encoder frames, runs the encoder on each and pushes the bytes of every encoder call on
// as one MP3Data block (a block of 0 bytes while the encoder still holds them back).
#pragma once

#include "audio/Consumer.h"
#include "audio/Encoder.h"
#include "audio/MP3Data.h"
#include "audio/PCMData.h"
#include "audio/Provider.h"
#include "audio/encoder/mp3enc_settings.h"

#include <cstdint>
#include <memory>

namespace audio {

class EncoderMP3 : public Consumer<PCMData>, public Provider<MP3Data>, public Encoder {
public:
    // bitrate in bit/s; the conversion passes 32000 or 64000.
    explicit EncoderMP3(int bitrate);
    // Releases the encoder and pushes nothing. Does not unlink.
    ~EncoderMP3() override;

    // Blocks without bytes, rate, width or channels, or with more than two channels, are
    // dropped. Widths other than 8 and 16 bits are refused, and the stream counts as failed.
    // A block of another channel count or rate ends the stream so far (as flush does) and
    // starts a new one.
    void on_data(const PCMData& block) override;
    // The stage cannot be pulled: always an empty block.
    MP3Data get_data(int count) override;
    int get_bitrate() override;

    // Ends the stream, once, after the last block: every sample still held, the frame being
    // collected included (padded with silence), is encoded and pushed, so that all of the
    // input comes out of a decoder. Returns the bytes pushed by the call; 0 when no usable
    // block came; -1 when the stream failed (the encoder failed, or blocks were refused).
    int flush();

private:
    int end_stream();
    // Adds whole sample frames to the frame being collected, encoding each frame it completes;
    // false when the encoder failed.
    bool collect(const uint8_t* bytes, int frames, int bits);
    int encode(int samples);
    void take(const uint8_t* bytes, int frames, int bits);
    void push_bytes(const uint8_t* bytes, int count);

    int bitrate { 0 };
    std::unique_ptr<mp3enc_settings> encoder;
    int channels { 0 };
    int rate { 0 };
    // The frame being collected, widened to 16-bit samples whatever the input's width.
    int16_t frame_buffer[2 * mp3enc_max_frame_samples] {};
    int filled { 0 }; // sample frames in frame_buffer
    // The first bytes of a sample frame that the last block cut in two, and their width.
    uint8_t carry[4] {};
    int carried { 0 };
    int carried_bits { 0 };
    int16_t left[mp3enc_max_frame_samples] {};
    int16_t right[mp3enc_max_frame_samples] {};
    uint8_t output[2500] {};
    bool failed { false };
};

}
