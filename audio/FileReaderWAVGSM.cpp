#include "audio/FileReaderWAVGSM.h"

#include "base/ScopedLock.h"

namespace audio {

FileReaderWAVGSM::FileReaderWAVGSM(const std::u16string& path)
    : FileReaderWAVBlocks(path, kBlocksPerPush)
{
    open = read_wav_header(file, info);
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

int FileReaderWAVGSM::get_seek_serial()
{
    liba::ScopedLock hold(lock);
    return seeks;
}

bool FileReaderWAVGSM::push_blocks(int count, int& pushed)
{
    GSMData block = get_data(count);
    if (block.data.size() == 0)
        return false;
    Provider<GSMData>::push(block);
    pushed = block.data.size() / info.block_align;
    return true;
}

}
