/*
 * Accepts only PCM whose block align matches: 2 channels of 16 bits need 4.
 */
#include "audio/WAVInfoPCM.h"

namespace audio {

bool WAVInfoPCM::read_format_extra(os::File&)
{
    if (format_tag != 1)
        return false;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    return block_align == channels * bits / 8;
}

}
