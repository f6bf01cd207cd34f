/*
 * Decodes one MPEG audio frame per call, reusing two output buffers where it can. The library
 * state lives as long as the object and carries over from frame to frame, so frames must come in
 * stream order, with reset after a jump.
 */
#include "audio/DecoderMP3.h"

#include "audio/MPEGFrameHeader.h"

namespace audio {

namespace {

bool playable_rate(int rate)
{
    switch (rate) {
    case 8000:
    case 11025:
    case 12000:
    case 16000:
    case 22050:
    case 24000:
    case 32000:
    case 44100:
    case 48000:
        return true;
    default:
        return false;
    }
}

}

DecoderMP3::DecoderMP3()
    : state(mp3_decoder_create())
{
}

DecoderMP3::~DecoderMP3() { mp3_decoder_destroy(state); }

void DecoderMP3::reset()
{
    if (state)
        mp3_decoder_reset(state);
}

PCMData DecoderMP3::decode(const MP3Data& block)
{
    MPEGFrameHeader header;
    // The header sizes the output: 1152 samples in stereo need 4608 bytes. An empty result makes
    // get_data pull the next frame.
    if (!state || block.data.size() < 4 || !parse_mpeg_header(block.data.data(), header) || !playable_rate(header.rate))
        return {};
    // Samples go into whichever of two buffers no later stage holds any more (the
    // decoder's own pending samples may still hold the other one), else a new one.
    const int size = header.samples_per_frame * header.channels * 2;
    liba::SharedBuffer* buffer = nullptr;
    for (liba::SharedBuffer& candidate : buffers) {
        if (candidate.use_count() == 1 && candidate.size() == size)
            buffer = &candidate;
    }
    if (!buffer) {
        // With neither buffer free at the right size, the two slots are replaced in turn.
        buffer = &buffers[next_new];
        next_new = (next_new + 1) % 2;
        *buffer = liba::SharedBuffer(size);
    }
    int consumed = 0, written = 0;
    if (mp3_decoder_decode(state, block.data.data(), block.data.size(), buffer->writable_data(), buffer->size(),
                           &consumed, &written, 16, false)
        != 0)
        return {};
    return PCMData { liba::SharedBuffer(*buffer, 0, written), header.channels, 16, header.rate };
}

}
