// The reader and decoder of Musepack files (libmpcdec's demuxer); it is its
// chain's PCM producer. Positions are sample frames.
#pragma once

#include "audio/FileReader.h"
#include "audio/PCMData.h"
#include "audio/Provider.h"
#include "base/CriticalSection.h"
#include "base/File.h"

#include <memory>
#include <string>

namespace audio {

class DecoderMPC : public Provider<PCMData>, public FileReader {
public:
    explicit DecoderMPC(const std::u16string& path);
    ~DecoderMPC() override;

    // At most count frames of what the last library frame gave.
    PCMData get_data(int count) override;

    bool is_open() override;
    bool is_end() override;
    int get_channels() override;
    int get_bits_per_sample() override { return 16; }
    int get_sample_rate() override;
    int get_bitrate() override;
    int time_to_position(double seconds) override;
    double position_to_time(int position) override;
    int get_length() override;
    // Frames decoded so far, those not yet handed on included.
    int get_position() override;
    // Samples decoded before the seek are dropped.
    void seek(int position) override;
    bool push_time(double seconds) override;
    bool push(int frames) override;

private:
    struct Library;
    int count_decodable_samples();

    os::File file;
    std::unique_ptr<Library> library;
    int channels { 0 };
    int rate { 0 };
    int bitrate { 0 };
    int position { 0 };
    int length { 0 };
    liba::CriticalSection lock;
    PCMData pending;
};

// A decoded sample (1.0 is full scale) as a 16-bit value, rounded and clamped.
int mpc_sample_to_s16(float value);

}
