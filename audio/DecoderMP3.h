// Decodes MPEG audio frames to 16-bit PCM with libmad.
#pragma once

#include "audio/BlockDecoderPCM.h"
#include "audio/MP3Data.h"
#include "audio/Mp3Glue.h"

namespace audio {

class DecoderMP3 : public BlockDecoderPCM<MP3Data> {
public:
    DecoderMP3();
    ~DecoderMP3() override;

    // One frame; an empty block when it does not decode (libmad's bit reservoir
    // is empty right after a seek, so a frame that leans on it is skipped).
    PCMData decode(const MP3Data& block) override;
    int units_to_request(int) override { return 1; }

private:
    void reset() override;

    Mp3DecoderState* state { nullptr };
    liba::SharedBuffer buffers[2];
    int next_new { 0 };
};

}
