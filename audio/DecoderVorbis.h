// The reader and decoder of Ogg Vorbis files (Tremor, integer decoding); it is
// its chain's PCM producer. Positions are sample frames.
#pragma once

#include "audio/FileReader.h"
#include "audio/PCMData.h"
#include "audio/Provider.h"
#include "base/CriticalSection.h"
#include "base/File.h"

#include <memory>
#include <string>

namespace audio {

class DecoderVorbis : public Provider<PCMData>, public FileReader {
public:
    explicit DecoderVorbis(const std::u16string& path);
    ~DecoderVorbis() override;

    // What one library read gives, at most min (count, 8192) frames.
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
    int get_position() override;
    void seek(int position) override;
    bool push_time(double seconds) override;
    bool push(int frames) override;

    static constexpr int kMaxFrames = 8192;

private:
    struct Stream;

    os::File file;
    std::unique_ptr<Stream> stream;
    bool open { false };
    int channels { 0 };
    int rate { 0 };
    int bitrate { 0 };
    liba::CriticalSection lock;
};

}
