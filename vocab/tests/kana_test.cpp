/*
 * Checks TranscribeKana by comparing its output unit for unit with romaji written out by hand.
 * Tests go through Transcribe, which hands over a marked buffer with a capacity and returns what
 * stands before the terminator. A changed romaji has to be changed in the word list and in both
 * code-order lists.
 */
#include "vocab/Kana.h"

#include "platform/core/wtext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Transcribe(const std::u16string& text, int capacity = kTranscriptionUnits)
{
    WCHAR out[kTranscriptionUnits + 8];
    // A terminator written too late lets these marks into the returned text, so the comparison
    // fails.
    std::fill(std::begin(out), std::end(out), u'#');
    TranscribeKana(text.c_str(), out, capacity);
    return out;
}

TEST(Kana, WordsAndTheirRomaji)
{
    // Small hiragana ya joins the syllable before it, small katakana ya stays separate, hence
    // "shiyatsu". The doubling mark waits past an x for the next kana. A pair without a combined
    // syllable gives the first code plus 10000: ka is 12363, so 22363, U+575B.
    struct Case {
        const char16_t* kana;
        const char16_t* romaji;
    } cases[] = {
        { u"\u304d\u3083\u304f", u"kyaku" },
        { u"\u304c\u3063\u3053\u3046", u"gakkou" },
        { u"\u30e9\u30fc\u30e1\u30f3", u"raamen" },
        { u"\u30b7\u30e3\u30c4", u"shiyatsu" },
        { u"\u3061\u3087\u3063\u3068", u"chotto" },
        { u"\u3063x\u304b", u"xkka" },
        { u"\u304b\u3083", u"\u575b" },
        { u"n\u01d0 h\u01ceo", u"n\u01d0 h\u01ceo" },
        { u"\u3072\u3089\u304c\u306a \u30ab\u30bf\u30ab\u30ca", u"hiragana katakana" },
        { u"\u30f4\u30a1\u30f5\u30f6\u30f7\u30fa", u"vuakakevavo" },
        { u"\u3058\u3085\u3046\u3057\u3087", u"juusho" },
        { u"", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Transcribe(c.kana), c.romaji) << platform::to_host_utf8(c.kana);
}

TEST(Kana, EveryKanaOfTheTableHasItsRomaji)
{
    // Hiragana and katakana in code order, the doubling marks left out.
    const char* expected =
        "a a i i u u e e o o ka ga ki gi ku gu ke ge ko go sa za shi zi su zu se ze so zo ta da chi di tsu du te de to do "
        "na ni nu ne no ha ba pa hi bi pi hu bu pu he be pe ho bo po ma mi mu me mo ya ya yu yu yo yo ra ri ru re ro "
        "wa wa wi we wo n vu";
    std::string hira, kata;
    for (char16_t u = 0x3041; u <= 0x3094; ++u) {
        if (u == 0x3063 || u == 0x3083 || u == 0x3085 || u == 0x3087)
            continue;
        hira += platform::to_host_utf8(Transcribe(std::u16string(1, u))) + " ";
    }
    for (char16_t u = 0x30a1; u <= 0x30f4; ++u)
        if (u != 0x30c3)
            kata += platform::to_host_utf8(Transcribe(std::u16string(1, u))) + " ";
    // The small hiragana ゃ ゅ ょ only combine, so hiragana has each of ya, yu, yo once.
    EXPECT_EQ(hira, std::string("a a i i u u e e o o ka ga ki gi ku gu ke ge ko go sa za shi zi su zu se ze so zo ta da chi di "
                                "tsu du te de to do na ni nu ne no ha ba pa hi bi pi hu bu pu he be pe ho bo po ma mi mu me mo "
                                "ya yu yo ra ri ru re ro wa wa wi we wo n vu "));
    EXPECT_EQ(kata, std::string(expected) + " ");
}

// Code points that the stored form of combined syllables used to stand for
// are real characters and pass through.
TEST(Kana, RealCharactersAtCombinedCodesPassThrough)
{
    EXPECT_EQ(Transcribe(u"\u575d\u7b1d"), u"\u575d\u7b1d");
    // 2353 plus 10000 is 12353, itself the code of small hiragana a; it must come out as that
    // unit, not as "a".
    EXPECT_EQ(Transcribe(u"\u0931\u3083"), std::u16string(1, char16_t(0x0931 + 10000)));
}

TEST(Kana, LongTextsAreCutAndALeadingMarkWritesNothing)
{
    // The full romaji would take 765 units. 86 whole syllables make 258, so the cut at 259 falls
    // inside one.
    std::u16string long_text(255, u'\u3057');
    std::u16string out = Transcribe(long_text);
    EXPECT_EQ(out.size(), 259u);
    EXPECT_EQ(out.substr(0, 6), u"shishi");
    EXPECT_EQ(Transcribe(u"\u30fc\u30fc\u30a2\u30fc"), u"aa");
    // The capacity counts the terminator: "ka" and its zero fill all 3 units.
    EXPECT_EQ(Transcribe(u"\u304b\u304d", 3), u"ka");
    EXPECT_EQ(Transcribe(u"\u3083\u3085"), u"");
}

}
