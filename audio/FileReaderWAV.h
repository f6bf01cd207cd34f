// What the three WAV readers share: the file, the open flag, the lock and the
// format answers of the fmt chunk.
#pragma once

#include "audio/FileReader.h"
#include "audio/WAVInfo.h"
#include "base/CriticalSection.h"
#include "base/File.h"

#include <string>

namespace audio {

class FileReaderWAV : public FileReader {
public:
    ~FileReaderWAV() override = default;

    bool is_open() override;
    bool is_end() override;
    int get_channels() override;
    int get_bits_per_sample() override;
    int get_sample_rate() override;
    int get_bitrate() override;
    virtual WAVInfo& get_wav_info() = 0;

protected:
    // Opens the file for reading; the variant reads the header once its info record exists.
    explicit FileReaderWAV(const std::u16string& path);

    os::File file;
    bool open { false };
    liba::CriticalSection lock;
};

}
