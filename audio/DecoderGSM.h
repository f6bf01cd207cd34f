// Decodes GSM 06.10 blocks (65 bytes, two frames) to 16-bit 8000 Hz mono PCM.
#pragma once

#include "audio/BlockDecoderPCM.h"
#include "audio/GSMData.h"
#include "audio/GSMFrameDecoder.h"

namespace audio {

class DecoderGSM : public BlockDecoderPCM<GSMData> {
public:
    PCMData decode(const GSMData& block) override;
    int units_to_request(int count) override { return (count + 159) / 160; }

private:
    void reset() override { frames.reset(); }

    GSMFrameDecoder frames;
};

}
