/*
 * Answers the format queries from the record that the derived reader supplies through
 * get_wav_info, with the open flag false until that reader has parsed the header.
 */
#include "audio/FileReaderWAV.h"

#include "base/ScopedLock.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace audio {

FileReaderWAV::FileReaderWAV(const std::u16string& path)
    : file(path, 0)
{
}

bool FileReaderWAV::is_open()
{
    liba::ScopedLock hold(lock);
    return open;
}

bool FileReaderWAV::is_end()
{
    liba::ScopedLock hold(lock);
    // The derived position and length methods take this lock again, so it must be re-entrant.
    return !open || get_position() >= get_length();
}

int FileReaderWAV::get_channels()
{
    liba::ScopedLock hold(lock);
    return get_wav_info().channels;
}

int FileReaderWAV::get_bits_per_sample()
{
    liba::ScopedLock hold(lock);
    return get_wav_info().bits;
}

int FileReaderWAV::get_sample_rate()
{
    liba::ScopedLock hold(lock);
    return get_wav_info().rate;
}

int FileReaderWAV::get_bitrate()
{
    liba::ScopedLock hold(lock);
    // Widened before multiplying, as eight times a large byte rate can exceed int.
    return static_cast<int>(std::min<std::int64_t>(std::int64_t { get_wav_info().avg_bytes_per_sec } * 8, INT_MAX));
}

}
