// The reader and decoder of Ogg Vorbis files (Tremor, integer decoding); it is
// its chain's PCM producer. Positions are sample frames.
#pragma once

#include "audio/FileReaderFrames.h"
#include "base/File.h"

#include <memory>
#include <string>

namespace audio {

class DecoderVorbis : public FileReaderFrames {
public:
    explicit DecoderVorbis(const std::u16string& path);
    ~DecoderVorbis() override;

    // What one library read gives, at most min (count, 8192) frames.
    PCMData get_data(int count) override;

    bool is_open() override;
    bool is_end() override;
    int get_length() override;
    int get_position() override;
    void seek(int position) override;

    static constexpr int kMaxFrames = 8192;

private:
    struct Stream;

    os::File file;
    std::unique_ptr<Stream> stream;
    bool open { false };
};

}
