// The reader of GSM 06.10 WAV files: hands on whole compressed blocks.
#pragma once

#include "audio/GSMData.h"
#include "audio/FileReaderWAVBlocks.h"
#include "audio/Provider.h"
#include "audio/WAVInfoGSM.h"

namespace audio {

class FileReaderWAVGSM : public Provider<GSMData>, public FileReaderWAVBlocks {
public:
    explicit FileReaderWAVGSM(const std::u16string& path);
    ~FileReaderWAVGSM() override = default;

    // Up to count blocks.
    GSMData get_data(int count) override;
    int get_seek_serial() override;
    WAVInfo& get_wav_info() override { return info; }

    static constexpr int kBlocksPerPush = 10;

private:
    int fact_samples() override { return info.fact_samples; }
    int samples_per_block() override { return info.samples_per_block; }
    bool push_blocks(int count, int& pushed) override;

    WAVInfoGSM info;
};

}
