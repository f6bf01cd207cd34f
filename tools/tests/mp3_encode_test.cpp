// The encode tool on every kind of WAV file the audio engine reads (and on its own output):
// the MP3 it writes is whole frames of the asked bit rate that an outside decoder takes
// strictly, and as long as the input.
#include "audio/encoder/testsupport/Mp3TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace mp3test;

struct Input {
    const char* name;
    const char* sox; // output options of sox for the file
    int rate;
    int channels;
    int kbps;
};

int encode(const std::string& in, const std::string& out, int kbps, std::string* messages)
{
    return run(std::string("'") + MP3_ENCODE + "' '" + in + "' '" + out + "' " + std::to_string(kbps), messages);
}

TEST(Mp3EncodeTool, WritesAValidMp3FromEveryWavTheEngineReads)
{
    const Input inputs[] = {
        { "pcm16.wav", "-e signed-integer -b 16", 44100, 2, 64 },
        { "pcm16-mono.wav", "-e signed-integer -b 16", 22050, 1, 32 },
        { "pcm8.wav", "-e unsigned-integer -b 8", 11025, 1, 32 },
        { "pcm8-stereo.wav", "-e unsigned-integer -b 8", 16000, 2, 64 },
        { "adpcm.wav", "-e ms-adpcm", 22050, 2, 64 },
        { "gsm.wav", "-e gsm-full-rate", 8000, 1, 32 },
    };
    Scratch scratch;
    for (const Input& input : inputs) {
        std::string wav = scratch.file(input.name);
        std::string out;
        ASSERT_EQ(run("sox -R -n -r " + std::to_string(input.rate) + " -c " + std::to_string(input.channels) + " " + input.sox
                          + " '" + wav + "' synth 1.5 sine 200-" + std::to_string(input.rate * 2 / 5) + " vol 0.5",
                      &out),
                  0)
            << out;
        std::string mp3 = scratch.file(std::string(input.name) + ".mp3");
        ASSERT_EQ(encode(wav, mp3, input.kbps, &out), 0) << input.name << ": " << out;
        std::string error;
        std::vector<FrameHeader> frames = walk_frames(read_file(mp3), &error);
        ASSERT_TRUE(error.empty()) << input.name << ": " << error;
        for (const FrameHeader& f : frames)
            ASSERT_EQ(f.kbps, input.kbps) << input.name;
        EXPECT_EQ(ffmpeg_strict_complaints(mp3), "") << input.name;
        Decoded decoded = decode_ffmpeg(scratch, mp3);
        EXPECT_GE(double(decoded.pcm.frames()) / decoded.pcm.rate, 1.5) << input.name;
        EXPECT_FALSE(std::filesystem::exists(mp3 + ".~part"));
    }

    // Its own output read back through the MP3 chain, encoded again.
    std::string again = scratch.file("again.mp3"), out;
    ASSERT_EQ(encode(scratch.file("pcm16.wav.mp3"), again, 32, &out), 0) << out;
    std::string error;
    walk_frames(read_file(again), &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(ffmpeg_strict_complaints(again), "");
}

TEST(Mp3EncodeTool, RefusesWhatItCannotEncodeAndLeavesNoFile)
{
    Scratch scratch;
    std::string out;
    std::string wide = scratch.file("pcm24.wav");
    ASSERT_EQ(run("sox -n -r 44100 -c 2 -b 24 '" + wide + "' synth 0.5 sine 440", &out), 0) << out;
    std::string mp3 = scratch.file("out.mp3");
    // Not read by the engine's WAV reader, or not a width the encoder takes: refused either way.
    EXPECT_NE(encode(wide, mp3, 64, &out), 0);
    EXPECT_FALSE(std::filesystem::exists(mp3));

    std::string wav = scratch.file("ok.wav");
    ASSERT_EQ(run("sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth 0.5 sine 440", &out), 0) << out;
    EXPECT_NE(encode(wav, mp3, 100, &out), 0) << "100 kbit/s is in no table";
    EXPECT_FALSE(std::filesystem::exists(mp3));
    EXPECT_NE(encode(scratch.file("missing.wav"), mp3, 64, &out), 0);
    write_file(scratch.file("text.wav"), { 'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o' });
    EXPECT_NE(encode(scratch.file("text.wav"), mp3, 64, &out), 0);
    EXPECT_FALSE(std::filesystem::exists(mp3));
}

} // namespace
