#include "audio/DecoderMPC.h"

#include "audio/MPCSeekTable.h"
#include "audio/PCMFrames.h"
#include "audio/WAVInfo.h"
#include "base/ScopedLock.h"
#include "platform/core/bytes.h"

#include <mpc/mpcdec.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace audio {

struct DecoderMPC::Library {
    mpc_reader reader {};
    mpc_demux* demux { nullptr };
    mpc_streaminfo info {};
    std::vector<MPC_SAMPLE_FORMAT> samples = std::vector<MPC_SAMPLE_FORMAT>(MPC_DECODER_BUFFER_LENGTH);
};

namespace {

// The library may answer success with no samples; so many such answers in a row end the stream.
constexpr int kMaxFramesWithoutSamples = 1000;

os::File& file_of(mpc_reader* reader) { return *static_cast<os::File*>(reader->data); }

mpc_int32_t read_callback(mpc_reader* reader, void* buffer, mpc_int32_t size)
{
    return std::max(file_of(reader).read(buffer, size), 0);
}

mpc_bool_t seek_callback(mpc_reader* reader, mpc_int32_t offset) { return file_of(reader).seek(offset); }

mpc_int32_t tell_callback(mpc_reader* reader) { return file_of(reader).tell(); }

mpc_int32_t size_callback(mpc_reader* reader) { return file_of(reader).size(); }

mpc_bool_t canseek_callback(mpc_reader*) { return MPC_TRUE; }

// A stream of the current format (SV8) ends with its end packet, before any tags;
// streams of the older format have none and are taken as they are.
bool stream_is_whole(os::File& file)
{
    std::uint8_t magic[4];
    if (!file.seek(0) || file.read(magic, 4) != 4 || std::memcmp(magic, "MPCK", 4) != 0)
        return true;
    int end = file.size();
    std::uint8_t tail[32];
    if (end >= 128 && file.seek(end - 128) && file.read(tail, 3) == 3 && std::memcmp(tail, "TAG", 3) == 0)
        end -= 128;
    if (end >= 32 && file.seek(end - 32) && file.read(tail, 32) == 32 && std::memcmp(tail, "APETAGEX", 8) == 0) {
        std::int64_t tag = std::int64_t { platform::load_le32(tail + 12) } + ((platform::load_le32(tail + 20) & 0x80000000u) ? 32 : 0);
        end = static_cast<int>(std::max<std::int64_t>(end - tag, 0));
    }
    std::uint8_t last[3];
    return end >= 3 && file.seek(end - 3) && file.read(last, 3) == 3 && std::memcmp(last, "SE\x03", 3) == 0;
}

}

int mpc_sample_to_s16(float value)
{
    float scaled = std::nearbyint(value * 32768.0f);
    return static_cast<int>(std::clamp(scaled, -32768.0f, 32767.0f));
}

DecoderMPC::DecoderMPC(const std::u16string& path)
    : file(path, 0)
    , library(std::make_unique<Library>())
{
    if (!file.good())
        return;
    const bool whole = stream_is_whole(file);
    file.seek(0);
    library->reader = mpc_reader { &read_callback, &seek_callback, &tell_callback, &size_callback, &canseek_callback, &file };
    library->demux = mpc_demux_init(&library->reader);
    if (!library->demux)
        return;
    mpc_demux_get_info(library->demux, &library->info);
    const mpc_streaminfo& info = library->info;
    const auto freq = static_cast<std::int64_t>(info.sample_freq);
    if (info.channels < 1 || info.channels > 2 || freq < kMinSampleRate || freq > kMaxSampleRate) {
        mpc_demux_exit(library->demux);
        library->demux = nullptr;
        return;
    }
    channels = static_cast<int>(info.channels);
    rate = static_cast<int>(info.sample_freq);
    bitrate = static_cast<int>(std::clamp(info.average_bitrate, 0.0, static_cast<double>(INT_MAX)));
    length = static_cast<int>(std::clamp<mpc_int64_t>(mpc_streaminfo_get_length_samples(&library->info), 0, INT_MAX));
    // A cut-short file holds fewer samples than its header says: its length is what it
    // really decodes to, and its seeks go the decoder's own way.
    if (!whole) {
        length = std::min(length, count_decodable_samples());
        restart();
        return;
    }
    // The library has read the headers and goes on from where it left the file.
    const int at = file.tell();
    seek_table_sound = mpc_seek_table_is_sound(file, info.block_pwr, static_cast<std::int64_t>(info.samples));
    file.seek(at);
}

bool DecoderMPC::restart()
{
    mpc_demux_exit(library->demux);
    file.seek(0);
    library->demux = mpc_demux_init(&library->reader);
    decoded = 0;
    if (library->demux)
        return true;
    liba::ScopedLock hold(lock);
    channels = 0;
    return false;
}

bool DecoderMPC::next_frame(mpc_frame_info& frame)
{
    for (int empty = 0; empty < kMaxFramesWithoutSamples; ++empty) {
        frame = mpc_frame_info {};
        frame.buffer = library->samples.data();
        if (mpc_demux_decode(library->demux, &frame) != MPC_STATUS_OK || frame.bits == -1)
            return false;
        if (frame.samples != 0)
            return true;
    }
    return false;
}

int DecoderMPC::count_decodable_samples()
{
    std::int64_t count = 0;
    mpc_frame_info frame {};
    while (count < INT_MAX && next_frame(frame))
        count += frame.samples;
    return static_cast<int>(std::min<std::int64_t>(count, INT_MAX));
}

DecoderMPC::~DecoderMPC()
{
    liba::ScopedLock decoding(decode_lock);
    liba::ScopedLock hold(lock);
    if (library->demux)
        mpc_demux_exit(library->demux);
}

bool DecoderMPC::is_open()
{
    liba::ScopedLock hold(lock);
    return channels != 0;
}

bool DecoderMPC::is_end()
{
    liba::ScopedLock hold(lock);
    // Samples decoded but not yet handed out still belong to the stream.
    return channels == 0 || (position >= length && pending.get_samples() == 0);
}

int DecoderMPC::get_length()
{
    liba::ScopedLock hold(lock);
    return length;
}

int DecoderMPC::get_position()
{
    liba::ScopedLock hold(lock);
    return position;
}

void DecoderMPC::seek(int to)
{
    liba::ScopedLock hold(lock);
    if (channels == 0)
        return;
    // The way there is get_data's, on the thread that takes the samples.
    request = std::clamp(to, 0, length);
    position = request;
    pending = PCMData {};
}

PCMData DecoderMPC::get_data(int count)
{
    liba::ScopedLock decoding(decode_lock);
    for (;;) {
        int target = -1;
        {
            liba::ScopedLock hold(lock);
            if (channels == 0)
                return {};
            if (request >= 0) {
                target = request;
                request = -1;
            } else if (skip_to < 0 && pending.data.size() != 0) {
                return take_frames(pending, count);
            }
        }
        if (target >= 0) {
            go_to(target);
            continue;
        }
        // The library is used outside the reader's lock: whoever asks the reader meanwhile
        // waits for no frame's decoding.
        PCMData frame;
        const bool more = decode_frame(frame);
        liba::ScopedLock hold(lock);
        if (request >= 0)
            continue; // a seek came in the meantime
        if (!more) {
            // The end of the stream, also before the place of a seek.
            skip_to = -1;
            return {};
        }
        if (skip_to >= 0) {
            if (decoded <= skip_to)
                continue;
            // The frame that holds the place: the samples before it go.
            take_frames(frame, frame.get_samples() - (decoded - skip_to));
            skip_to = -1;
        }
        pending = frame;
        position = decoded;
    }
}

void DecoderMPC::go_to(int target)
{
    skip_to = -1;
    // A table that matches the file takes the library there at a cost that does not grow
    // with the file; its next frame starts at the place.
    if (seek_table_sound && mpc_demux_seek_sample(library->demux, static_cast<mpc_uint64_t>(target)) == MPC_STATUS_OK) {
        decoded = target;
        return;
    }
    // Otherwise the decoder goes there itself, from the start when the place lies behind.
    if ((target < decoded || seek_table_sound) && !restart())
        return;
    skip_to = target;
}

bool DecoderMPC::decode_frame(PCMData& block)
{
    mpc_frame_info frame {};
    if (!next_frame(frame))
        return false;
    const int values = static_cast<int>(frame.samples) * channels;
    block.data = liba::SharedBuffer(values * 2);
    auto* out = reinterpret_cast<std::int16_t*>(block.data.writable_data());
    for (int i = 0; i < values; ++i)
        out[i] = static_cast<std::int16_t>(mpc_sample_to_s16(library->samples[static_cast<size_t>(i)]));
    block.channels = channels;
    block.bits = 16;
    block.rate = rate;
    decoded += static_cast<int>(frame.samples);
    return true;
}

}
