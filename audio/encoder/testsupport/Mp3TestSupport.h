// What the encoder's tests share: fixtures made by sox at test time, a walk over the frame
// headers of a stream, the outside decoders, and measurements of decoded sound.
#pragma once

#include "platform/testkit/HostFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mp3test {

struct Pcm {
    int rate { 0 };
    int channels { 0 };
    std::vector<int16_t> samples; // interleaved

    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

// A folder of its own for one test, removed again with the object.
using Scratch = testkit::HostTempFolder;

// Runs a shell command; output gets stdout and stderr together.
int run(const std::string& command, std::string* output = nullptr);

// sox -n ... synth <synth>: 16-bit samples of the given rate and channels.
Pcm sox_synth(const Scratch& scratch, int rate, int channels, const std::string& synth);
// A second of sweep, half a second of noise, clicks and silence.
Pcm mix_fixture(const Scratch& scratch, int rate, int channels);
// Music-like: a sawtooth chord that swells, a gliding melody, rhythmic noise bursts.
Pcm music_fixture(const Scratch& scratch, int rate, int channels, double seconds);
// lead seconds of silence, then a sine of the given peak level to the very end.
Pcm tone_fixture(const Scratch& scratch, int rate, int channels, double frequency, double dbfs,
                 double lead, double seconds);

std::vector<uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

struct FrameHeader {
    int version { 0 };      // 1 MPEG-1, 2 MPEG-2, 25 MPEG 2.5
    int layer { 0 };
    bool crc { false };
    int kbps { 0 };
    int rate { 0 };
    int padding { 0 };
    int mode { 0 };
    int mode_extension { 0 };
    int length { 0 };       // bytes of the whole frame
    uint32_t word { 0 };    // the four header bytes
};

// Every frame from the first byte to the last; error says where the walk stopped early.
std::vector<FrameHeader> walk_frames(const std::vector<uint8_t>& bytes, std::string* error);

struct Decoded {
    int exit_code { -1 };
    std::string messages;
    Pcm pcm;
};

Decoded decode_ffmpeg(const Scratch& scratch, const std::string& mp3);
Decoded decode_mpg123(const Scratch& scratch, const std::string& mp3);
Decoded decode_madplay(const Scratch& scratch, const std::string& mp3);
// Whether each decoder reported trouble; empty when it did not.
std::string ffmpeg_strict_complaints(const std::string& mp3);
std::string mpg123_test_complaints(const std::string& mp3);
std::string madplay_complaints(const Scratch& scratch, const std::string& mp3);

// Level in dBFS (peak of a full-scale sine 0) of the component at frequency in
// [begin, begin + count) of one channel.
double tone_level_db(const Pcm& pcm, int channel, double frequency, size_t begin, size_t count);
// RMS in dBFS of [begin, begin + count) of one channel; a full-scale sine is -3.01.
double rms_db(const Pcm& pcm, int channel, size_t begin, size_t count);
// Energy above frequency relative to all, in dB, over the whole of one channel.
double energy_above_db(const Pcm& pcm, int channel, double frequency);
// First frame whose magnitude in channel 0 reaches threshold (of full scale), or frames().
size_t onset(const Pcm& pcm, double threshold);
// The tone against everything else in [begin, begin + count) of one channel, in dB: the sine
// of that frequency fitted by least squares (level and phase matched) is the signal.
double tone_snr_db(const Pcm& pcm, int channel, double frequency, size_t begin, size_t count);
// decoded against reference in the reference's [begin, begin + count) of one channel, in dB,
// after finding the delay (0 to max_delay frames) and matching the level by least squares.
double aligned_snr_db(const Pcm& reference, const Pcm& decoded, int channel, size_t begin, size_t count,
                      size_t max_delay);
// Signal-to-difference ratio of b against a over their common length, in dB.
double agreement_db(const Pcm& a, const Pcm& b);

} // namespace mp3test

namespace mp3test {

// The core encoder run over a whole PCM stream in frame-sized calls, then flushed.
struct Encoded {
    bool created { false };
    std::vector<uint8_t> bytes;
    int output_rate { 0 };
    int version { 0 };
    int frame_samples { 0 };
    int lowpass_band { 0 };
    int mode { 0 };
    int largest_call { 0 };  // most bytes one call returned
    int flush_bytes { 0 };
};

Encoded encode(const Pcm& pcm, int kbps);

} // namespace mp3test
