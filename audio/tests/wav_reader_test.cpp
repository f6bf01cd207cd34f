/*
 * Builds WAV files in memory, one chunk at a time, writes them to the device's storage and checks
 * how the PCM, MS ADPCM and GSM readers open, measure, seek and hand out their data. A format
 * description is turned into a "fmt " body, wrapped in chunks and then in a RIFF header, so a test
 * can spoil a single field and keep the rest valid. Positions and lengths are bytes for PCM but
 * whole blocks for ADPCM and GSM. File names are reused from case to case, so each reader is
 * opened right after its own file is written.
 */
#include "AudioTestFiles.h"

#include "audio/Consumer.h"
#include "audio/DecoderADPCM.h"
#include "audio/DecoderGSM.h"
#include "audio/FileReaderWAVADPCM.h"
#include "audio/FileReaderWAVGSM.h"
#include "audio/FileReaderWAVPCM.h"

#include <gtest/gtest.h>

namespace {

// Low byte first, as WAV stores numbers; bits above the sixteenth are dropped, so 0x1234 gives 34
// 12.
std::string le16(unsigned v) { return { static_cast<char>(v), static_cast<char>(v >> 8) }; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
// The size field is passed apart from the body so that a test can write a chunk whose header does
// not match its content.
std::string chunk(const std::string& id, const std::string& body, std::uint32_t size_field)
{
    std::string c = id + le32(size_field) + body;
    // RIFF chunks start at even offsets: an odd body is followed by a zero byte that the size
    // field does not count. "abc" is written with size 3 but takes four bytes after the header.
    if (body.size() % 2)
        c += '\0';
    return c;
}
std::string chunk(const std::string& id, const std::string& body)
{
    return chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

// The defaults describe 16-bit stereo at 44100 Hz: 2 channels of 2 bytes make an align of 4, and 4
// * 44100 bytes pass per second. The fields do not follow each other, so a test that changes one
// and wants a consistent format must change the dependent ones too. bytes() gives 16 bytes, then
// whatever extra holds.
struct Fmt {
    unsigned tag { 1 };
    unsigned channels { 2 };
    std::uint32_t rate { 44100 };
    std::uint32_t avg { 44100 * 4 };
    unsigned align { 4 };
    unsigned bits { 16 };
    std::string extra;

    std::string bytes() const { return le16(tag) + le16(channels) + le32(rate) + le32(avg) + le16(align) + le16(bits) + extra; }
};

// The RIFF size counts the four letters "WAVE" and the chunks, but not the eight bytes before
// them.
std::string riff(const std::string& chunks) { return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

// before_data must be whole chunks, since it is placed as it is between the format and the data.
std::string pcm_file(const Fmt& fmt, const std::string& data, const std::string& before_data = {})
{
    return riff(chunk("fmt ", fmt.bytes()) + before_data + chunk("data", data));
}

// Because 7 is odd, the pattern repeats only after 256 bytes, so data read from a slightly wrong
// offset does not compare equal.
std::string ramp(size_t bytes)
{
    std::string s(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i)
        s[i] = static_cast<char>(i * 7);
    return s;
}

// The standard coefficient table as stored in files.
std::string adpcm_extra(unsigned samples_per_block, int pairs = 7)
{
    const int table[7][2] = { { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 }, { 240, 0 }, { 460, -208 }, { 392, -232 } };
    // The first field counts the bytes after itself: two for the samples per block, two for the
    // number of pairs and four for each pair, so 32 for seven pairs.
    std::string s = le16(static_cast<unsigned>(4 + 4 * pairs)) + le16(samples_per_block) + le16(static_cast<unsigned>(pairs));
    // Negative coefficients are stored as 16-bit two's complement: -256 is masked to 0xFF00. The
    // index wraps at seven, so a larger count repeats the table.
    for (int i = 0; i < pairs; ++i)
        s += le16(static_cast<unsigned>(table[i % 7][0]) & 0xFFFF) + le16(static_cast<unsigned>(table[i % 7][1]) & 0xFFFF);
    return s;
}

// Each channel spends 7 bytes of a block on its header, which itself holds two samples; the rest
// is 4-bit samples. For stereo blocks of 1024 bytes that is (1024 - 14) * 8 / 8 + 2 = 1012 samples
// per channel, the number the tests below count with.
Fmt adpcm_fmt(unsigned channels = 2, unsigned align = 1024)
{
    Fmt f;
    f.tag = 2;
    f.channels = channels;
    f.rate = 22050;
    f.align = align;
    f.bits = 4;
    f.avg = 22050 * align / 1012;
    f.extra = adpcm_extra(static_cast<unsigned>(((align - 7 * channels) * 8) / (channels * 4) + 2));
    return f;
}

// A block of 65 bytes holds 320 samples, so 8000 Hz needs 25 blocks or 1625 bytes a second. The
// extra part is its own size, 2, and then the samples per block.
Fmt gsm_fmt()
{
    Fmt f;
    f.tag = 49;
    f.channels = 1;
    f.rate = 8000;
    f.avg = 1625;
    f.align = 65;
    f.bits = 0;
    f.extra = le16(2) + le16(320);
    return f;
}

// The count is per channel: one stereo ADPCM block of 1024 bytes is counted as 1012, not 2024.
std::string fact(std::uint32_t samples) { return chunk("fact", le32(samples)); }

// Keeps only the size in frames of each block pushed to it, enough to see how a push was divided.
struct Sink : audio::Consumer<audio::PCMData> {
    void on_data(const audio::PCMData& block) override { blocks.push_back(block.get_samples()); }
    std::vector<int> blocks;
};

TEST(WAVPCM, ReadsTheFormatAndSkipsChunksBeforeTheData)
{
    struct Case {
        const char* what;
        std::string file;
        bool open;
    };
    Fmt fmt;
    // An extra size of zero makes the format chunk 18 bytes long, another valid form for PCM.
    Fmt fmt18 = fmt;
    fmt18.extra = le16(0);
    Fmt adpcm = adpcm_fmt();
    // The ADPCM file must stay at index 4, because it is opened again by that index after the
    // loop. The odd LIST chunk checks that its padding byte is skipped too; otherwise the search
    // for "data" would start one byte early.
    const Case cases[] = {
        { "plain", pcm_file(fmt, ramp(400)), true },
        { "fmt of 18 bytes", pcm_file(fmt18, ramp(400)), true },
        { "odd LIST chunk first", pcm_file(fmt, ramp(400), chunk("LIST", "abc")), true },
        { "fmt not first", riff(chunk("LIST", "abcd") + chunk("fmt ", fmt.bytes()) + chunk("data", ramp(400))), false },
        { "MS ADPCM", riff(chunk("fmt ", adpcm.bytes()) + fact(1012) + chunk("data", ramp(1024))), false },
        { "no data chunk", riff(chunk("fmt ", fmt.bytes())), false },
        { "not RIFF", "RIFX" + pcm_file(fmt, ramp(40)).substr(4), false },
    };
    for (const Case& c : cases) {
        audio::FileReaderWAVPCM reader(audio_test::put_device_file("case.wav", c.file));
        EXPECT_EQ(reader.is_open(), c.open) << c.what;
        if (!c.open)
            continue;
        // The length is in bytes: 400 is 100 frames of four bytes.
        EXPECT_EQ(reader.get_length(), 400) << c.what;
        EXPECT_EQ(reader.get_position(), 0) << c.what;
        audio::Consumer<audio::PCMData> puller;
        reader.connect(&puller);
        audio::PCMData block = puller.pull(1000);
        ASSERT_EQ(block.data.size(), 400) << c.what;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data.data()), 400), ramp(400)) << c.what;
        // The puller is declared after the reader and so is destroyed first; disconnecting here
        // ends the link while both still exist.
        reader.connect(nullptr);
    }
    // Shows that the file itself is well formed, so the PCM reader's refusal above comes from the
    // format and not from a broken chunk.
    audio::FileReaderWAVADPCM adpcm_reader(audio_test::put_device_file("case.wav", cases[4].file));
    EXPECT_TRUE(adpcm_reader.is_open()) << "the ADPCM reader takes what the PCM reader refuses";
}

TEST(WAVPCM, PositionsAreBytesOfTheData)
{
    audio::FileReaderWAVPCM reader(audio_test::put_device_file("p.wav", pcm_file(Fmt {}, ramp(4 * 44100 * 2))));
    ASSERT_TRUE(reader.is_open());
    EXPECT_EQ(reader.get_bitrate(), 4 * 44100 * 8);
    EXPECT_DOUBLE_EQ(reader.position_to_time(4 * 44100), 1.0);
    EXPECT_EQ(reader.time_to_position(0.5), 4 * 22050);
    EXPECT_DOUBLE_EQ(reader.get_length_time(), 2.0);
    // Rounded down to a whole frame of four bytes: starting at 1001 would mix the bytes of
    // neighbouring samples and channels.
    reader.seek(1001);
    EXPECT_EQ(reader.get_position(), 1000);
    reader.seek(-5);
    EXPECT_EQ(reader.get_position(), 0);
    // Far beyond the 352800 bytes of data, so the position is held at the length.
    reader.seek(1 << 30);
    EXPECT_EQ(reader.get_position(), reader.get_length());
    EXPECT_TRUE(reader.is_end());
    reader.seek_time(1.0);
    EXPECT_EQ(reader.get_position(), 4 * 44100);
}

TEST(WAVPCM, PushesInBlocksOfAtMost5000Frames)
{
    audio::FileReaderWAVPCM reader(audio_test::put_device_file("p.wav", pcm_file(Fmt {}, ramp(4 * 20000))));
    Sink sink;
    reader.connect(&sink);
    // Three bytes are less than one frame, so nothing is delivered, yet the answer is true because
    // the data has not run out.
    EXPECT_TRUE(reader.push(3));
    EXPECT_TRUE(sink.blocks.empty());
    // 40000 bytes are 10000 frames, which the limit divides into two blocks.
    EXPECT_TRUE(reader.push(40000));
    EXPECT_EQ(sink.blocks, (std::vector<int> { 5000, 5000 }));
    EXPECT_TRUE(reader.push_time(0.1));
    EXPECT_EQ(sink.blocks.back(), 4410);
    // 14410 of the 20000 frames are gone, so the remaining 5590 cannot fill a request for 10000.
    EXPECT_FALSE(reader.push(40000)) << "runs out";
    EXPECT_TRUE(reader.is_end());
    reader.connect(nullptr);
}

TEST(WAVPCM, GetDataStopsAtTheEndOfTheData)
{
    // Other chunks stand on both sides of the data, the last one even outside the size given in
    // the RIFF header. From 3900 only 100 bytes of audio are left, and a request for 4096 must not
    // run on into the "junk" chunk.
    audio::FileReaderWAVPCM reader(
        audio_test::put_device_file("p.wav", pcm_file(Fmt {}, ramp(4000), chunk("LIST", std::string(50, 'x'))) + chunk("junk", "1234")));
    reader.seek(3900);
    EXPECT_EQ(reader.get_data(4096).data.size(), 100);
    EXPECT_EQ(reader.get_data(4096).data.size(), 0);
    EXPECT_TRUE(reader.is_end());
}

// Fields that would divide by zero, size a buffer wrongly or promise what is not
// there: refused, or cut to what the file holds.
TEST(WAVPCM, BrokenHeadersAreRefused)
{
    struct Case {
        const char* what;
        std::string file;
        bool open;
        int length;
    };
    // Starts from the valid default format each time, so a refusal can only come from the fields
    // that the case changes.
    auto with = [](auto change) {
        Fmt f;
        change(f);
        return pcm_file(f, ramp(400));
    };
    const std::string good = pcm_file(Fmt {}, ramp(400));
    std::string huge_data = good;
    // The size field of the data chunk lies just before its 400 bytes, 404 from the end. The value
    // written is negative if taken as a signed 32-bit number.
    huge_data.replace(good.size() - 404, 4, le32(0xFFFFFFF0u));
    std::string short_fmt = riff(chunk("fmt ", Fmt {}.bytes().substr(0, 12)) + chunk("data", ramp(8)));
    // The LIST body starts at offset 44, and 44 + 0x7FFFFFF0 no longer fits in a signed 32-bit
    // integer, so the case also covers an end offset that would wrap.
    std::string huge_chunk = riff(chunk("fmt ", Fmt {}.bytes()) + chunk("LIST", "ab", 0x7FFFFFF0u) + chunk("data", ramp(8)));
    // Three channels come with a matching align of 6, so it is the channel count that is refused.
    // The file that loses 101 bytes keeps 299 bytes of data, of which 296 make whole frames.
    const Case cases[] = {
        { "channels 0", with([](Fmt& f) { f.channels = 0; }), false, 0 },
        { "three channels", with([](Fmt& f) { f.channels = 3; f.align = 6; }), false, 0 },
        { "bits 0", with([](Fmt& f) { f.bits = 0; }), false, 0 },
        { "block align 0", with([](Fmt& f) { f.align = 0; }), false, 0 },
        { "block align against the format", with([](Fmt& f) { f.align = 3; }), false, 0 },
        { "rate 0", with([](Fmt& f) { f.rate = 0; }), false, 0 },
        { "rate of a billion", with([](Fmt& f) { f.rate = 1000000000; }), false, 0 },
        { "fmt shorter than its fields", short_fmt, false, 0 },
        { "chunk size past the end", huge_chunk, false, 0 },
        { "data size past the end", huge_data, true, 400 },
        { "file ends inside the data", good.substr(0, good.size() - 101), true, 296 },
        { "header only", good.substr(0, 30), false, 0 },
        { "empty", "", false, 0 },
    };
    for (const Case& c : cases) {
        audio::FileReaderWAVPCM reader(audio_test::put_device_file("broken.wav", c.file));
        EXPECT_EQ(reader.is_open(), c.open) << c.what;
        EXPECT_EQ(reader.get_length(), c.length) << c.what;
        if (c.open) {
            // The length must be what can really be read, not what the header promises.
            audio_test::Pcm all = audio_test::pull_all(reader);
            EXPECT_EQ(static_cast<int>(all.bytes.size()), c.length) << c.what;
        } else {
            // A refused file still answers like an empty one, so a caller that reads until the end
            // stops at once.
            EXPECT_EQ(reader.get_data(100).data.size(), 0) << c.what;
            EXPECT_TRUE(reader.is_end()) << c.what;
        }
    }
}

TEST(WAVADPCM, HeaderRulesAndBlockPositions)
{
    struct Case {
        const char* what;
        Fmt fmt;
        bool open;
    };
    Fmt six = adpcm_fmt();
    six.extra = adpcm_extra(1012, 6);
    Fmt eight_bits = adpcm_fmt();
    eight_bits.bits = 8;
    // Two channels need 14 bytes of header, one more than this block has. The unsigned subtraction
    // in adpcm_fmt wraps, and the 16-bit field ends up with 1 sample per block, so this is not the
    // case of a zero count.
    Fmt tiny = adpcm_fmt(2, 13);
    Fmt promises_more = adpcm_fmt();
    // A block of 1024 bytes holds 1012 samples per channel, so 2000 would have a decoder read past
    // its end.
    promises_more.extra = adpcm_extra(2000);
    Fmt no_samples = adpcm_fmt();
    no_samples.extra = adpcm_extra(0);
    const Case cases[] = {
        { "standard", adpcm_fmt(), true },
        { "six coefficient pairs", six, false },
        { "8-bit samples", eight_bits, false },
        { "block smaller than its header", tiny, false },
        { "more samples per block than a block holds", promises_more, false },
        { "no samples per block", no_samples, false },
    };
    for (const Case& c : cases) {
        audio::FileReaderWAVADPCM reader(
            audio_test::put_device_file("a.wav", riff(chunk("fmt ", c.fmt.bytes()) + fact(3 * 1012) + chunk("data", ramp(3 * 1024)))));
        EXPECT_EQ(reader.is_open(), c.open) << c.what;
    }
    // Without the fact chunk's sample count the ADPCM reader does not open the file, though its
    // format and data are valid.
    std::string no_fact = riff(chunk("fmt ", adpcm_fmt().bytes()) + chunk("data", ramp(1024)));
    EXPECT_FALSE(audio::FileReaderWAVADPCM(audio_test::put_device_file("a.wav", no_fact)).is_open());

    audio::FileReaderWAVADPCM reader(
        audio_test::put_device_file("a.wav", riff(chunk("fmt ", adpcm_fmt().bytes()) + fact(5 * 1012) + chunk("data", ramp(5 * 1024)))));
    ASSERT_TRUE(reader.is_open());
    // The bits of the decoded samples, not the 4 stored in the file.
    EXPECT_EQ(reader.get_bits_per_sample(), 16);
    EXPECT_EQ(reader.get_length(), 5);
    // A time inside a block gives the block that contains it: 2.5 blocks become 2, since decoding
    // can only start at a block's header.
    EXPECT_EQ(reader.time_to_position(1012.0 * 2.5 / 22050), 2);
    EXPECT_DOUBLE_EQ(reader.position_to_time(1), 1012.0 / 22050);
    reader.seek(7);
    EXPECT_EQ(reader.get_position(), 5) << "held at the end";
    reader.seek(-1);
    EXPECT_EQ(reader.get_position(), 0);
    // The request counts blocks while the buffer's size counts bytes; the format travels with the
    // data because the decoder needs it to divide the buffer into blocks again.
    audio::ADPCMData block = reader.get_data(3);
    EXPECT_EQ(block.data.size(), 3 * 1024);
    EXPECT_EQ(block.block_align, 1024);
    EXPECT_EQ(block.channels, 2);
    EXPECT_EQ(block.bits, 4);
    EXPECT_EQ(reader.get_position(), 3);
}

TEST(WAVADPCM, ARefusedBlockIsSilenceAndTheNextDecodes)
{
    // Stereo blocks of 1024 bytes: the first names predictor 7.
    std::string blocks = ramp(2 * 1024);
    blocks[0] = 7;
    // A stereo block begins with one predictor byte for each channel, and 0 to 6 are valid. The
    // ramp would leave 7 in the second byte, as it does in the first block, so both are set here
    // to make this block decodable.
    blocks[1024] = 0;
    blocks[1025] = 1;
    audio::DecoderADPCM decoder;
    audio::ADPCMData data;
    data.data = liba::SharedBuffer(static_cast<int>(blocks.size()), blocks.data());
    data.channels = 2;
    data.bits = 4;
    data.rate = 22050;
    data.block_align = 1024;
    audio::PCMData pcm = decoder.decode(data);
    // The refused block keeps its full length, so the sound after it stays at its proper time.
    ASSERT_EQ(pcm.get_samples(), 2 * 1012);
    std::vector<std::int16_t> s = audio_test::to_samples(std::string(reinterpret_cast<const char*>(pcm.data.data()), pcm.data.size()));
    // 1012 frames of two channels are 2024 values, which is where the second block begins.
    EXPECT_TRUE(std::all_of(s.begin(), s.begin() + 2024, [](std::int16_t v) { return v == 0; }));
    EXPECT_FALSE(std::all_of(s.begin() + 2024, s.end(), [](std::int16_t v) { return v == 0; }));
}

TEST(WAVADPCM, TheLastPartlyFilledBlockIsPlayed)
{
    // 2.5 blocks of samples in 3 blocks of data; a data chunk shorter than the fact count ends earlier.
    std::string file = riff(chunk("fmt ", adpcm_fmt().bytes()) + fact(2 * 1012 + 506) + chunk("data", ramp(3 * 1024)));
    // 2530 samples / 1012 are 2.5 blocks, rounded up so that the last half block is not lost.
    EXPECT_EQ(audio::FileReaderWAVADPCM(audio_test::put_device_file("a.wav", file)).get_length(), 3);
    // Here the fact chunk claims ten blocks and the data has three; the smaller number wins.
    file = riff(chunk("fmt ", adpcm_fmt().bytes()) + fact(10 * 1012) + chunk("data", ramp(3 * 1024)) + chunk("LIST", "xxxx"));
    audio::FileReaderWAVADPCM reader(audio_test::put_device_file("a.wav", file));
    EXPECT_EQ(reader.get_length(), 3) << "the chunk after the data is no audio";
}

TEST(WAVGSM, HeaderRulesAndBlocks)
{
    struct Case {
        const char* what;
        Fmt fmt;
        bool open;
    };
    Fmt rate = gsm_fmt();
    rate.rate = 11025;
    Fmt stereo = gsm_fmt();
    stereo.channels = 2;
    Fmt align = gsm_fmt();
    align.align = 64;
    Fmt per_block = gsm_fmt();
    per_block.extra = le16(2) + le16(160);
    const Case cases[] = {
        { "standard", gsm_fmt(), true },
        { "11025 Hz", rate, false },
        { "stereo", stereo, false },
        { "block of 64 bytes", align, false },
        { "160 samples per block", per_block, false },
    };
    for (const Case& c : cases) {
        audio::FileReaderWAVGSM reader(
            audio_test::put_device_file("g.wav", riff(chunk("fmt ", c.fmt.bytes()) + fact(12 * 320) + chunk("data", ramp(12 * 65)))));
        EXPECT_EQ(reader.is_open(), c.open) << c.what;
    }
    audio::FileReaderWAVGSM reader(
        audio_test::put_device_file("g.wav", riff(chunk("fmt ", gsm_fmt().bytes()) + fact(12 * 320) + chunk("data", ramp(12 * 65)))));
    EXPECT_EQ(reader.get_length(), 12);
    reader.seek(5);
    // Twenty blocks are asked for but only seven follow the fifth, so the buffer is shortened to
    // 455 bytes.
    EXPECT_EQ(reader.get_data(20).data.size(), 7 * 65);
    EXPECT_TRUE(reader.is_end());

    audio::FileReaderWAVGSM short_fact(
        audio_test::put_device_file("g.wav", riff(chunk("fmt ", gsm_fmt().bytes()) + fact(1000) + chunk("data", ramp(4 * 65)))));
    // 1000 / 320 is 3.125, rounded up as for ADPCM.
    EXPECT_EQ(short_fact.get_length(), 4) << "1000 samples: three whole blocks and a part";

    audio::DecoderGSM decoder;
    audio::GSMData data;
    data.data = liba::SharedBuffer(130);
    data.data.fill(0);
    audio::PCMData pcm = decoder.decode(data);
    // 130 bytes are two blocks of 320 samples each.
    EXPECT_EQ(pcm.get_samples(), 640);
    EXPECT_EQ(pcm.rate, 8000);
    EXPECT_EQ(pcm.channels, 1);
    data.data = liba::SharedBuffer(65);
    data.data.fill(0);
    // The same number in another unit: one block gives 320 samples of two bytes, so 640 bytes.
    EXPECT_EQ(decoder.decode(data).data.size(), 640);
}

TEST(WAVBlocks, SeekingToTheCurrentBlockLeavesTheFileAlone)
{
    audio::FileReaderWAVGSM reader(
        audio_test::put_device_file("g.wav", riff(chunk("fmt ", gsm_fmt().bytes()) + fact(4 * 320) + chunk("data", ramp(4 * 65)))));
    reader.get_data(2);
    reader.seek(2);
    EXPECT_EQ(reader.get_position(), 2);
    audio::GSMData next = reader.get_data(1);
    // The third block starts at byte 130, where the ramp holds 130 * 7 mod 256 = 142; the other
    // three blocks start with 0, 199 and 85, so a lost place would show. The cast is needed
    // because 142 is negative in a signed char and would not equal the unsigned byte.
    EXPECT_EQ(next.data.data()[0], static_cast<std::uint8_t>(ramp(3 * 65)[2 * 65]));
}

}
