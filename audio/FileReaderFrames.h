// What the readers that decode themselves share (Ogg Vorbis, Musepack): they
// are their chain's PCM producer, count positions in sample frames and deliver
// 16-bit samples.
#pragma once

#include "audio/FileReader.h"
#include "audio/PCMData.h"
#include "audio/Provider.h"
#include "base/CriticalSection.h"

namespace audio {

class FileReaderFrames : public Provider<PCMData>, public FileReader {
public:
    ~FileReaderFrames() override = default;

    int get_channels() override { return channels; }
    int get_bits_per_sample() override { return 16; }
    int get_sample_rate() override { return rate; }
    int get_bitrate() override { return bitrate; }
    int time_to_position(double seconds) override;
    double position_to_time(int position) override;
    bool push_time(double seconds) override;
    bool push(int frames) override;

protected:
    FileReaderFrames() = default;

    // Set once the file is open; fixed from then on.
    int channels { 0 };
    int rate { 0 };
    int bitrate { 0 };
    liba::CriticalSection lock;
};

}
