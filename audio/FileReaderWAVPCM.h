// The reader of PCM WAV files; it is its chain's PCM producer. Positions are
// bytes of the data chunk.
#pragma once

#include "audio/FileReaderWAV.h"
#include "audio/PCMData.h"
#include "audio/Provider.h"
#include "audio/WAVInfoPCM.h"

namespace audio {

class FileReaderWAVPCM : public Provider<PCMData>, public FileReaderWAV {
public:
    explicit FileReaderWAVPCM(const std::u16string& path);
    ~FileReaderWAVPCM() override = default;

    PCMData get_data(int count) override;
    int get_seek_serial() override;

    int time_to_position(double seconds) override;
    double position_to_time(int position) override;
    // Whole sample frames of the data chunk, as far as the file holds them.
    int get_length() override;
    int get_position() override;
    void seek(int position) override;
    bool push_time(double seconds) override;
    bool push(int bytes) override;
    WAVInfo& get_wav_info() override { return info; }

    static constexpr int kFramesPerPush = 5000;

private:
    WAVInfoPCM info;
    int seeks { 0 };
};

}
