// The frame's bit stream: headers and side information through a ring of pending headers, so
// that main data may start inside earlier frames (the bit reservoir); Huffman-coded main data;
// ancillary filler. Integer only.
#include "audio/encoder/mp3enc_steps.h"
#include "audio/encoder/mp3enc_tables.h"

#include <algorithm>
#include <cstring>

namespace audio {
namespace {

// Appends the low count bits of value, highest first. Bits are only ever ORed in, so the slot's
// bytes must be zeroed before its first field.
void put_slot_bits(mp3enc_header_slot& slot, uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        if ((value >> i) & 1)
            slot.bytes[slot.bit_count / 8] |= uint8_t(0x80 >> (slot.bit_count % 8));
        ++slot.bit_count;
    }
}

// Writes one pair in the order the format fixes: code word, then linbits and sign of x, then
// linbits and sign of y. With linbits, x = 20 is coded as 15 plus an excess of 5; a zero gets no
// sign bit.
void put_pair(mp3enc_state& st, const mp3enc_huffman_table& table, int x, int y, bool negative_x,
              bool negative_y)
{
    const int linbits = table.linbits;
    int cx = linbits ? std::min(x, 15) : x;
    int cy = linbits ? std::min(y, 15) : y;
    int index = cx * table.xlen + cy;
    mp3enc_put_bits(st, table.codes[index], table.lengths[index]);
    if (linbits && cx == 15)
        mp3enc_put_bits(st, uint32_t(x - 15), linbits);
    if (x)
        mp3enc_put_bits(st, negative_x, 1);
    if (linbits && cy == 15)
        mp3enc_put_bits(st, uint32_t(y - 15), linbits);
    if (y)
        mp3enc_put_bits(st, negative_y, 1);
}

} // namespace

// Position -1 with no free bits makes the first put open byte 0. Both ring indices and the first
// timing are 0, so the first header goes out ahead of any main data.
void mp3enc_init_bitstream(mp3enc_state& st)
{
    st.byte_pos = -1;
    st.bits_free = 0;
    st.total_bits = 0;
    st.next_header = 0;
    st.next_emit = 0;
    st.header_ring[0].timing = 0;
    st.main_data_begin = 0;
    st.data_bits = 0;
}

// Appends main data and slips in each pending header when its position comes up. total_bits counts
// headers and data, data_bits only the data.
void mp3enc_put_bits(mp3enc_state& st, uint32_t value, int count)
{
    st.data_bits += count;
    while (count > 0) {
        if (st.bits_free == 0) {
            ++st.byte_pos;
            st.bits_free = 8;
            mp3enc_header_slot& slot = st.header_ring[st.next_emit];
            // The position is compared only when a new byte is opened, and for equality, so a
            // timing has to be a multiple of 8 or its header would never be sent.
            if (st.total_bits == slot.timing) {
                std::memcpy(st.bit_buffer + st.byte_pos, slot.bytes, size_t(st.header_bytes));
                st.byte_pos += st.header_bytes;
                st.total_bits += 8 * st.header_bytes;
                st.next_emit = (st.next_emit + 1) % mp3enc_header_ring_size;
            }
            st.bit_buffer[st.byte_pos] = 0;
        }
        int k = std::min(count, st.bits_free);
        // Takes the highest k bits still to be written. Writing 10110 with 3 bits free puts 101
        // into this byte and 10 at the top of the next.
        uint32_t bits = (value >> (count - k)) & ((1u << k) - 1);
        st.bit_buffer[st.byte_pos] |= uint8_t(bits << (st.bits_free - k));
        st.bits_free -= k;
        count -= k;
        st.total_bits += k;
    }
}

// Uses up exactly the given number of bits: 70 bits take the 4 mark bytes, 4 characters of the
// version and 6 alternating bits. The alternation carries on from call to call through
// ancillary_bit.
void mp3enc_fill_ancillary(mp3enc_state& st, int bits)
{
    static constexpr uint8_t mark[4] = { 0x53, 0x52, 0x56, 0x4C };
    static constexpr char version[] = "1.15.0";
    for (int i = 0; i < 4 && bits >= 8; ++i) {
        mp3enc_put_bits(st, mark[i], 8);
        bits -= 8;
    }
    if (bits >= 32)
        for (int i = 0; version[i] && bits >= 8; ++i) {
            mp3enc_put_bits(st, uint8_t(version[i]), 8);
            bits -= 8;
        }
    for (; bits > 0; --bits) {
        mp3enc_put_bits(st, uint32_t(st.ancillary_bit), 1);
        st.ancillary_bit ^= 1;
    }
}

// Builds the header and side information in the next ring slot; mp3enc_put_bits copies it into the
// stream later. Must run before the frame's main data is written, as that may reach the header's
// position.
void mp3enc_compose_header(mp3enc_settings& s, int bits_per_frame)
{
    mp3enc_state& st = *s.state;
    const int current = st.next_header;
    mp3enc_header_slot& slot = st.header_ring[current];
    std::memset(slot.bytes, 0, size_t(st.header_bytes));
    slot.bit_count = 0;

    // Below 16000 Hz the twelfth sync bit is 0, which marks MPEG 2.5.
    put_slot_bits(slot, s.output_rate < 16000 ? 0xFFE : 0xFFF, 12);
    put_slot_bits(slot, uint32_t(s.version), 1);
    put_slot_bits(slot, 1, 2); // Layer III
    put_slot_bits(slot, 1, 1); // no CRC
    put_slot_bits(slot, uint32_t(st.bitrate_index), 4);
    put_slot_bits(slot, uint32_t(st.sampling_frequency), 2);
    put_slot_bits(slot, uint32_t(st.padding_bit), 1);
    put_slot_bits(slot, 0, 1);
    put_slot_bits(slot, uint32_t(s.mode), 2);
    put_slot_bits(slot, uint32_t(st.mode_extension), 2);
    put_slot_bits(slot, 0, 1); // copyright
    put_slot_bits(slot, 1, 1); // original, not a copy
    put_slot_bits(slot, 0, 2); // emphasis

    const int channels = st.coded_channels;
    // The count uses 14 to stand for table 16 with one linbit. The swap comes before the side
    // information and mp3enc_write_granule use the number, so both see the same table.
    for (int gr = 0; gr < st.granules; ++gr)
        for (int ch = 0; ch < channels; ++ch)
            for (int& table : st.granule[gr][ch].table_select)
                if (table == 14)
                    table = 16;

    if (s.version == 1) {
        // Nine bits let main data start at most 511 bytes back, the eight bits of the other branch
        // 255. The filler after it rounds the side information to whole bytes: one channel and two
        // granules make 9 + 5 + 4 + 2 * 59 = 136 bits, or 17 bytes.
        put_slot_bits(slot, uint32_t(st.main_data_begin), 9);
        put_slot_bits(slot, 0, channels == 1 ? 5 : 3);
        for (int ch = 0; ch < channels; ++ch)
            for (int band = 0; band < 4; ++band)
                put_slot_bits(slot, uint32_t(st.scfsi[ch][band]), 1);
    } else {
        put_slot_bits(slot, uint32_t(st.main_data_begin), 8);
        put_slot_bits(slot, 0, channels);
    }
    for (int gr = 0; gr < st.granules; ++gr)
        for (int ch = 0; ch < channels; ++ch) {
            const mp3enc_granule_info& info = st.granule[gr][ch];
            put_slot_bits(slot, uint32_t(info.part2_3_length), 12);
            // The field counts pairs, not lines.
            put_slot_bits(slot, uint32_t(info.big_values_lines / 2), 9);
            put_slot_bits(slot, uint32_t(info.global_gain), 8);
            put_slot_bits(slot, uint32_t(info.scalefac_compress), s.version == 1 ? 4 : 9);
            put_slot_bits(slot, 0, 1); // window switching: always the long block
            for (int table : info.table_select)
                put_slot_bits(slot, uint32_t(table), 5);
            put_slot_bits(slot, uint32_t(info.region0_count), 4);
            put_slot_bits(slot, uint32_t(info.region1_count), 3);
            if (s.version == 1)
                put_slot_bits(slot, uint32_t(info.preflag), 1);
            put_slot_bits(slot, uint32_t(info.scalefac_scale), 1);
            put_slot_bits(slot, uint32_t(info.count1table_select), 1);
        }

    st.next_header = (current + 1) % mp3enc_header_ring_size;
    // Timings are positions in total_bits, so the next header is due exactly one frame length
    // after this one.
    st.header_ring[st.next_header].timing = slot.timing + bits_per_frame;
}

// Writes the three big-value regions, then the count1 quadruples, and returns the bits used. Lines
// from count1_end on are zeros and cost nothing.
int mp3enc_write_granule(mp3enc_state& st, const mp3enc_granule_info& info)
{
    const int64_t before = st.data_bits;
    const int* ix = info.ix;
    const int64_t* xr = info.xr;
    // No scale-factor bits: every length is 0 with scalefac_compress 0.
    const int lines = info.big_values_lines;
    // The stored counts are one less than the number of bands, hence + 1 and + 2. Clamping to
    // lines leaves later regions empty when the big values end early.
    int r1 = std::min(st.sfb_long[info.region0_count + 1], lines);
    int r2 = std::min(st.sfb_long[info.region0_count + info.region1_count + 2], lines);
    const int bounds[4] = { 0, r1, r2, lines };
    for (int region = 0; region < 3; ++region) {
        const int t = info.table_select[region];
        if (t == 0)
            continue;
        const mp3enc_huffman_table& table = mp3enc_huffman[t];
        for (int i = bounds[region]; i < bounds[region + 1]; i += 2)
            put_pair(st, table, ix[i], ix[i + 1], xr[i] < 0, xr[i + 1] < 0);
    }
    const int select = info.count1table_select;
    for (int i = lines; i < info.count1_end; i += 4) {
        // The four values are 0 or 1 here and form a 4-bit index: 1, 0, 0, 1 gives 9, followed by
        // two sign bits.
        int index = 8 * ix[i] + 4 * ix[i + 1] + 2 * ix[i + 2] + ix[i + 3];
        mp3enc_put_bits(st, mp3enc_count1_codes[select][index], mp3enc_count1_lengths[select][index]);
        for (int k = 0; k < 4; ++k)
            if (ix[i + k])
                mp3enc_put_bits(st, xr[i + k] < 0, 1);
    }
    // Measured with data_bits because a header may have been inserted in between, which total_bits
    // would count too.
    return int(st.data_bits - before);
}

void mp3enc_format_bitstream(mp3enc_settings& s, int bits_per_frame)
{
    mp3enc_state& st = *s.state;
    mp3enc_compose_header(s, bits_per_frame);
    int main_bits = 0;
    for (int gr = 0; gr < st.granules; ++gr)
        for (int ch = 0; ch < st.coded_channels; ++ch)
            main_bits += mp3enc_write_granule(st, st.granule[gr][ch]);
    mp3enc_fill_ancillary(st, st.drain_bits);
    // Bytes this frame leaves unused are where the next frame's main data may start. A frame of
    // 3336 bits with 36 header bytes, 2640 main bits and 8 drained adds 50; a frame that
    // overspends lowers the value.
    st.main_data_begin += (bits_per_frame - st.drain_bits - main_bits - 8 * st.header_bytes) / 8;
    if (8 * st.main_data_begin != st.reservoir_size)
        st.reservoir_size = 8 * st.main_data_begin;
    // Only differences between timings and total_bits matter, so lowering all of them by the same
    // amount keeps pending headers in place and the counters small.
    if (st.total_bits > 1000000000) {
        for (mp3enc_header_slot& slot : st.header_ring)
            slot.timing -= st.total_bits;
        st.total_bits = 0;
    }
}

// Moves the finished bytes to out and returns their number. If out is too small it returns -1 and
// leaves the buffer as it was; an out_size of 0 turns that check off.
int mp3enc_copy_buffer(mp3enc_state& st, uint8_t* out, int out_size)
{
    // Only whole bytes leave; frames always end on a byte, so nothing stays behind then.
    int whole = st.bits_free == 0 ? st.byte_pos + 1 : st.byte_pos;
    if (whole <= 0)
        return 0;
    if (out_size != 0 && whole > out_size)
        return -1;
    std::memcpy(out, st.bit_buffer, size_t(whole));
    if (st.bits_free == 0) {
        st.byte_pos = -1;
    } else {
        // The unfinished byte moves to the front, so that later bits join those already in it.
        st.bit_buffer[0] = st.bit_buffer[st.byte_pos];
        st.byte_pos = 0;
    }
    return whole;
}

// Fills the stream up to the end of the last frame composed, which also pushes out the headers
// still waiting in the ring.
void mp3enc_finish_stream(mp3enc_settings& s)
{
    mp3enc_state& st = *s.state;
    const int last = (st.next_header + mp3enc_header_ring_size - 1) % mp3enc_header_ring_size;
    int free_bits = st.header_ring[last].timing - st.total_bits;
    if (free_bits >= 0) {
        // Waiting headers are inserted by mp3enc_put_bits itself, so their bits are not filler.
        // With the last header 800 bits ahead, one waiting header of 36 bytes and a 3336-bit
        // frame, 800 - 288 + 3336 = 3848 bits are filled.
        int waiting = (last - st.next_emit + mp3enc_header_ring_size) % mp3enc_header_ring_size + 1;
        free_bits -= waiting * 8 * st.header_bytes;
    }
    free_bits += 8 * mp3enc_frame_bytes(s, st.padding_bit);
    if (free_bits >= 0)
        mp3enc_fill_ancillary(st, free_bits);
    st.reservoir_size = 0;
    st.main_data_begin = 0;
}

} // namespace audio
