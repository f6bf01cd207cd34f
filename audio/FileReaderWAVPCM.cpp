/*
 * Reads uncompressed sample frames straight from the data chunk. The file's own cursor is the only
 * record of the position, so get_position, seek and get_data work through it under the lock.
 * Positions are bytes, while get_data takes its count in frames.
 */
#include "audio/FileReaderWAVPCM.h"

#include "audio/PCMFrames.h"

#include "base/ScopedLock.h"

#include <algorithm>
#include <cstdint>

namespace audio {

FileReaderWAVPCM::FileReaderWAVPCM(const std::u16string& path)
    : FileReaderWAV(path)
{
    open = read_wav_header(file, info);
}

int FileReaderWAVPCM::get_seek_serial()
{
    liba::ScopedLock hold(lock);
    return seeks;
}

int FileReaderWAVPCM::time_to_position(double seconds)
{
    // Truncates to frames before scaling to bytes: at rate 44100 and block_align 4, 0.0001 seconds
    // is 4 frames and 16 bytes, not 17.
    return trunc_to_int(static_cast<double>(trunc_to_int(info.rate * seconds)) * info.block_align);
}

double FileReaderWAVPCM::position_to_time(int position)
{
    if (info.block_align == 0 || info.rate == 0)
        return 0;
    return static_cast<double>(position) / info.block_align / info.rate;
}

int FileReaderWAVPCM::get_length()
{
    liba::ScopedLock hold(lock);
    if (info.block_align == 0)
        return 0;
    return info.data_size - info.data_size % info.block_align;
}

int FileReaderWAVPCM::get_position()
{
    liba::ScopedLock hold(lock);
    return file.tell() - info.data_offset;
}

void FileReaderWAVPCM::seek(int position)
{
    liba::ScopedLock hold(lock);
    if (info.block_align == 0)
        return;
    ++seeks;
    // Drops a partial frame, so 10 becomes 8 with a block_align of 4; otherwise later reads would
    // begin inside a frame.
    position -= position % info.block_align;
    position = std::clamp(position, 0, get_length());
    file.seek(info.data_offset + position);
}

PCMData FileReaderWAVPCM::get_data(int count)
{
    liba::ScopedLock hold(lock);
    if (!open)
        return {};
    std::int64_t wanted = static_cast<std::int64_t>(std::max(count, 0)) * info.block_align;
    // The 64-bit product lets a huge count be cut to the bytes left without overflowing int first.
    int n = static_cast<int>(std::min<std::int64_t>(wanted, get_length() - get_position()));
    if (n <= 0)
        return {};
    liba::SharedBuffer buffer(n);
    if (file.read(buffer.writable_data(), n) != n)
        return {};
    PCMData block;
    block.data = buffer;
    block.channels = info.channels;
    block.bits = info.bits;
    block.rate = info.rate;
    return block;
}

bool FileReaderWAVPCM::push_time(double seconds)
{
    return push(time_to_position(seconds));
}

bool FileReaderWAVPCM::push(int bytes)
{
    if (!is_open() || info.block_align == 0)
        return false;
    return push_frames(*this, bytes / info.block_align, kFramesPerPush);
}

}
