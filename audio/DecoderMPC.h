// The reader and decoder of Musepack files (libmpcdec's demuxer); it is its
// chain's PCM producer. Positions are sample frames.
#pragma once

#include "audio/FileReaderFrames.h"
#include "base/File.h"

#include <memory>
#include <string>

namespace audio {

class DecoderMPC : public FileReaderFrames {
public:
    explicit DecoderMPC(const std::u16string& path);
    ~DecoderMPC() override;

    // At most count frames of what the last library frame gave.
    PCMData get_data(int count) override;

    bool is_open() override;
    bool is_end() override;
    int get_length() override;
    // Frames decoded so far, those not yet handed on included.
    int get_position() override;
    // Samples decoded before the seek are dropped.
    void seek(int position) override;

private:
    struct Library;
    // Decodes the next frame into pending; false at the end of the stream.
    bool decode_frame();
    int count_decodable_samples();

    os::File file;
    std::unique_ptr<Library> library;
    int position { 0 };
    int length { 0 };
    PCMData pending;
};

// A decoded sample (1.0 is full scale) as a 16-bit value, rounded and clamped.
int mpc_sample_to_s16(float value);

}
