/*
 * Checks conversion between 8-bit, UTF-16 and UTF-8 text, the number and word scanners, and the
 * reading of text files. Where a full range can be covered, the result is compared with the output
 * of iconv, so a mistake made alike in both directions still shows. Single cases then fix the
 * edges: what replaces an unmappable character, where scanning stops, and which leading bytes make
 * a file wide.
 */
#include "base/File.h"
#include "base/StringToInt.h"
#include "base/TextConversion.h"
#include "base/Utf8.h"

#include "platform/core/files.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace {

// Passes the size explicitly, so the buffer needs no terminator and embedded NULs survive.
std::string bytes_of(const liba::SharedBuffer& b) { return std::string(reinterpret_cast<const char*>(b.data()), static_cast<size_t>(b.size())); }

TEST(TextConversion, AnsiBothWaysOverAllBytesAgreesWithIconv)
{
    std::string all;
    for (int b = 1; b < 256; ++b) {
        // Windows-1252 assigns no character to these five bytes, so there is no agreed result to
        // compare.
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            all += static_cast<char>(b);
    }
    std::u16string wide;
    ASSERT_TRUE(liba::widen(all, wide));
    EXPECT_EQ(testkit::utf16le(wide), testkit::run_program("iconv -f WINDOWS-1252 -t UTF-16LE", all));
    std::string back;
    ASSERT_TRUE(liba::narrow(wide, back));
    EXPECT_EQ(back, all);

    std::u16string untouched = u"keep";
    // A length of zero succeeds and clears the output, whatever the pointer refers to.
    EXPECT_TRUE(os::ansi_to_wide("x", 0, untouched));
    EXPECT_EQ(untouched, u"");
    std::string narrowed;
    // Characters with no Windows-1252 form become question marks, one for each unit.
    EXPECT_TRUE(os::wide_to_ansi(u"\u4E2D\u0100x", 3, narrowed));
    EXPECT_EQ(narrowed, "??x");
    // The letter and its combining accent are joined first, so two units give one byte.
    EXPECT_TRUE(os::wide_to_ansi(u"e\u0301", 2, narrowed));
    EXPECT_EQ(narrowed, "\xE9") << "composite check";
}

TEST(TextConversion, RangesAndInserters)
{
    const char narrow_text[] = "caf\xE9";
    std::u16string w = u"old";
    // For strings the whole range is taken, the old content is replaced and the end is returned.
    EXPECT_EQ(liba::from_range(w, narrow_text, narrow_text + 4), narrow_text + 4);
    EXPECT_EQ(w, u"caf\u00E9");
    std::string n = "old";
    const char16_t wide[] = u"\u20ACx";
    EXPECT_EQ(liba::from_range(n, wide, wide + 2), wide + 2);
    EXPECT_EQ(n, "\x80x");
    int v = 5;
    const char16_t number[] = u" 17 ";
    // For a number the scan skips the leading blank and stops right after the 7, at index 3,
    // leaving the trailing blank unread.
    EXPECT_EQ(liba::from_range(v, number, number + 4), number + 3);
    EXPECT_EQ(v, 17);
    using liba::operator<<;
    std::string s = "n=";
    s << -3;
    EXPECT_EQ(s, "n=-3");
    std::u16string t = u"a";
    // The inserter appends where from_range replaces, and it widens the narrow text on the way.
    t << "b\xE9";
    EXPECT_EQ(t, u"ab\u00E9");
}

TEST(TextConversion, ScannersAndParseInt)
{
    struct Case {
        const char16_t* text;
        bool found;
        int value;    // with 99 as the caller's default
        int stop;     // index of the returned position
    };
    // Leading blanks may be Unicode ones, but only ASCII digits count, and a sign must touch its
    // first digit. Too large a number is held at INT_MAX or INT_MIN while all its digits are still
    // consumed, so the last entry stops at 20. With no digits the result is null and the caller's
    // 99 stays.
    const Case cases[] = {
        { u"  -42x", true, -42, 5 },
        { u"+", false, 99, 0 },
        { u"abc", false, 99, 0 },
        { u"   ", false, 99, 0 },
        { u"", false, 99, 0 },
        { u"- 5", false, 99, 0 },
        { u"\u00A0\u30007", true, 7, 3 },
        { u"12\u0663", true, 12, 2 },
        { u"\u0661\u0662", false, 99, 0 },
        { u"\uFF15", false, 99, 0 },
        { u"2147483647", true, INT_MAX, 10 },
        { u"2147483648", true, INT_MAX, 10 },
        { u"-2147483648", true, INT_MIN, 11 },
        { u"-99999999999999999999", true, INT_MIN, 21 },
        { u"99999999999999999999", true, INT_MAX, 20 },
    };
    for (const auto& c : cases) {
        std::u16string text = c.text;
        int value = 99;
        const char16_t* end = liba::parse_int(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(end != nullptr, c.found) << int(text.size());
        EXPECT_EQ(value, c.value);
        if (end) {
            EXPECT_EQ(end - text.data(), c.stop);
        }
        int other = 99;
        // The string form has to agree with parse_int on each entry, in the result and in the
        // value left behind.
        EXPECT_EQ(string_to_int(text, other), c.found);
        EXPECT_EQ(other, c.value);
    }
    std::u16string word;
    const std::u16string line = u"key=value rest";
    const char16_t* at = liba::read_word(word, line.data(), line.data() + line.size());
    // Only the blank ends a word; the "=" is part of it.
    EXPECT_EQ(word, u"key=value");
    EXPECT_EQ(*at, u' ');
    EXPECT_EQ(liba::skip_spaces(at, line.data() + line.size()), at + 1);
    EXPECT_TRUE(os::is_space(0x3000));
    // The classifier accepts this Arabic-Indic digit although parse_int above refuses others of
    // its kind, so one can't stand in for the other.
    EXPECT_TRUE(os::is_digit(0x0660));
}

TEST(TextConversion, Utf8AgreesWithIconv)
{
    EXPECT_EQ(liba::utf8_length(127), 1);
    EXPECT_EQ(liba::utf8_length(128), 2);
    EXPECT_EQ(liba::utf8_length(65535), 3);
    EXPECT_EQ(liba::utf8_length(65536), 4);
    // The length follows the older scheme of up to six bytes and 31 bits; a value with the top bit
    // set has no length and gives 0.
    EXPECT_EQ(liba::utf8_length(0x7FFFFFFF), 6);
    EXPECT_EQ(liba::utf8_length(0x80000000u), 0);
    unsigned char six[6];
    EXPECT_EQ(liba::utf8_encode(0x7FFFFFFF, six), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(six), 6), "\xFD\xBF\xBF\xBF\xBF\xBF");
    EXPECT_EQ(liba::utf8_encode(0x80000000u, six), 0);

    std::u16string units;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        // Surrogates are left out because they have no meaning alone; the pairs added below cover
        // the first and last characters beyond 0xFFFF.
        if (c < 0xD800 || c > 0xDFFF)
            units += static_cast<char16_t>(c);
    }
    units += u"\U0001F600\U00010000\U0010FFFF";
    std::string reference = testkit::run_program("iconv -f UTF-16LE -t UTF-8", testkit::utf16le(units));
    std::string ours = bytes_of(liba::to_utf8(units));
    EXPECT_EQ(ours, reference);
    EXPECT_EQ(liba::from_utf8(ours.data(), static_cast<int>(ours.size())), units);

    EXPECT_EQ(bytes_of(liba::to_utf8(u"abc")), "abc");
    EXPECT_EQ(bytes_of(liba::to_utf8(u"\u00E9")), "\xC3\xA9");
    // The replacement character U+FFFD, three bytes long, takes the surrogate's place and the text
    // goes on after it.
    EXPECT_EQ(bytes_of(liba::to_utf8(u"a\xD800z")), "a\xEF\xBF\xBDz") << "a lone surrogate is no valid UTF-8";
}

TEST(TextConversion, FromUtf8EndsAtTheFirstBadSequence)
{
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    // Decoding keeps what came before the bad sequence and drops all that follows. Stray or
    // missing continuation bytes, overlong forms and values above U+10FFFF all count as bad. The
    // last entry is the exception: two surrogates of three bytes each are accepted and form a
    // pair. Some literals are split because a hex escape would otherwise swallow the letter after
    // it.
    const Case cases[] = {
        { "\xC3\xA9" "A", u"\u00E9A" },
        { "A\x80" "B", u"A" },
        { "\xE2\x82", u"" },
        { "x\xC0\x80y", u"x" },
        { "x\xE0\x80\xAFy", u"x" },
        { "x\xF0\x82\x82\xACy", u"x" },
        { "x\xF4\x90\x80\x80y", u"x" },
        { "x\xF8\x88\x80\x80\x80", u"x" },
        { "x\xFFy", u"x" },
        { "\xF0\x9F\x98\x80", u"\U0001F600" },
        { "\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(liba::from_utf8(c.bytes.data(), static_cast<int>(c.bytes.size())), c.text);
}

class ReadText : public ::testing::Test {
protected:
    void TearDown() override { DeleteFileW(u"\\text.bin"); }
    // Each call overwrites the same file, so a returned File has to be read before the next one is
    // made.
    os::File file_of(const std::string& bytes)
    {
        testkit::write_host_file(platform::host_path(u"\\text.bin"), bytes);
        return os::File(u"\\text.bin", 0);
    }
};

TEST_F(ReadText, MarksDecideTheKind)
{
    struct Case {
        std::string bytes;
        int max;
        bool wide;
        std::string narrow_text;
        std::u16string wide_text;
    };
    // Only the bytes FF FE make a file wide, and the three-byte file that starts with them is
    // still narrow. Other marks stay in the narrow text as ordinary bytes. The limit counts bytes
    // including the mark: 4 leaves room for one unit, so only "a" is read.
    const Case cases[] = {
        { std::string("\xFF\xFE" "A\0", 4), 100, true, "-", u"A" },
        { "\xFF\xFE" "A", 100, false, "\xFF\xFE" "A", u"-" },
        { "\xEF\xBB\xBF" "A", 100, false, "\xEF\xBB\xBF" "A", u"-" },
        { std::string("\xFE\xFF\0A", 4), 100, false, std::string("\xFE\xFF\0A", 4), u"-" },
        { std::string("\xFF\xFE" "a\0b\0c\0d\0", 10), 4, true, "-", u"a" },
        { "", 100, false, "", u"-" },
        { "plain", 100, false, "plain", u"-" },
    };
    for (const auto& c : cases) {
        os::File f = file_of(c.bytes);
        // The dash shows which output was written: the one not chosen must keep it, and an empty
        // file still clears the narrow one.
        std::string n = "-";
        std::u16string w = u"-";
        EXPECT_EQ(liba::read_text(f, n, w, c.max), c.wide);
        EXPECT_EQ(n, c.narrow_text);
        EXPECT_EQ(w, c.wide_text);
    }
    os::File latin = file_of("caf\xE9");
    EXPECT_EQ(liba::read_wide_text(latin, 100), u"caf\u00E9");
    os::File wide = file_of(std::string("\xFF\xFE\xAC\x20", 4));
    // The two bytes after the mark are U+20AC in little-endian order, which Windows-1252 holds as
    // 0x80.
    EXPECT_EQ(liba::read_narrow_text(wide, 100), "\x80");
}

}
