/*
 * Turns kana into romaji by looking code points up in tables. TranscribeKana walks the source
 * once, reading one unit ahead so that a base and the small ゃ, ゅ or ょ after it are resolved
 * together from kCombined, while other kana go through Single. A doubling mark is carried as a
 * flag to the next syllable. The result is built in a local buffer through Output, which drops
 * what does not fit, and is copied to the caller's buffer at the end.
 */
#include "vocab/Kana.h"

#include <cstring>

namespace {

// Romaji of U+3041 to U+3094 in code order; "" marks the doubling mark.
const char* const kHiragana[] = {
    "a", "a", "i", "i", "u", "u", "e", "e", "o", "o",
    "ka", "ga", "ki", "gi", "ku", "gu", "ke", "ge", "ko", "go",
    "sa", "za", "shi", "zi", "su", "zu", "se", "ze", "so", "zo",
    "ta", "da", "chi", "di", "", "tsu", "du", "te", "de", "to", "do",
    "na", "ni", "nu", "ne", "no",
    "ha", "ba", "pa", "hi", "bi", "pi", "hu", "bu", "pu", "he", "be", "pe", "ho", "bo", "po",
    "ma", "mi", "mu", "me", "mo",
    "ya", "ya", "yu", "yu", "yo", "yo",
    "ra", "ri", "ru", "re", "ro",
    "wa", "wa", "wi", "we", "wo",
    "n", "vu",
};
constexpr WCHAR kHiraganaFirst = 0x3041;
constexpr WCHAR kKatakanaFirst = 0x30A1;
// The katakana block runs in the same order, so one table serves both: U+304B and U+30AB each give
// index 10, "ka".
constexpr int kSameAsHiragana = sizeof kHiragana / sizeof kHiragana[0];
static_assert(kSameAsHiragana == 0x3094 - 0x3041 + 1);
// U+30F5 to U+30FA, which have no hiragana twin.
const char* const kKatakanaTail[] = { "ka", "ke", "va", "vi", "ve", "vo" };

constexpr WCHAR kSmallTsu = 0x3063;
constexpr WCHAR kSmallTsuKatakana = 0x30C3;
constexpr WCHAR kLongVowel = 0x30FC;
constexpr WCHAR kSmall[3] = { 0x3083, 0x3085, 0x3087 }; // ゃ ゅ ょ

// A base with its readings in the order of kSmall, so SmallIndex picks the column: U+304D with ゅ
// (1) gives "kyu".
struct Combined {
    WCHAR base;
    const char* romaji[3];
};
const Combined kCombined[] = {
    { 0x304D, { "kya", "kyu", "kyo" } }, { 0x304E, { "gya", "gyu", "gyo" } }, { 0x3057, { "sha", "shu", "sho" } },
    { 0x3058, { "ja", "ju", "jo" } }, { 0x3061, { "cha", "chu", "cho" } }, { 0x306B, { "nya", "nyu", "nyo" } },
    { 0x3072, { "hya", "hyu", "hyo" } }, { 0x3073, { "bya", "byu", "byo" } }, { 0x3074, { "pya", "pyu", "pyo" } },
    { 0x307F, { "mya", "myu", "myo" } }, { 0x308A, { "rya", "ryu", "ryo" } },
};

int SmallIndex(WCHAR u)
{
    for (int k = 0; k < 3; ++k)
        if (u == kSmall[k])
            return k;
    return -1;
}

const char* Single(WCHAR u)
{
    if (u >= kHiraganaFirst && u < kHiraganaFirst + kSameAsHiragana)
        return kHiragana[u - kHiraganaFirst];
    if (u >= kKatakanaFirst && u < kKatakanaFirst + kSameAsHiragana)
        return kHiragana[u - kKatakanaFirst];
    if (u >= 0x30F5 && u <= 0x30FA)
        return kKatakanaTail[u - 0x30F5];
    return nullptr;
}

class Output {
public:
    Output(WCHAR* buffer, int capacity)
        : m_buffer(buffer)
        , m_capacity(capacity)
    {
    }
    void put(WCHAR u)
    {
        // One place is kept for the terminator, so 260 units hold 259 of text; further units are
        // dropped without an error.
        if (m_length + 1 < m_capacity)
            m_buffer[m_length++] = u;
    }
    void put(const char* ascii)
    {
        for (; *ascii; ++ascii)
            put(static_cast<WCHAR>(*ascii));
    }
    bool empty() const { return m_length == 0; }
    WCHAR last() const { return m_buffer[m_length - 1]; }
    void finish()
    {
        if (m_capacity > 0)
            m_buffer[m_length] = 0;
    }

private:
    WCHAR* m_buffer;
    int m_capacity;
    int m_length { 0 };
};

}

void TranscribeKana(const WCHAR* source, WCHAR* destination, int capacity)
{
    WCHAR work[kTranscriptionUnits];
    Output out(work, kTranscriptionUnits);
    bool doubling = false;
    // A base and the small ゃ, ゅ or ょ after it are taken as one unit here,
    // so no real character can be mistaken for a combined syllable.
    for (const WCHAR* p = source; *p; ++p) {
        const WCHAR u = *p;
        // The small kana was already read with its base one step earlier; without this skip きゃ
        // would give "kya" and then "ya". One at the start of the text is dropped.
        if (SmallIndex(u) >= 0)
            continue;
        const int small = SmallIndex(p[1]);
        const char* romaji = nullptr;
        WCHAR plain = u;
        if (small >= 0) {
            for (const Combined& c : kCombined)
                if (c.base == u)
                    romaji = c.romaji[small];
            // No syllable of that pair: the raised code stands for it.
            if (!romaji)
                plain = static_cast<WCHAR>(u + 10000 * (small + 1));
        } else if (u == kSmallTsu || u == kSmallTsuKatakana) {
            // The mark writes nothing itself, so one at the end of the text leaves no trace.
            doubling = true;
            continue;
        } else {
            romaji = Single(u);
        }
        if (romaji) {
            if (doubling) {
                // The first letter goes out once more before the syllable: っか becomes "kka".
                out.put(static_cast<WCHAR>(romaji[0]));
                doubling = false;
            }
            out.put(romaji);
        } else if (u == kLongVowel && small < 0) {
            // A leading mark has nothing to lengthen.
            if (!out.empty())
                out.put(out.last());
        } else {
            out.put(plain);
        }
    }
    out.finish();
    if (capacity <= 0)
        return;
    // The source has been read in full by now, so destination may be the same buffer. A capacity
    // of 4 cuts "kyaa" to "kya".
    size_t n = 0;
    while (work[n] && n + 1 < static_cast<size_t>(capacity))
        ++n;
    std::memcpy(destination, work, n * sizeof(WCHAR));
    destination[n] = 0;
}
