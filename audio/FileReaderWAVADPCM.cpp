/*
 * Wraps the compressed bytes from read_blocks in a block that carries the header's format fields.
 */
#include "audio/FileReaderWAVADPCM.h"

#include "base/ScopedLock.h"

namespace audio {

FileReaderWAVADPCM::FileReaderWAVADPCM(const std::u16string& path)
    : FileReaderWAVBlockProvider(path, kBlocksPerPush)
{
}

ADPCMData FileReaderWAVADPCM::get_data(int count)
{
    // Held across read and stamping, so no seek comes between the bytes and their seek_serial.
    liba::ScopedLock hold(lock);
    ADPCMData block;
    block.data = read_blocks(count);
    if (block.data.size() == 0)
        return {};
    block.channels = info.channels;
    block.bits = info.bits;
    block.rate = info.rate;
    block.block_align = info.block_align;
    block.seek_serial = seeks;
    return block;
}

}
