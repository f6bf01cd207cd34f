// The encoder stage: how blocks are cut into frames, what it drops and refuses, the end of a
// stream and a change of format, with the bytes checked by outside decoders.
#include "audio/EncoderMP3.h"
#include "audio/FileWriterMP3.h"
#include "audio/encoder/testsupport/Mp3TestSupport.h"
#include "platform/host/DeviceProfile.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

using audio::MP3Data;
using audio::PCMData;

struct Feeder : audio::Provider<PCMData> {
    PCMData get_data(int) override { return {}; }
};

struct Recorder : audio::Consumer<MP3Data> {
    void on_data(const MP3Data& block) override
    {
        blocks.emplace_back(block.data.data(), block.data.data() + block.length);
        EXPECT_EQ(block.length, block.data.size());
    }
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> all;
        for (const auto& b : blocks)
            all.insert(all.end(), b.begin(), b.end());
        return all;
    }
    std::vector<std::vector<uint8_t>> blocks;
};

// Feeder -> encoder stage -> recorder.
struct Chain {
    explicit Chain(int bitrate = 64000)
        : encoder(bitrate)
    {
        feeder.connect(&encoder);
        encoder.connect(&recorder);
    }
    ~Chain()
    {
        feeder.connect(nullptr);
        encoder.connect(nullptr);
    }
    Feeder feeder;
    audio::EncoderMP3 encoder;
    Recorder recorder;
};

PCMData block16(const std::vector<int16_t>& samples, int channels, int rate)
{
    PCMData b;
    b.data = liba::SharedBuffer(int(samples.size() * 2));
    uint8_t* p = b.data.writable_data();
    for (size_t i = 0; i < samples.size(); ++i) {
        p[2 * i] = uint8_t(samples[i]);
        p[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    b.channels = channels;
    b.bits = 16;
    b.rate = rate;
    return b;
}

// A -6 dBFS tone of frames samples per channel, from sample first on.
std::vector<int16_t> tone(size_t frames, int channels, int rate, size_t first = 0)
{
    std::vector<int16_t> s(frames * size_t(channels));
    for (size_t n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            s[n * size_t(channels) + size_t(c)] = int16_t(16384 * std::sin(2 * M_PI * 700 * double(first + n) / rate));
    return s;
}

// Decodes with all three outside decoders and checks that the tone runs to its very end.
void expect_whole_tone(const std::vector<uint8_t>& mp3, double seconds)
{
    mp3test::Scratch scratch;
    std::string file = scratch.file("stage.mp3");
    mp3test::write_file(file, mp3);
    std::string error;
    mp3test::walk_frames(mp3, &error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(mp3test::ffmpeg_strict_complaints(file), "");
    for (const mp3test::Decoded& d : { mp3test::decode_ffmpeg(scratch, file), mp3test::decode_mpg123(scratch, file),
                                       mp3test::decode_madplay(scratch, file) }) {
        ASSERT_EQ(d.exit_code, 0) << d.messages;
        size_t start = mp3test::onset(d.pcm, 0.1);
        size_t end = start + size_t(seconds * d.pcm.rate);
        size_t tail = size_t(d.pcm.rate) / 20;
        ASSERT_LE(end, d.pcm.frames());
        EXPECT_NEAR(mp3test::rms_db(d.pcm, 0, end - tail, tail - 64), -9.0, 1.0);
    }
}

TEST(EncoderStage, BlocksOfOneFrameWaitForTheNextAndFlushEncodesTheLast)
{
    Chain chain; // 22050 Hz mono: frames of 576 samples, no resampling
    const int frame = 576;
    for (int i = 0; i < 20; ++i) {
        chain.feeder.push(block16(tone(frame, 1, 22050, size_t(i * frame)), 1, 22050));
        // The block that completes a frame leaves it waiting: one encoder call per later block.
        EXPECT_EQ(chain.recorder.blocks.size(), size_t(i)) << i;
    }
    size_t before = chain.recorder.blocks.size();
    EXPECT_GT(chain.encoder.flush(), 0);
    // The waiting frame, then the flush's block.
    EXPECT_EQ(chain.recorder.blocks.size(), before + 2);
    expect_whole_tone(chain.recorder.bytes(), 20.0 * frame / 22050);
}

TEST(EncoderStage, SmallBlocksAccumulateInOrder)
{
    Chain chain;
    // Frames of 576 samples = 1152 bytes; blocks of 640 bytes.
    for (int i = 0; i < 3; ++i)
        chain.feeder.push(block16(tone(320, 1, 22050, size_t(i) * 320), 1, 22050));
    // One frame encoded after the second block; 128 + 640 bytes held for the next.
    EXPECT_EQ(chain.recorder.blocks.size(), 1u);
    for (int i = 3; i < 60; ++i)
        chain.feeder.push(block16(tone(320, 1, 22050, size_t(i) * 320), 1, 22050));
    EXPECT_GT(chain.encoder.flush(), 0);
    expect_whole_tone(chain.recorder.bytes(), 60.0 * 320 / 22050);
}

// Blocks whose ends fall inside a sample frame (between the bytes of a sample, or between
// the channels): the bytes carry over, and the stream is that of the whole input at once.
TEST(EncoderStage, BlocksThatSplitASampleFrameAreJoined)
{
    struct Case {
        int channels;
        int bits;
    };
    for (Case c : { Case { 2, 16 }, Case { 1, 16 }, Case { 2, 8 } }) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.bits) + " bits");
        PCMData whole = block16(tone(20000, c.channels, 22050), c.channels, 22050);
        if (c.bits == 8) {
            PCMData narrow;
            narrow.data = liba::SharedBuffer(whole.data.size() / 2);
            for (int i = 0; i < narrow.data.size(); ++i)
                narrow.data.writable_data()[i] = uint8_t(whole.data.data()[2 * i + 1] + 128);
            narrow.channels = c.channels;
            narrow.bits = 8;
            narrow.rate = 22050;
            whole = narrow;
        }
        Chain at_once, in_pieces;
        at_once.feeder.push(whole);
        at_once.encoder.flush();
        const int sizes[] = { 1001, 3, 1, 2050, 7, 4097, 5, 2 };
        int offset = 0;
        for (int i = 0; offset < whole.data.size(); ++i) {
            PCMData piece = whole;
            int size = std::min(sizes[i % 8], whole.data.size() - offset);
            piece.data = liba::SharedBuffer(whole.data, offset, size);
            in_pieces.feeder.push(piece);
            offset += size;
        }
        in_pieces.encoder.flush();
        EXPECT_GT(at_once.recorder.bytes().size(), 7000u);
        EXPECT_TRUE(in_pieces.recorder.bytes() == at_once.recorder.bytes());
    }
}

TEST(EncoderStage, EightBitSamplesAreWidened)
{
    // 128, 255 and 0 become 0, 32512 and -32768: the same stream as the widened samples.
    std::vector<uint8_t> narrow;
    std::vector<int16_t> wide;
    for (int n = 0; n < 30000; ++n) {
        uint8_t v = n % 5 == 0 ? 255 : n % 5 == 1 ? 0 : n % 5 == 2 ? 128 : uint8_t(128 + 100 * std::sin(n * 0.01));
        narrow.push_back(v);
        wide.push_back(int16_t((int(v) - 128) * 256));
    }
    Chain a, b;
    PCMData eight;
    eight.data = liba::SharedBuffer(int(narrow.size()), narrow.data());
    eight.channels = 2;
    eight.bits = 8;
    eight.rate = 22050;
    a.feeder.push(eight);
    a.encoder.flush();
    b.feeder.push(block16(wide, 2, 22050));
    b.encoder.flush();
    EXPECT_GT(a.recorder.bytes().size(), 0u);
    EXPECT_EQ(a.recorder.bytes(), b.recorder.bytes());
}

TEST(EncoderStage, UnusableBlocksChangeNothing)
{
    Chain chain;
    PCMData three = block16(tone(4000, 3, 22050), 3, 22050);
    PCMData no_rate = block16(tone(4000, 1, 22050), 1, 0);
    PCMData no_bits = block16(tone(4000, 1, 22050), 1, 22050);
    no_bits.bits = 0;
    for (const PCMData& b : { three, no_rate, no_bits, PCMData {} })
        chain.feeder.push(b);
    EXPECT_TRUE(chain.recorder.blocks.empty());
    // Never a usable block: the flush has nothing to end.
    EXPECT_EQ(chain.encoder.flush(), 0);
    EXPECT_TRUE(chain.recorder.blocks.empty());
    EXPECT_EQ(chain.encoder.get_bitrate(), 64000);
    EXPECT_EQ(chain.encoder.get_data(100).data.size(), 0);
}

TEST(EncoderStage, OtherWidthsAreRefusedAndFailTheStream)
{
    Chain chain;
    chain.feeder.push(block16(tone(4000, 2, 22050), 2, 22050));
    // 24-bit stereo: more bytes per frame than the frame buffer was made for.
    PCMData wide;
    wide.data = liba::SharedBuffer(6 * 5000);
    wide.data.fill(0x40);
    wide.channels = 2;
    wide.bits = 24;
    wide.rate = 22050;
    size_t before = chain.recorder.blocks.size();
    chain.feeder.push(wide);
    EXPECT_EQ(chain.recorder.blocks.size(), before);
    EXPECT_EQ(chain.encoder.flush(), -1);
}

// The end of a stream into a file: saved when whole, and otherwise never under the file's name
// (here the stream fails after a good start, with bytes already on their way to the file).
TEST(EncoderStage, AStreamThatFailedLeavesTheOldFileAndASoundOneReplacesIt)
{
    const std::string old_file = host::device_root() + "/ring.mp3";
    for (bool fails : { true, false }) {
        SCOPED_TRACE(fails ? "failing" : "sound");
        testkit::write_host_file(old_file, "the old ring tone");
        Feeder feeder;
        audio::EncoderMP3 encoder(64000);
        audio::FileWriterMP3 writer(u"\\ring.mp3", false);
        feeder.connect(&encoder);
        encoder.connect(&writer);
        feeder.push(block16(tone(20000, 2, 22050), 2, 22050));
        if (fails) {
            PCMData wide = block16(tone(2000, 2, 22050), 2, 22050);
            wide.bits = 24;
            feeder.push(wide);
        }
        feeder.connect(nullptr);
        EXPECT_EQ(audio::end_mp3_file(encoder, writer), !fails);
        encoder.connect(nullptr);
        EXPECT_GT(writer.get_size(), 5000);
        const std::string now = testkit::read_host_file(old_file);
        if (fails)
            EXPECT_TRUE(now == "the old ring tone") << now.size() << " bytes";
        else
            EXPECT_EQ(now.size(), size_t(writer.get_size()));
        EXPECT_FALSE(std::filesystem::exists(old_file + ".~part"));
    }
}

TEST(EncoderStage, AFormatChangeEndsTheFirstStreamWhole)
{
    Chain chain;
    for (int i = 0; i < 10; ++i)
        chain.feeder.push(block16(tone(1000, 1, 22050, size_t(i) * 1000), 1, 22050));
    size_t first_blocks = chain.recorder.blocks.size();
    std::vector<uint8_t> first_so_far = chain.recorder.bytes();
    chain.feeder.push(block16(tone(30000, 1, 44100), 1, 44100));
    chain.encoder.flush();

    std::vector<uint8_t> all = chain.recorder.bytes();
    std::string error;
    auto frames = mp3test::walk_frames(all, &error);
    ASSERT_TRUE(error.empty()) << error;
    size_t split = 0, bytes = 0;
    while (split < frames.size() && frames[split].rate == 22050)
        bytes += size_t(frames[split++].length);
    for (size_t i = split; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].rate, 44100) << i;
    EXPECT_GT(chain.recorder.blocks.size(), first_blocks);
    EXPECT_GT(bytes, first_so_far.size());
    // The first stream on its own: all of its 10000 samples, the last ones included.
    expect_whole_tone(std::vector<uint8_t>(all.begin(), all.begin() + long(bytes)), 10000.0 / 22050);
    expect_whole_tone(std::vector<uint8_t>(all.begin() + long(bytes), all.end()), 30000.0 / 44100);
}

TEST(EncoderStage, UpsampledInputGoesInPiecesThatFit)
{
    // 4000 Hz is raised to 8000 Hz; at 160 kbit/s a frame is 1440 bytes, two of them would
    // not fit into one call's output.
    Chain chain(160000);
    for (int i = 0; i < 6; ++i)
        chain.feeder.push(block16(tone(2000, 2, 4000, size_t(i) * 2000), 2, 4000));
    int flushed = chain.encoder.flush();
    EXPECT_GT(flushed, 0);
    for (size_t i = 0; i + 1 < chain.recorder.blocks.size(); ++i)
        EXPECT_LE(chain.recorder.blocks[i].size(), 2500u);
    expect_whole_tone(chain.recorder.bytes(), 12000.0 / 4000);
}

TEST(EncoderStage, ResampledToneComesOutToItsEnd)
{
    Chain chain; // 44100 Hz stereo at 64 kbit/s: coded at 22050 Hz
    for (int i = 0; i < 44; ++i)
        chain.feeder.push(block16(tone(1000, 2, 44100, size_t(i) * 1000), 2, 44100));
    EXPECT_GT(chain.encoder.flush(), 0);
    expect_whole_tone(chain.recorder.bytes(), 44000.0 / 44100);
}

} // namespace
