// The reader of MS ADPCM WAV files: hands on whole compressed blocks.
#pragma once

#include "audio/ADPCMData.h"
#include "audio/FileReaderWAVBlocks.h"
#include "audio/Provider.h"
#include "audio/WAVInfoADPCM.h"

namespace audio {

class FileReaderWAVADPCM : public Provider<ADPCMData>, public FileReaderWAVBlocks {
public:
    explicit FileReaderWAVADPCM(const std::u16string& path);
    ~FileReaderWAVADPCM() override = default;

    // Up to count blocks.
    ADPCMData get_data(int count) override;
    int get_seek_serial() override;
    WAVInfo& get_wav_info() override { return info; }

    static constexpr int kBlocksPerPush = 5;

private:
    int fact_samples() override { return info.fact_samples; }
    int samples_per_block() override { return info.samples_per_block; }
    bool push_blocks(int count, int& pushed) override;

    WAVInfoADPCM info;
};

}
