/*
 * Decodes through one libgsm state that carries over from block to block, so blocks go in stream
 * order and reset() comes before a jump.
 */
#include "audio/GSMFrameDecoder.h"

#include <gsm.h>

#include <algorithm>

namespace audio {

namespace {

gsm_state* make_state()
{
    gsm state = gsm_create();
    if (state) {
        int on = 1;
        gsm_option(state, GSM_OPT_WAV49, &on);
    }
    return state;
}

}

GSMFrameDecoder::GSMFrameDecoder()
    : m_state(make_state())
{
}

GSMFrameDecoder::~GSMFrameDecoder()
{
    if (m_state)
        gsm_destroy(m_state);
}

void GSMFrameDecoder::decode_block(const std::uint8_t* block, std::int16_t* out)
{
    if (!m_state) {
        std::fill(out, out + kBlockSamples, std::int16_t { 0 });
        return;
    }
    // The library reads but does not change its input; its interface is older than const.
    auto* bytes = const_cast<gsm_byte*>(block);
    // In WAV49 mode the state alternates between the two frame sizes and keeps the last four bits
    // of byte 33 for the second call, so the calls stay paired and in this order.
    gsm_decode(m_state, bytes, out);
    gsm_decode(m_state, bytes + 33, out + 160);
}

void GSMFrameDecoder::reset()
{
    if (m_state)
        gsm_destroy(m_state);
    m_state = make_state();
}

}
