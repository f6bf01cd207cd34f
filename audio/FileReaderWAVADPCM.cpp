#include "audio/FileReaderWAVADPCM.h"

#include "base/ScopedLock.h"

namespace audio {

FileReaderWAVADPCM::FileReaderWAVADPCM(const std::u16string& path)
    : FileReaderWAVBlocks(path, kBlocksPerPush)
{
    open = read_wav_header(file, info);
}

ADPCMData FileReaderWAVADPCM::get_data(int count)
{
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

int FileReaderWAVADPCM::get_seek_serial()
{
    liba::ScopedLock hold(lock);
    return seeks;
}

bool FileReaderWAVADPCM::push_blocks(int count, int& pushed)
{
    ADPCMData block = get_data(count);
    if (block.data.size() == 0)
        return false;
    Provider<ADPCMData>::push(block);
    pushed = block.data.size() / info.block_align;
    return true;
}

}
