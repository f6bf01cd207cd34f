/*
 * Runs the MP3 reader, the ID3v1 tag reader and the play chain on files built in memory, among
 * them fixture streams spliced with junk, tags or cuts. The bytes are written as a device file, a
 * reader or chain is opened on the returned path, and blocks are pulled until an empty one marks
 * the end. The reader's tests look at frame lengths and byte positions. Those that decode compare
 * 16-bit samples with a stored reference or with an external decoder, and accept a difference of
 * 1.
 */
#include "AudioTestFiles.h"

#include "audio/FileReaderMP3.h"
#include "audio/ID3v1Tag.h"
#include "audio/PlayChain.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds the 128 bytes of a tag: the marker and a 125-byte body, so offsets into the body are 3
// less than in the tag. The title has to fit in 30 bytes, as the artist is written over whatever
// lies from there on.
std::string id3v1(const std::string& title, int track)
{
    std::string tag = "TAG";
    std::string body(125, '\0');
    // Replaces as many bytes as it puts in, so the body keeps its length and the later fields stay
    // in place.
    body.replace(0, title.size(), title);
    body.replace(30, 6, "Artist");
    body.replace(90, 4, "2004");
    // A zero here with a non-zero byte behind it is how ID3v1.1 marks a track number at the end of
    // the comment field.
    body[122] = 0;
    body[123] = static_cast<char>(track);
    body[124] = 12;
    return tag + body;
}

// Reads on to the first empty block, so the reader is used up afterwards. It collects the frame's
// length, not data.size(), because the buffer also holds bytes behind the frame.
std::vector<int> frame_lengths(audio::FileReaderMP3& reader)
{
    std::vector<int> lengths;
    for (;;) {
        audio::MP3Data block = reader.get_data(1);
        if (block.data.size() == 0)
            return lengths;
        lengths.push_back(block.length);
    }
}

TEST(MP3Reader, AnEmptyFileIsNoMP3)
{
    audio::FileReaderMP3 reader(audio_test::put_device_file("empty.mp3", ""));
    EXPECT_FALSE(reader.is_open());
    // A reader that did not open still answers: it is at its end and gives empty blocks, so a pull
    // loop on it finishes at once.
    EXPECT_TRUE(reader.is_end());
    EXPECT_EQ(reader.get_bitrate(), 0);
    EXPECT_EQ(reader.get_data(1).data.size(), 0);
}

TEST(MP3Reader, AFirstFrameNeedsASuccessorOfTheSameStream)
{
    // An MPEG-1 44100 Hz header whose frame length lands on an MPEG-2 24000 Hz stream.
    std::string lure = std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
    // The lure's length is 144 * 128000 / 44100 = 417 bytes, exactly its 4 + 413, so a valid
    // header does stand where its successor should be. What gives it away is that header's other
    // version and rate.
    std::string stream = audio_test::read_fixture("l3_24s.mp3");
    audio::FileReaderMP3 reader(audio_test::put_device_file("lure.mp3", lure + stream));
    ASSERT_TRUE(reader.is_open());
    EXPECT_EQ(reader.first_header().rate, 24000);
    EXPECT_EQ(reader.first_header().version, 2);
    EXPECT_EQ(reader.get_position(), 417) << "reading starts at the first frame";
    EXPECT_EQ(frame_lengths(reader), std::vector<int>(40, 192));
}

TEST(MP3Reader, TheLastFrameOfAFileIsKeptAndWhatFollowsItIsZero)
{
    std::string stream = audio_test::read_fixture("l3_24s.mp3");
    audio::FileReaderMP3 reader(audio_test::put_device_file("s.mp3", stream));
    std::vector<int> lengths;
    audio::MP3Data last;
    for (audio::MP3Data block = reader.get_data(1); block.data.size() > 0; block = reader.get_data(1)) {
        lengths.push_back(block.length);
        // The loop ends on an empty block, so the last one with data is kept aside.
        last = block;
    }
    EXPECT_EQ(lengths.size(), 40u) << "a file ending on a frame boundary keeps its last frame";
    ASSERT_GE(last.data.size(), 2000);
    // Starts behind the frame's own 192 bytes; the size check above keeps the subtraction from
    // going negative.
    std::string after(reinterpret_cast<const char*>(last.data.data()) + 192, static_cast<size_t>(last.data.size() - 192));
    EXPECT_EQ(after, std::string(after.size(), '\0'));
    EXPECT_TRUE(reader.is_end());

    // Leaves 182 of the last frame's 192 bytes.
    audio::FileReaderMP3 cut(audio_test::put_device_file("cut.mp3", stream.substr(0, stream.size() - 10)));
    EXPECT_EQ(frame_lengths(cut).size(), 39u) << "a frame the file cuts short is not handed on";
}

TEST(MP3Reader, SeekingIsHeldInsideTheFile)
{
    audio::FileReaderMP3 reader(audio_test::device_fixture("l2_22m.mp3"));
    ASSERT_TRUE(reader.is_open());
    reader.seek(reader.get_length() + 5000);
    EXPECT_EQ(reader.get_position(), reader.get_length());
    EXPECT_TRUE(reader.is_end());
    EXPECT_EQ(reader.get_data(1).data.size(), 0);
    reader.seek(-100);
    EXPECT_EQ(reader.get_position(), 0);
    EXPECT_EQ(reader.get_bitrate(), 64000);
    // 64000 bits a second are 8000 bytes a second, so one second in is byte 8000.
    EXPECT_EQ(reader.time_to_position(1.0), 8000);
    EXPECT_DOUBLE_EQ(reader.position_to_time(8000), 1.0);
}

// Junk longer than the reader's window, before the stream (a large ID3v2 tag)
// or inside it, is skipped: the stream plays whole.
TEST(MP3Reader, LongJunkIsSkippedToTheEndOfTheFile)
{
    std::string stream = audio_test::read_fixture("l2_22m.mp3");
    // The fixed seed gives the same junk on each run.
    std::mt19937 random(7);
    // The six zeros leave the tag's size field at 0, so the header does not tell how much to skip
    // and the first frame has to be searched for.
    std::string tag = "ID3\x03" + std::string(6, '\0');
    for (int i = 0; i < 100000; ++i)
        tag += static_cast<char>(random() & 0xFF);
    // The junk inside goes between frames 30 and 31.
    audio::FileReaderMP3 probe(audio_test::put_device_file("p.mp3", stream));
    std::vector<int> lengths = frame_lengths(probe);
    // The sum of the first 30 lengths is a byte offset only as long as the fixture begins with a
    // frame and has no gaps between frames.
    size_t middle = 0;
    for (int i = 0; i < 30; ++i)
        middle += static_cast<size_t>(lengths[static_cast<size_t>(i)]);
    // 'x' is 0x78, so no byte of this junk can begin a frame sync, unlike the random bytes of the
    // tag.
    std::string text_junk(30000, 'x');
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        { "ID3v2 tag of 100 KB", tag + stream },
        { "30 KB inside the stream", stream.substr(0, middle) + text_junk + stream.substr(middle) },
    };
    std::vector<std::int16_t> expected = audio_test::to_samples(audio_test::read_fixture("l2_22m.ref.raw"));
    for (const auto& c : cases) {
        auto chain = audio::PlayChain::create(audio_test::put_device_file("junk.mp3", c.file));
        ASSERT_TRUE(chain) << c.what;
        audio_test::Pcm pcm = audio_test::pull_all(*chain->get_pcm_provider());
        EXPECT_EQ(pcm.samples().size(), expected.size()) << c.what;
        EXPECT_LE(audio_test::max_difference(pcm.samples(), expected), 1) << c.what;
    }
}

// A layer I mutant whose one frame synthesises samples at the top of the decoder's
// fixed-point range: they clamp to full scale of their own sign, as an outside decoder
// of the same library gives them (within its rounding).
TEST(MP3Decoder, SamplesAtTheTopOfTheRangeClampInsteadOfWrapping)
{
    const char* hex = "ffff6160008521a2000001225600000000002ec05d000000000000a9fd4f676753000200000000000000ffff6160"
                      "00045261006b14fc12011e6f76720162697300000000012256000000000000c05d00ff4f6767524946ffff4f6767"
                      "00000000025300000000008a9ff014000000006b14fc12011e01766f726269730000000001225600000000000000"
                      "c05d000000aa530001674f6700000000000000000000008a9ff014010000003dbe6cb40e44ffffffffffffffffff"
                      "ffffff9a03766f7262697334000000fffaffffffffffffffffff929ac650";
    std::string bytes;
    for (size_t i = 0; hex[i] != 0; i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
    ASSERT_EQ(bytes.size(), 214u);
    std::u16string path = audio_test::put_device_file("mutant.mp3", bytes);
    auto chain = audio::PlayChain::create(path);
    ASSERT_TRUE(chain);
    audio_test::Pcm pcm = audio_test::pull_all(*chain->get_pcm_provider());
    std::vector<std::int16_t> ours = audio_test::to_samples(pcm.bytes);
    // In 24 bits: the outside decoder's own rounding for 16 bits wraps at the top too.
    std::string wide = testkit::run_program("madplay -Q -d -b 24 -o raw:- '" + audio_test::device_host_path("mutant.mp3") + "'", "");
    std::vector<std::int16_t> theirs;
    // A sample is three bytes, low byte first. Keeping the upper two drops the lowest 8 bits
    // without rounding: FF FF 7F becomes 0x7FFF.
    for (size_t i = 0; i + 3 <= wide.size(); i += 3)
        theirs.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(wide[i + 1]) | static_cast<std::uint8_t>(wide[i + 2]) << 8));
    ASSERT_EQ(ours.size(), 768u);
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_LE(audio_test::max_difference(ours, theirs), 1);
}

TEST(ID3v1, TheTagGivesTheDisplayName)
{
    std::string stream = audio_test::read_fixture("l3_24s.mp3");
    struct Case {
        const char* what;
        std::string file;
        bool present;
        std::u16string title;
        int track;
    };
    // A tag counts only when it starts 128 bytes before the end. The third case puts the marker
    // 103 bytes before it, the fourth has a stray marker at byte 2000 that must not hide the real
    // tag.
    const Case cases[] = {
        { "title with trailing blanks", stream + id3v1("Blue Moon   ", 7), true, u"Blue Moon", 7 },
        { "no tag", stream, false, u"", 0 },
        { "TAG too close to the end", stream + "TAG" + std::string(100, 'a'), false, u"", 0 },
        { "TAG inside the audio and a real tag", stream.substr(0, 2000) + "TAG" + stream.substr(2000) + id3v1("Real", 0), true,
          u"Real", 0 },
        { "empty title", stream + id3v1("", 3), true, u"", 3 },
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, so the tag and the chain are both read before the
        // next round.
        std::u16string path = audio_test::put_device_file("Song File.mp3", c.file);
        audio::ID3v1Tag tag = audio::read_id3v1(path);
        EXPECT_EQ(tag.present, c.present) << c.what;
        EXPECT_EQ(tag.title, c.title) << c.what;
        EXPECT_EQ(tag.track, c.track) << c.what;
        if (c.present) {
            EXPECT_EQ(tag.artist, u"Artist") << c.what;
            EXPECT_EQ(tag.year, u"2004") << c.what;
            EXPECT_EQ(tag.genre, 12) << c.what;
        }
        auto chain = audio::PlayChain::create(path);
        ASSERT_TRUE(chain) << c.what;
        // An empty title falls back to the file name, even when a tag is present.
        EXPECT_EQ(chain->get_display_name(), c.title.empty() ? u"Song File.mp3" : c.title) << c.what;
    }
}

}
