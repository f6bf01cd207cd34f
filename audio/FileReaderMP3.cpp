#include "audio/FileReaderMP3.h"

#include "base/ScopedLock.h"

#include <algorithm>
#include <cstring>

namespace audio {

namespace {

// Below this many valid bytes after the read position the window is topped up,
// so that any frame lies wholly in it.
constexpr int kRefillBelow = 3000;
constexpr int kMadGuard = 8;

}

FileReaderMP3::FileReaderMP3(const std::u16string& path)
    : file(path, 0)
{
    if (!file.good())
        return;
    file_size = std::max(file.size(), 0);
    // A file without bytes holds no audio: refused like any other that is no MP3.
    open = file_size > 0 && probe();
}

// Looks for a first frame whose successor agrees with it, anywhere in the file.
bool FileReaderMP3::probe()
{
    for (;;) {
        MPEGFrameHeader candidate;
        if (!find(candidate)) {
            if (file_read_to_end())
                return false;
            refill();
            continue;
        }
        const int candidate_offset = position();
        refill();
        const int at = candidate_offset - (file_pos - fill);
        const int next = at + candidate.frame_length;
        MPEGFrameHeader second;
        if (next + 4 <= fill && parse_mpeg_header(&window[next], second) && second.same_stream(candidate)) {
            first = candidate;
            first_offset = candidate_offset;
            index = at;
            return true;
        }
        // The search goes on from the byte after the candidate.
        index = at + 1;
    }
}

bool FileReaderMP3::find(MPEGFrameHeader& header)
{
    while (index <= fill - 4) {
        if (parse_mpeg_header(&window[index], header))
            return true;
        ++index;
    }
    // The last bytes may start a header that the next read completes.
    index = std::max(index, std::max(fill - 3, 0));
    return false;
}

void FileReaderMP3::refill()
{
    if (index <= fill - kRefillBelow)
        return;
    int remaining = std::max(fill - index, 0);
    std::memmove(window.data(), window.data() + index, static_cast<size_t>(remaining));
    int got = file_read_to_end() ? 0 : std::max(file.read(window.data() + remaining, kWindowSize - remaining), 0);
    file_pos += got;
    // A file shorter than its size said ends here.
    if (got == 0 && !file_read_to_end() && remaining < kWindowSize)
        file_size = file_pos;
    index = 0;
    fill = remaining + got;
}

MP3Data FileReaderMP3::get_data(int)
{
    liba::ScopedLock hold(lock);
    if (!open || is_end())
        return {};
    for (;;) {
        refill();
        MPEGFrameHeader header;
        if (!find(header)) {
            if (file_read_to_end()) {
                index = fill;
                return {};
            }
            continue;
        }
        if (!header.same_stream(first)) {
            ++index;
            continue;
        }
        refill();
        if (index + header.frame_length > fill) {
            if (file_read_to_end()) {
                // The file ends inside this frame.
                index = fill;
                return {};
            }
            ++index;
            continue;
        }
        const int size = std::max(kBlockSize, header.frame_length + kMadGuard);
        // The last block's bytes are written again once every stage has let go of them.
        if (spare.use_count() != 1 || spare.size() != size)
            spare = liba::SharedBuffer(size);
        std::uint8_t* bytes = spare.writable_data();
        const int valid = std::min(size, fill - index);
        std::memcpy(bytes, &window[index], static_cast<size_t>(valid));
        std::memset(bytes + valid, 0, static_cast<size_t>(size - valid));
        index += header.frame_length;
        return MP3Data { spare, header.frame_length, seeks };
    }
}

int FileReaderMP3::get_seek_serial()
{
    liba::ScopedLock hold(lock);
    return seeks;
}

bool FileReaderMP3::is_open()
{
    liba::ScopedLock hold(lock);
    return open;
}

bool FileReaderMP3::is_end()
{
    liba::ScopedLock hold(lock);
    return !open || position() >= file_size;
}

int FileReaderMP3::get_channels() { return first.channels; }

int FileReaderMP3::get_sample_rate() { return first.rate; }

int FileReaderMP3::get_bitrate() { return first.kbps * 1000; }

int FileReaderMP3::time_to_position(double seconds) { return trunc_to_int(first.kbps * seconds * 125.0); }

double FileReaderMP3::position_to_time(int position)
{
    if (first.kbps == 0)
        return 0;
    return static_cast<double>(position) * 8 / first.kbps * 0.001;
}

int FileReaderMP3::get_length()
{
    liba::ScopedLock hold(lock);
    return file_size;
}

int FileReaderMP3::get_position()
{
    liba::ScopedLock hold(lock);
    return position();
}

void FileReaderMP3::seek(int to)
{
    liba::ScopedLock hold(lock);
    ++seeks;
    file_pos = std::clamp(to, first_offset, file_size);
    file.seek(file_pos);
    fill = index = 0;
}

bool FileReaderMP3::push_while(const std::function<bool()>& more)
{
    while (more()) {
        MP3Data block = get_data(1);
        if (block.data.size() == 0)
            return false;
        Provider<MP3Data>::push(block);
    }
    return true;
}

bool FileReaderMP3::push(int bytes)
{
    const int start = get_position();
    return push_while([&] { return get_position() - start < bytes; });
}

bool FileReaderMP3::push_time(double seconds)
{
    const double start = get_position_time();
    return push_while([&] { return get_position_time() - start < seconds; });
}

}
