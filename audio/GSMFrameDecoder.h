// libgsm in its WAV49 packing: one 65-byte block of a GSM 06.10 WAV file holds
// two frames (33 and 32 bytes) of 160 samples each.
#pragma once

#include <cstdint>

struct gsm_state;

namespace audio {

class GSMFrameDecoder {
public:
    static constexpr int kBlockBytes = 65;
    static constexpr int kBlockSamples = 320;

    GSMFrameDecoder();
    ~GSMFrameDecoder();
    GSMFrameDecoder(const GSMFrameDecoder&) = delete;
    GSMFrameDecoder& operator=(const GSMFrameDecoder&) = delete;

    bool is_valid() const { return m_state != nullptr; }
    // 320 samples from 65 bytes; silence when the state could not be made.
    void decode_block(const std::uint8_t* block, std::int16_t* out);
    // A fresh state, as for a stream that starts at the next block.
    void reset();

private:
    gsm_state* m_state { nullptr };
};

}
