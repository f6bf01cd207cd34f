#pragma once
// Constant tables of MPEG audio Layer III (ISO/IEC 11172-3, ISO/IEC 13818-3 and the low-rate
// extension) as this encoder uses them.
#include <cstdint>

namespace audio {

// One Huffman code table for pairs (x, y), each member 0 .. xlen - 1; entry x * xlen + y.
struct mp3enc_huffman_table {
    int xlen { 0 };
    int linbits { 0 };
    const uint32_t* codes { nullptr };
    const uint8_t* lengths { nullptr };
};

// Tables 0 to 31 as the side information numbers them; 4 and 14 do not exist (xlen 0), 0 codes
// nothing, 16 to 23 share the codes of 16 and 24 to 31 those of 24.
extern const mp3enc_huffman_table mp3enc_huffman[32];

// Count1 tables A and B for quadruples, entry 8v + 4w + 2x + y.
extern const uint32_t mp3enc_count1_codes[2][16];
extern const uint8_t mp3enc_count1_lengths[2][16];

// The analysis window C[0..256] of the standard in units of 2^-21 (the same integers as its
// synthesis window D = 32 C in units of 2^-16); the rest follows from mp3enc_window_c21.
extern const int32_t mp3enc_window_half[257];
int32_t mp3enc_window_c21(int i);

// Scale-factor band boundaries of the nine output rates, in the order of mp3enc_rate_index.
extern const int mp3enc_sfb_long_table[9][23];
extern const int mp3enc_sfb_short_table[9][14];
// 0..8 for 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000; -1 for any other rate.
int mp3enc_rate_index(int rate);

// Layer III bit rates in kbit/s by header ID bit (0: MPEG-2 and 2.5, 1: MPEG-1), index 0 free.
extern const int mp3enc_bitrates[2][15];

// Aliasing-reduction butterflies, Q14.
extern const int32_t mp3enc_alias_cs[8];
extern const int32_t mp3enc_alias_ca[8];

// Region subdivision by the count of scale-factor bands the big values reach: region0, region1.
extern const int8_t mp3enc_subdivision[23][2];

} // namespace audio
