/*
 * Counts position and length in whole compressed blocks and turns them into byte offsets for file
 * seeks. A push splits its request into batches for the subclass's push_blocks, whose data comes
 * from the file through read_blocks. The block counter and the file's read position have to move
 * together, so seek and read_blocks change both under the lock.
 */
#include "audio/FileReaderWAVBlocks.h"

#include "base/ScopedLock.h"

#include <algorithm>
#include <cstdint>

namespace audio {

FileReaderWAVBlocks::FileReaderWAVBlocks(const std::u16string& path, int blocks_per_push)
    : FileReaderWAV(path)
    , m_blocks_per_push(blocks_per_push)
{
}

int FileReaderWAVBlocks::time_to_position(double seconds)
{
    int per_block = samples_per_block();
    if (per_block == 0)
        return 0;
    return trunc_to_int(get_wav_info().rate * seconds / per_block);
}

double FileReaderWAVBlocks::position_to_time(int position)
{
    int rate = get_wav_info().rate;
    if (rate == 0)
        return 0;
    return static_cast<double>(position) * samples_per_block() / rate;
}

int FileReaderWAVBlocks::get_length()
{
    liba::ScopedLock hold(lock);
    int per_block = samples_per_block();
    const WAVInfo& info = get_wav_info();
    if (per_block == 0 || info.block_align == 0)
        return 0;
    // Rounds up so that a partial last block counts: 1000 samples at 320 a block give 1319 / 320 =
    // 4.
    std::int64_t by_fact = (static_cast<std::int64_t>(fact_samples()) + per_block - 1) / per_block;
    return static_cast<int>(std::min<std::int64_t>(by_fact, info.data_size / info.block_align));
}

int FileReaderWAVBlocks::get_position()
{
    liba::ScopedLock hold(lock);
    return block;
}

int FileReaderWAVBlocks::get_samples_per_block()
{
    liba::ScopedLock hold(lock);
    return samples_per_block();
}

void FileReaderWAVBlocks::seek(int to)
{
    liba::ScopedLock hold(lock);
    ++seeks;
    to = std::clamp(to, 0, get_length());
    if (to == block)
        return;
    block = to;
    const WAVInfo& info = get_wav_info();
    file.seek(info.data_offset + block * info.block_align);
}

liba::SharedBuffer FileReaderWAVBlocks::read_blocks(int count)
{
    liba::ScopedLock hold(lock);
    const WAVInfo& info = get_wav_info();
    int n = std::min(count, get_length() - block);
    // With a block_align of 0 get_length is 0, so this return also keeps a zero divisor from the
    // division below.
    if (!open || n <= 0)
        return {};
    liba::SharedBuffer buffer(n * info.block_align);
    int got = std::max(file.read(buffer.writable_data(), buffer.size()), 0);
    int whole = got / info.block_align;
    block += whole;
    // A block cut short is not delivered; going back to its start keeps the file in step with the
    // counter.
    if (got != whole * info.block_align)
        file.seek(info.data_offset + block * info.block_align);
    return liba::SharedBuffer(buffer, 0, whole * info.block_align);
}

bool FileReaderWAVBlocks::push_time(double seconds)
{
    if (samples_per_block() == 0)
        return false;
    return push(time_to_position(seconds));
}

bool FileReaderWAVBlocks::push(int blocks)
{
    if (!is_open())
        return false;
    while (blocks > 0) {
        int pushed = 0;
        if (!push_blocks(std::min(blocks, m_blocks_per_push), pushed))
            return false;
        // Subtracts what was really pushed, since a short read can deliver fewer blocks than
        // asked.
        blocks -= pushed;
    }
    return true;
}

}
