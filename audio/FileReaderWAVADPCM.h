// The reader of MS ADPCM WAV files: hands on whole compressed blocks.
#pragma once

#include "audio/ADPCMData.h"
#include "audio/FileReaderWAVBlocks.h"
#include "audio/WAVInfoADPCM.h"

namespace audio {

class FileReaderWAVADPCM : public FileReaderWAVBlockProvider<ADPCMData, WAVInfoADPCM> {
public:
    explicit FileReaderWAVADPCM(const std::u16string& path);
    ~FileReaderWAVADPCM() override = default;

    // Up to count blocks.
    ADPCMData get_data(int count) override;

    static constexpr int kBlocksPerPush = 5;
};

}
