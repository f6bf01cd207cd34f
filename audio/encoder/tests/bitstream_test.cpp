// The frame bit stream: filler, the end of the stream, digital silence byte for byte, and the
// Huffman tables proven through an outside decoder.
#include "audio/encoder/mp3enc_steps.h"
#include "audio/encoder/mp3enc_tables.h"
#include "audio/encoder/testsupport/Mp3TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>

namespace audio {
namespace {

std::string hex(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < count; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

std::string bit_string(const uint8_t* bytes, int bits)
{
    std::string s;
    for (int i = 0; i < bits; ++i)
        s += char('0' + ((bytes[i / 8] >> (7 - i % 8)) & 1));
    return s;
}

// A bit writer with no header due: only what is put comes out.
struct Writer {
    Writer()
        : settings(mp3enc_create(44100, 1, 64))
        , state(*settings->state)
    {
        state.header_ring[state.next_emit].timing = -1;
    }
    std::string take_bits(int bits)
    {
        uint8_t out[2500] = {};
        std::memcpy(out, state.bit_buffer, size_t(state.byte_pos + 1));
        return bit_string(out, bits);
    }
    std::unique_ptr<mp3enc_settings> settings;
    mp3enc_state& state;
};

TEST(Mp3Bitstream, AncillaryFiller)
{
    {
        Writer w;
        mp3enc_fill_ancillary(w.state, 7);
        EXPECT_EQ(w.take_bits(7), "0101010");
        mp3enc_fill_ancillary(w.state, 3);
        EXPECT_EQ(w.take_bits(10), "0101010101"); // the next filler goes on with 1
    }
    {
        Writer w;
        mp3enc_fill_ancillary(w.state, 40);
        EXPECT_EQ(hex(w.state.bit_buffer, 5), "5352564c55");
    }
    {
        Writer w;
        mp3enc_fill_ancillary(w.state, 96);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.state.bit_buffer) + 4, 6), "1.15.0");
        EXPECT_EQ(hex(w.state.bit_buffer, 12), "5352564c312e31352e305555");
    }
    {
        Writer w;
        mp3enc_fill_ancillary(w.state, 20);
        EXPECT_EQ(w.take_bits(20), "0101001101010010" "0101");
    }
}

TEST(Mp3Bitstream, HeaderGoesInWhereItsFrameBegins)
{
    // Bits written before the header's position come first; the header is put in at the
    // first byte that starts at its timing.
    Writer w;
    w.state.header_bytes = 2;
    w.state.header_ring[0].timing = 16;
    w.state.header_ring[0].bytes[0] = 0xAB;
    w.state.header_ring[0].bytes[1] = 0xCD;
    w.state.header_ring[1].timing = 1000;
    mp3enc_put_bits(w.state, 0x1234, 16);
    mp3enc_put_bits(w.state, 0x5, 4);
    EXPECT_EQ(hex(w.state.bit_buffer, 5), "1234abcd50");
    EXPECT_EQ(w.state.total_bits, 36);
    EXPECT_EQ(w.state.data_bits, 20);
}

TEST(Mp3Bitstream, Table14IsWrittenAs16)
{
    auto s = mp3enc_create(44100, 1, 128);
    mp3enc_state& st = *s->state;
    st.granule[0][0].table_select[1] = 14;
    st.granule[1][0].table_select[2] = 14;
    mp3enc_compose_header(*s, 8 * mp3enc_frame_bytes(*s, 0));
    EXPECT_EQ(st.granule[0][0].table_select[1], 16);
    EXPECT_EQ(st.granule[1][0].table_select[2], 16);
    // Granule 0 table_select[1] sits at bits 32 + 18 + 12 + 9 + 8 + 4 + 1 + 5 of the slot.
    std::string bits = bit_string(st.header_ring[0].bytes, 8 * st.header_bytes);
    EXPECT_EQ(bits.substr(32 + 18 + 12 + 9 + 8 + 4 + 1 + 5, 5), "10000");
}

// Silence is deterministic: the whole stream is compared by its digest, its first frame
// byte for byte. The first frame carries gain 210 and no main data; its space is the
// reservoir that the later frames fill with the filler ("SRVL", "1.15.0", then 0x55).
struct SilenceCase {
    int rate;
    int channels;
    int kbps;
    size_t length;
    const char* md5;
    const char* first_frame; // header, side information and the first 16 bytes after them
};

TEST(Mp3Bitstream, DigitalSilenceByteForByte)
{
    const SilenceCase cases[] = {
        { 44100, 1, 64, 8359, "d99c5059e414b4f4787f4cfae9acffd5",
          "fffb50c4" "0003c00001a400000000000034800000" "00"
          "5352564c312e31352e30555555555555" },
        { 22050, 2, 64, 8777, "237dc90fdabbe0ceb473a55fa997ca58",
          "fff38064" "00000001a4000000000000034800000000"
          "5352564c312e31352e30555555555555" },
        { 11025, 1, 32, 4806, "c89f7b512636740282e8024d9f5150c0",
          "ffe340c4" "000000034800000000"
          "5352564c312e31352e30555555555555" },
    };
    mp3test::Scratch scratch;
    for (const SilenceCase& c : cases) {
        mp3test::Pcm silence { c.rate, c.channels, std::vector<int16_t>(size_t(c.rate * c.channels)) };
        mp3test::Encoded e = mp3test::encode(silence, c.kbps);
        ASSERT_EQ(e.bytes.size(), c.length) << c.rate;
        std::string path = scratch.file("silence.mp3");
        mp3test::write_file(path, e.bytes);
        std::string digest;
        mp3test::run("md5sum '" + path + "'", &digest);
        EXPECT_EQ(digest.substr(0, 32), c.md5) << c.rate;
        std::string expected = c.first_frame;
        EXPECT_EQ(hex(e.bytes.data(), expected.size() / 2), expected) << c.rate;
        EXPECT_EQ(mp3test::ffmpeg_strict_complaints(path), "");
        mp3test::Decoded decoded = mp3test::decode_ffmpeg(scratch, path);
        for (int16_t v : decoded.pcm.samples)
            ASSERT_EQ(v, 0);
    }
}

TEST(Mp3Bitstream, StreamEndsWithWholeFramesFilledWithTheFiller)
{
    mp3test::Pcm tone { 22050, 2, std::vector<int16_t>(22050 * 2) };
    for (size_t n = 0; n < tone.frames(); ++n)
        tone.samples[2 * n] = tone.samples[2 * n + 1] = int16_t(8000 * std::sin(double(n) * 0.3));
    mp3test::Encoded e = mp3test::encode(tone, 64);
    std::string error;
    auto frames = mp3test::walk_frames(e.bytes, &error);
    ASSERT_TRUE(error.empty()) << error;
    // The last bytes are filler: 0x55 or 0xaa (the toggle), or the marks.
    const uint8_t* end = e.bytes.data() + e.bytes.size();
    EXPECT_TRUE(end[-1] == 0x55 || end[-1] == 0xaa) << int(end[-1]);
}

// Hours into a stream (started there rather than encoded): the writer's counts pass the
// 32-bit range and its stream position its wrap, and the bytes are those of a fresh stream.
TEST(Mp3Bitstream, ALongStreamWritesTheSameBytesAsAFreshOne)
{
    auto encode_tone = [](bool late) {
        auto s = mp3enc_create(48000, 2, 320);
        mp3enc_state& st = *s->state;
        if (late) {
            st.data_bits = int64_t(INT32_MAX) - 20000;
            st.total_bits = 1000000000 - 30000;
            st.header_ring[0].timing = st.total_bits;
        }
        std::vector<int16_t> left(1152), right(1152);
        std::vector<uint8_t> bytes, out(8192);
        for (int call = 0; call < 40; ++call) {
            for (int i = 0; i < 1152; ++i) {
                double t = double(call * 1152 + i) / 48000;
                left[size_t(i)] = int16_t(12000 * std::sin(2 * M_PI * 1000 * t));
                right[size_t(i)] = int16_t(9000 * std::sin(2 * M_PI * 1500 * t));
            }
            int n = mp3enc_encode_buffer(*s, left.data(), right.data(), 1152, out.data(), int(out.size()));
            EXPECT_GE(n, 0);
            bytes.insert(bytes.end(), out.begin(), out.begin() + std::max(n, 0));
        }
        int n = mp3enc_encode_flush(*s, out.data(), int(out.size()));
        EXPECT_GE(n, 0);
        bytes.insert(bytes.end(), out.begin(), out.begin() + std::max(n, 0));
        if (late) {
            EXPECT_GT(st.data_bits, int64_t(INT32_MAX));
            EXPECT_LT(st.total_bits, 1000000);
        }
        return bytes;
    };
    const std::vector<uint8_t> fresh = encode_tone(false);
    ASSERT_GT(fresh.size(), 40u * 960);
    EXPECT_TRUE(encode_tone(true) == fresh);
}

// --- The Huffman tables through an outside decoder ------------------------------------------
//
// The same quantised values coded with two different tables must decode to the same samples;
// a wrong codeword in either makes the decoder read other values (or lose its way). Streams
// are written at 32000 Hz, 320 kbit/s, one channel: frames of 1440 bytes, never padded, with
// the main data of each frame inside it (main_data_begin 0).

struct Pair {
    int x;
    int y;
};

struct GranuleSpec {
    std::vector<int> ix; // big values, then quadruples
    int big_values_lines { 0 };
    int table { 0 };
    int count1_table { 0 };
};

int measure(const GranuleSpec& g, mp3enc_granule_info& info, const mp3enc_state& like)
{
    static auto scratch = mp3enc_create(32000, 1, 320);
    mp3enc_state& st = *scratch->state;
    std::memcpy(st.sfb_long, like.sfb_long, sizeof st.sfb_long);
    st.header_ring[st.next_emit].timing = -1;
    st.byte_pos = -1;
    st.bits_free = 0;
    return mp3enc_write_granule(st, info);
}

void fill(const GranuleSpec& g, mp3enc_granule_info& info, const mp3enc_state& st)
{
    info = mp3enc_granule_info {};
    for (size_t i = 0; i < g.ix.size(); ++i) {
        info.ix[i] = g.ix[i];
        info.xr[i] = i % 3 == 1 ? -1 : 1;
    }
    info.big_values_lines = g.big_values_lines;
    info.count1_end = int(g.ix.size());
    info.global_gain = 150;
    for (int& t : info.table_select)
        t = g.table;
    if (g.big_values_lines > 0) {
        info.region0_count = st.region0_table[g.big_values_lines / 2];
        info.region1_count = st.region1_table[g.big_values_lines / 2];
    }
    info.count1table_select = g.count1_table;
    info.part2_3_length = measure(g, info, st);
}

std::vector<uint8_t> write_stream(std::vector<GranuleSpec> granules)
{
    auto s = mp3enc_create(32000, 1, 320);
    mp3enc_state& st = *s->state;
    mp3enc_build_region_table(st);
    const int bits_per_frame = 8 * mp3enc_frame_bytes(*s, 0);
    // Silent granules before and after, so that every coded one is fully played out.
    granules.insert(granules.begin(), GranuleSpec {});
    granules.resize(granules.size() + 4);
    if (granules.size() % 2)
        granules.emplace_back();
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> out(8192);
    for (size_t g = 0; g < granules.size(); g += 2) {
        int main_bits = 0;
        for (int gr = 0; gr < 2; ++gr) {
            fill(granules[g + size_t(gr)], st.granule[gr][0], st);
            main_bits += st.granule[gr][0].part2_3_length;
        }
        EXPECT_LE(main_bits, bits_per_frame - 8 * st.header_bytes);
        st.drain_bits = bits_per_frame - 8 * st.header_bytes - main_bits;
        mp3enc_format_bitstream(*s, bits_per_frame);
        EXPECT_EQ(st.main_data_begin, 0);
        int n = mp3enc_copy_buffer(st, out.data(), 0);
        bytes.insert(bytes.end(), out.begin(), out.begin() + n);
    }
    mp3enc_finish_stream(*s);
    int n = mp3enc_copy_buffer(st, out.data(), 0);
    bytes.insert(bytes.end(), out.begin(), out.begin() + n);
    return bytes;
}

// Pairs coded with one table, 64 pairs a granule (at most 64 x 47 bits), so that the same
// pairs fall into the same granules whatever the table.
void add_big_values(std::vector<GranuleSpec>& granules, std::vector<std::string>& labels,
                    const std::vector<Pair>& pairs, int table, const std::string& label)
{
    for (size_t first = 0; first < pairs.size(); first += 64) {
        GranuleSpec g;
        g.table = table;
        for (size_t i = first; i < std::min(pairs.size(), first + 64); ++i) {
            g.ix.push_back(pairs[i].x);
            g.ix.push_back(pairs[i].y);
        }
        g.big_values_lines = int(g.ix.size());
        granules.push_back(g);
        labels.push_back(label);
    }
}

std::vector<float> decode_float(const mp3test::Scratch& scratch, const std::vector<uint8_t>& mp3, const std::string& name)
{
    std::string in = scratch.file(name + ".mp3"), out = scratch.file(name + ".f32");
    mp3test::write_file(in, mp3);
    std::string messages;
    int rc = mp3test::run("ffmpeg -nostdin -v error -i '" + in + "' -f f32le -y '" + out + "'", &messages);
    EXPECT_EQ(rc, 0) << messages;
    EXPECT_EQ(messages, "") << name;
    std::vector<uint8_t> bytes = mp3test::read_file(out);
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    return samples;
}

// Decoded sample s belongs to granule s / 576 - 1 of the list (the silent lead granule of the
// stream and the decoder's one granule of overlap cancel).
void expect_same_sound(const std::vector<float>& a, const std::vector<float>& b, const std::vector<std::string>& labels)
{
    ASSERT_EQ(a.size(), b.size());
    double energy = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        energy += double(a[i]) * a[i];
        if (std::fabs(a[i] - b[i]) > 1e-6f * (1 + std::fabs(a[i]))) {
            size_t granule = i / 576;
            std::string where = granule >= 1 && granule - 1 < labels.size() ? labels[granule - 1] : "the stream's end";
            ADD_FAILURE() << "sample " << i << " differs: " << a[i] << " against " << b[i] << ", in " << where;
            return;
        }
    }
    EXPECT_GT(energy, 0);
}

TEST(Mp3Bitstream, EveryCodewordOfTheSmallTablesDecodesAsInTable16)
{
    std::vector<GranuleSpec> coded, as16;
    std::vector<std::string> labels, ignored;
    for (int table : { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15 }) {
        const int n = mp3enc_huffman[table].xlen;
        std::vector<Pair> pairs;
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                pairs.push_back({ x, y });
        add_big_values(coded, labels, pairs, table, "table " + std::to_string(table));
        add_big_values(as16, ignored, pairs, 16, "");
    }
    mp3test::Scratch scratch;
    expect_same_sound(decode_float(scratch, write_stream(coded), "coded"), decode_float(scratch, write_stream(as16), "as16"), labels);
}

TEST(Mp3Bitstream, EveryCodewordAndLinbitsOfTheLargeTablesDecodeAlike)
{
    // Each pair of tables from the two families that hold the same largest value.
    const std::pair<int, int> pairs_of_tables[] = {
        { 16, 24 }, { 17, 24 }, { 18, 24 }, { 19, 24 }, { 20, 26 }, { 21, 28 },
        { 22, 30 }, { 23, 31 }, { 25, 20 }, { 27, 21 }, { 29, 22 },
    };
    std::mt19937 random(99);
    std::vector<GranuleSpec> one, other;
    std::vector<std::string> labels, ignored;
    for (auto [a, b] : pairs_of_tables) {
        int largest = 15 + (1 << std::min(mp3enc_huffman[a].linbits, mp3enc_huffman[b].linbits)) - 1;
        auto value = [&](int v) { return v < 15 ? v : 15 + int(random() % uint32_t(largest - 14)); };
        std::vector<Pair> pairs;
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                pairs.push_back({ value(x), value(y) });
        pairs.push_back({ largest, largest });
        std::string label = "tables " + std::to_string(a) + " and " + std::to_string(b);
        add_big_values(one, labels, pairs, a, label);
        add_big_values(other, ignored, pairs, b, label);
    }
    mp3test::Scratch scratch;
    expect_same_sound(decode_float(scratch, write_stream(one), "one"), decode_float(scratch, write_stream(other), "other"), labels);
}

TEST(Mp3Bitstream, Count1TablesDecodeAlike)
{
    GranuleSpec a;
    for (int q = 0; q < 16; ++q)
        for (int k = 3; k >= 0; --k)
            a.ix.push_back((q >> k) & 1);
    a.ix.insert(a.ix.end(), { 1, 1, 1, 1 });
    GranuleSpec b = a;
    b.count1_table = 1;
    std::vector<GranuleSpec> as_pairs;
    std::vector<std::string> labels;
    std::vector<Pair> pairs;
    for (size_t i = 0; i < a.ix.size(); i += 2)
        pairs.push_back({ a.ix[i], a.ix[i + 1] });
    add_big_values(as_pairs, labels, pairs, 1, "count1 quadruples");
    mp3test::Scratch scratch;
    auto table_a = decode_float(scratch, write_stream({ a }), "a");
    expect_same_sound(table_a, decode_float(scratch, write_stream({ b }), "b"), labels);
    expect_same_sound(table_a, decode_float(scratch, write_stream(as_pairs), "c"), labels);
}

} // namespace
} // namespace audio
