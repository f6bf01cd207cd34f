// Seeks near the end of a Musepack file, as the position bar makes them, and what they cost
// the thread that asks for the position meanwhile:
// - the seek call itself (the user-interface thread makes it), best of a number of runs;
// - the seek and the first block of samples from there (what starts playback there);
// - the longest that a get_position call waits while another thread seeks and takes that
//   first block, next to the longest with nobody decoding (the machine's own noise) and to
//   what decoding one frame takes.
//
//   musepack-seek-bench DEVICE_FOLDER FILE SECONDS
//
// FILE is a device path inside DEVICE_FOLDER; SECONDS the place of the seeks.
#include "audio/DecoderMPC.h"
#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DEVICE_FOLDER FILE SECONDS\n", argv[0]);
        return 2;
    }
    host::set_device_root(argv[1]);
    audio::DecoderMPC reader(platform::from_host_utf8(argv[2]));
    if (!reader.is_open()) {
        std::fprintf(stderr, "no Musepack file: %s\n", argv[2]);
        return 1;
    }
    const int place = reader.time_to_position(std::atof(argv[3]));
    const int runs = 20;

    double seek_call = 1e9, seek_and_block = 1e9;
    for (int run = 0; run < runs; ++run) {
        reader.seek(0);
        reader.get_data(1152);
        Clock::time_point start = Clock::now();
        reader.seek(place);
        seek_call = std::min(seek_call, ms_since(start));
        reader.get_data(16384);
        seek_and_block = std::min(seek_and_block, ms_since(start));
    }

    // One frame's decoding, from a stretch of plain playback.
    reader.seek(0);
    Clock::time_point start = Clock::now();
    int frames = 0;
    for (int i = 0; i < 2000; ++i)
        frames += reader.get_data(1152).get_samples();
    const double per_frame = ms_since(start) / (frames / 1152.0);

    // Another thread seeks and takes a block, this one asks for the position all the while;
    // then the same asking for as long with nobody else at the reader: the machine's own noise.
    double longest_wait = 0;
    double busy_ms = 0;
    for (int run = 0; run < 5; ++run) {
        reader.seek(0);
        reader.get_data(1152);
        std::atomic<bool> done { false };
        Clock::time_point began = Clock::now();
        std::thread player([&] {
            reader.seek(place);
            reader.get_data(16384);
            done = true;
        });
        while (!done) {
            Clock::time_point asked = Clock::now();
            reader.get_position();
            longest_wait = std::max(longest_wait, ms_since(asked));
        }
        player.join();
        busy_ms += ms_since(began);
    }
    double longest_alone = 0;
    for (Clock::time_point began = Clock::now(); ms_since(began) < busy_ms;) {
        Clock::time_point asked = Clock::now();
        reader.get_position();
        longest_alone = std::max(longest_alone, ms_since(asked));
    }

    std::printf("  seek to %.1f s of %.1f s: the call %.3f ms, with the first block %.3f ms; "
                "longest wait for the position meanwhile %.3f ms, with nobody decoding %.3f ms "
                "(one frame decodes in %.3f ms)\n",
                reader.position_to_time(place), reader.get_length_time(), seek_call, seek_and_block, longest_wait,
                longest_alone, per_frame);
    return 0;
}
