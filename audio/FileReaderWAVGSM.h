// The reader of GSM 06.10 WAV files: hands on whole compressed blocks.
#pragma once

#include "audio/GSMData.h"
#include "audio/FileReaderWAVBlocks.h"
#include "audio/WAVInfoGSM.h"

namespace audio {

class FileReaderWAVGSM : public FileReaderWAVBlockProvider<GSMData, WAVInfoGSM> {
public:
    explicit FileReaderWAVGSM(const std::u16string& path);
    ~FileReaderWAVGSM() override = default;

    // Up to count blocks.
    GSMData get_data(int count) override;

    static constexpr int kBlocksPerPush = 10;
};

}
