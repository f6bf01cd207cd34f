/*
 * Hands out the bytes of read_blocks as GSMData stamped with the seek count, both taken under one
 * lock.
 */
#include "audio/FileReaderWAVGSM.h"

#include "base/ScopedLock.h"

namespace audio {

FileReaderWAVGSM::FileReaderWAVGSM(const std::u16string& path)
    : FileReaderWAVBlockProvider(path, kBlocksPerPush)
{
}

GSMData FileReaderWAVGSM::get_data(int count)
{
    liba::ScopedLock hold(lock);
    GSMData block;
    block.data = read_blocks(count);
    if (block.data.size() == 0)
        return {};
    block.seek_serial = seeks;
    return block;
}

}
