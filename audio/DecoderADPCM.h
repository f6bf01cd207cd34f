// Decodes MS ADPCM blocks to 16-bit PCM.
#pragma once

#include "audio/ADPCMData.h"
#include "audio/BlockDecoderPCM.h"

namespace audio {

class DecoderADPCM : public BlockDecoderPCM<ADPCMData> {
public:
    // Every whole block of the data; a block the decoder refuses is silence.
    PCMData decode(const ADPCMData& block) override;
    int units_to_request(int) override { return 1; }
};

}
