/*
 * Reads an Ogg Vorbis file through Tremor, which fetches its bytes by the callbacks here. The
 * constructor sets open only once the stream's format is accepted; until then the methods report
 * an ended stream of length 0 and give no samples. Position and length are asked of the library
 * each time, so seek and get_data move one shared cursor under the lock.
 */
#include "audio/DecoderVorbis.h"

#include "audio/WAVInfo.h"
#include "base/ScopedLock.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace audio {

struct DecoderVorbis::Stream {
    OggVorbis_File file {};
};

namespace {

os::File& file_of(void* source) { return *static_cast<os::File*>(source); }

// Answers like fread, in whole items rather than bytes: 4096 bytes read at an item size of 2 count
// as 2048. A failed read gives 0, as the end of the file does.
size_t read_callback(void* buffer, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    size_t bytes = std::min<size_t>(size * count, INT_MAX);
    int got = file_of(source).read(buffer, static_cast<int>(bytes));
    return got > 0 ? static_cast<size_t>(got) / size : 0;
}

int seek_callback(void* source, ogg_int64_t offset, int whence)
{
    os::File& file = file_of(source);
    // An unknown whence makes the base -1, which is refused below whatever the offset.
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.tell() : whence == SEEK_END ? file.size() : -1;
    ogg_int64_t to = base + offset;
    if (base < 0 || to < 0 || to > INT_MAX)
        return -1;
    return file.seek(static_cast<int>(to)) ? 0 : -1;
}

// The reader closes its file itself.
int close_callback(void*) { return 0; }

long tell_callback(void* source) { return file_of(source).tell(); }

constexpr int kHoleRetries = 64;

int clamp_to_int(ogg_int64_t value) { return static_cast<int>(std::clamp<ogg_int64_t>(value, 0, INT_MAX)); }

}

DecoderVorbis::DecoderVorbis(const std::u16string& path)
    : file(path, 0)
    , stream(std::make_unique<Stream>())
{
    if (!file.good())
        return;
    ov_callbacks callbacks { &read_callback, &seek_callback, &close_callback, &tell_callback };
    if (ov_open_callbacks(&file, &stream->file, nullptr, 0, callbacks) < 0)
        return;
    vorbis_info* info = ov_info(&stream->file, -1);
    channels = info ? info->channels : 0;
    rate = info ? static_cast<int>(info->rate) : 0;
    if (channels < 1 || channels > 2 || rate < kMinSampleRate || rate > kMaxSampleRate) {
        ov_clear(&stream->file);
        channels = rate = 0;
        return;
    }
    open = true;
    // The library divides by the playing time: a stream without one has only its nominal rate.
    long average = ov_time_total(&stream->file, -1) > 0 ? ov_bitrate(&stream->file, -1) : info->bitrate_nominal;
    bitrate = static_cast<int>(std::clamp<long>(average, 0, INT_MAX));
}

DecoderVorbis::~DecoderVorbis()
{
    liba::ScopedLock hold(lock);
    // The destructor's body runs before the members go, so the file that the callbacks use still
    // exists here.
    if (open)
        ov_clear(&stream->file);
}

bool DecoderVorbis::is_open()
{
    liba::ScopedLock hold(lock);
    return open;
}

bool DecoderVorbis::is_end()
{
    liba::ScopedLock hold(lock);
    // Both calls take the lock again, so it has to be one that its own thread can re-enter.
    return !open || get_position() >= get_length();
}

int DecoderVorbis::get_length()
{
    liba::ScopedLock hold(lock);
    // The -1 asks for all links of a chained stream together; a negative error code is clamped to
    // 0.
    return open ? clamp_to_int(ov_pcm_total(&stream->file, -1)) : 0;
}

int DecoderVorbis::get_position()
{
    liba::ScopedLock hold(lock);
    return open ? clamp_to_int(ov_pcm_tell(&stream->file)) : 0;
}

void DecoderVorbis::seek(int position)
{
    liba::ScopedLock hold(lock);
    if (open)
        ov_pcm_seek(&stream->file, std::clamp(position, 0, get_length()));
}

PCMData DecoderVorbis::get_data(int count)
{
    liba::ScopedLock hold(lock);
    if (!open)
        return {};
    int frames = std::clamp(count, 0, kMaxFrames);
    vorbis_info* info = ov_info(&stream->file, -1);
    int link_channels = info ? info->channels : channels;
    // Two bytes a sample: 1000 frames in stereo take 4000 bytes. A count of zero or less ends in
    // the empty block below.
    liba::SharedBuffer buffer(frames * link_channels * 2);
    if (buffer.size() == 0)
        return {};
    int section = 0;
    // Starting as a hole lets the loop run its first time. If every try meets a hole, got stays
    // negative and the result is empty.
    long got = OV_HOLE;
    // A hole (lost or damaged pages) is reported once; decoding goes on after it.
    for (int tries = 0; got == OV_HOLE && tries < kHoleRetries; ++tries)
        got = ov_read(&stream->file, reinterpret_cast<char*>(buffer.writable_data()), buffer.size(), &section);
    if (got <= 0)
        return {};
    // A chained stream may change its format from one link to the next.
    info = ov_info(&stream->file, -1);
    PCMData block;
    // A read may give less than was asked for, so only the bytes it filled go on.
    block.data = liba::SharedBuffer(buffer, 0, static_cast<int>(got));
    block.channels = info ? info->channels : channels;
    block.bits = 16;
    block.rate = info ? static_cast<int>(info->rate) : rate;
    return block;
}

}
