// The reader and decoder of Musepack files (libmpcdec's demuxer); it is its
// chain's PCM producer. Positions are sample frames.
#pragma once

#include "audio/FileReaderFrames.h"
#include "base/File.h"

#include <memory>
#include <string>

struct mpc_frame_info_t;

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
    // Frames decoded so far, those not yet handed on included; after a seek, the place
    // until the samples from there are decoded.
    int get_position() override;
    // Takes no time of the caller's: the next get_data goes there, through the stream's seek
    // table when it is sound, otherwise decoding its way. Samples decoded before are dropped.
    void seek(int position) override;

private:
    struct Library;
    // The following use the library: with decode_lock held, and lock not.
    // A new demuxer at the stream's start; false (and the reader not open) when none is made.
    bool restart();
    void go_to(int target);
    // The next frame that has samples; false at the end of the stream.
    bool next_frame(mpc_frame_info_t& frame);
    // Decodes the next frame into block; false at the end of the stream.
    bool decode_frame(PCMData& block);
    int count_decodable_samples();

    os::File file;
    std::unique_ptr<Library> library;
    bool seek_table_sound { false };
    // Taken by get_data for the library; the operations of the other threads take only lock.
    liba::CriticalSection decode_lock;
    int decoded { 0 };  // frames the library has decoded
    int skip_to { -1 }; // the place that the library decodes its way to
    // Under lock.
    int request { -1 }; // the place of a seek that get_data has not taken up yet
    int position { 0 };
    int length { 0 };
    PCMData pending;
};

// A decoded sample (1.0 is full scale) as a 16-bit value, rounded and clamped.
int mpc_sample_to_s16(float value);

}
