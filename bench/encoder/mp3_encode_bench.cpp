// Times the encoder core on a raw 16-bit little-endian PCM file: seconds of audio per CPU
// second. Usage: mp3-encode-bench IN.raw RATE CHANNELS KBPS OUT.mp3
#include "audio/encoder/mp3enc_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Encodes a whole PCM file in memory and reports how much faster than real time that ran. The
// input is read completely before the clock starts and the MP3 is written after it stops, so file
// access stays out of the figure. Process CPU time is used, so time spent waiting for a processor
// does not count either.
double cpu_seconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s IN.raw RATE CHANNELS KBPS OUT.mp3\n", argv[0]);
        return 2;
    }
    const int rate = std::atoi(argv[2]), channels = std::atoi(argv[3]), kbps = std::atoi(argv[4]);
    FILE* in = std::fopen(argv[1], "rb");
    if (!in || (channels != 1 && channels != 2)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<int16_t> pcm;
    int16_t chunk[8192];
    size_t n = 0;
    // fread counts whole samples, so an odd last byte is dropped.
    while ((n = std::fread(chunk, sizeof(int16_t), 8192, in)) > 0)
        pcm.insert(pcm.end(), chunk, chunk + n);
    std::fclose(in);

    auto encoder = audio::mp3enc_create(rate, channels, kbps);
    if (!encoder) {
        std::fprintf(stderr, "no encoder for %d Hz, %d channels, %d kbit/s\n", rate, channels, kbps);
        return 1;
    }
    const int frame = audio::mp3enc_get_framesize(*encoder);
    // A frame here is one sample per channel; an incomplete last pair is dropped, so 7 stereo
    // samples give 3 frames.
    const size_t frames = pcm.size() / size_t(channels);
    std::vector<int16_t> left(static_cast<size_t>(frame)), right(static_cast<size_t>(frame));
    std::vector<uint8_t> out(65536), mp3;
    mp3.reserve(frames / 4);

    const double start = cpu_seconds();
    for (size_t pos = 0; pos < frames; pos += size_t(frame)) {
        // The last block may be short: 3000 frames in blocks of 1152 go in as 1152, 1152 and 696.
        int count = int(std::min(size_t(frame), frames - pos));
        for (int i = 0; i < count; ++i) {
            left[size_t(i)] = pcm[(pos + size_t(i)) * size_t(channels)];
            right[size_t(i)] = channels == 2 ? pcm[(pos + size_t(i)) * 2 + 1] : 0;
        }
        int bytes = audio::mp3enc_encode_buffer(*encoder, left.data(), right.data(), count, out.data(), 0);
        if (bytes < 0)
            return 1;
        mp3.insert(mp3.end(), out.begin(), out.begin() + bytes);
    }
    // The flush collects what the encoder still holds, and belongs to the timed work.
    int bytes = audio::mp3enc_encode_flush(*encoder, out.data(), 0);
    if (bytes < 0)
        return 1;
    mp3.insert(mp3.end(), out.begin(), out.begin() + bytes);
    const double cpu = cpu_seconds() - start;

    FILE* o = std::fopen(argv[5], "wb");
    if (!o || std::fwrite(mp3.data(), 1, mp3.size(), o) != mp3.size())
        return 1;
    std::fclose(o);
    const double seconds = double(frames) / rate;
    // An estimate from the nominal bit rate, not a count. At 128 kbit/s, 1152 samples and 44100 Hz
    // a coded frame takes 3343 bits, so 16,000 bytes give 38 frames.
    const long coded_frames = long(mp3.size()) * 8 / (long(kbps) * 1000 * encoder->frame_samples / encoder->output_rate);
    std::printf("%d Hz %d ch %d kbit/s -> %d Hz: %.1f s of audio in %.3f CPU s = %.0fx real time, "
                "%ld frames of %d samples, %zu bytes\n",
                rate, channels, kbps, encoder->output_rate, seconds, cpu, seconds / cpu, coded_frames,
                encoder->frame_samples, mp3.size());
    return 0;
}
