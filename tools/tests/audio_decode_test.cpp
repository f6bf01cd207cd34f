// The decode tool against ffmpeg and madplay, on files made here by outside encoders.
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Copies the bytes after skip into 16-bit samples in the host's byte order. An odd last byte is
// dropped, and skip must not exceed the size, since the subtraction is unsigned.
std::vector<std::int16_t> samples(const std::string& bytes, size_t skip = 0)
{
    std::vector<std::int16_t> out((bytes.size() - skip) / 2);
    std::memcpy(out.data(), bytes.data() + skip, out.size() * 2);
    return out;
}

std::string run(const std::string& command)
{
    // Starts as a failure, so only a reported exit code of 0 passes.
    int rc = -1;
    std::string out = testkit::run_program(command, "", &rc);
    EXPECT_EQ(rc, 0) << command;
    return out;
}

TEST(AudioDecodeTool, WritesWhatOutsideDecodersMakeOfTheFile)
{
    std::string dir = testkit::make_temp_folder();
    run("cd '" + dir + "' && sox -n -r 44100 -c 2 -b 16 source.wav synth 2 sine 300-3000 pinknoise gain -9"
        " && oggenc -Q -q 2 -o music.ogg source.wav"
        " && ffmpeg -nostdin -loglevel error -i source.wav -c:a mp2 -b:a 160k -f mp2 music.mp2");
    // The tolerance is the largest difference allowed in a single sample: none for plain PCM, a
    // few steps for the lossy formats, where decoders may round differently.
    const struct {
        const char* file;
        const char* reference;
        int tolerance;
    } cases[] = {
        { "source.wav", "ffmpeg -nostdin -loglevel error -i source.wav -f s16le -", 0 },
        { "music.ogg", "ffmpeg -nostdin -loglevel error -i music.ogg -f s16le -", 3 },
        { "music.mp2", "madplay -Q -d -o raw:- music.mp2", 1 },
    };
    for (const auto& c : cases) {
        run(std::string("'") + AUDIO_DECODE + "' '" + dir + "/" + c.file + "' '" + dir + "/out.wav'");
        std::string wav = testkit::read_host_file(dir + "/out.wav");
        std::string expected = run("cd '" + dir + "' && " + c.reference);
        // The tool's file must be a 44-byte header plus the samples. This has to stop the test on
        // a mismatch, because the loop below indexes want by the size of got.
        ASSERT_EQ(wav.size(), 44 + expected.size()) << c.file;
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        std::vector<std::int16_t> got = samples(wav, 44), want = samples(expected);
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(got[i] - want[i]));
        EXPECT_LE(worst, c.tolerance) << c.file;
    }
    // A stretch in the reader's units: bytes of the data chunk for PCM WAV.
    run(std::string("'") + AUDIO_DECODE + "' '" + dir + "/source.wav' '" + dir + "/part.wav' 40000 80000");
    std::string part = testkit::read_host_file(dir + "/part.wav");
    std::string source = testkit::read_host_file(dir + "/source.wav");
    // The end is exclusive: 40000 to 80000 is 40000 bytes, or 10000 stereo frames of 4 bytes.
    EXPECT_EQ(part.substr(44), source.substr(44 + 40000, 40000));

    // Starts as success, so the check below passes only when the tool itself reports an error for
    // the missing input.
    int rc = 0;
    testkit::run_program(std::string("'") + AUDIO_DECODE + "' '" + dir + "/missing.wav' '" + dir + "/x.wav'", "", &rc);
    EXPECT_NE(rc, 0);
}

}
