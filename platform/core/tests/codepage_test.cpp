/*
 * Tests the conversions between code pages and UTF-16, and the character classes, against the
 * host's iconv, Python's codecs and small tables of expected values. Most conversions go through
 * to_wide and to_bytes, which also check that the measuring call and the converting call agree on
 * the length. Tests of failures call the functions directly and read the last error straight
 * after. The iconv and python3 programs must be on the host, as their output is the reference.
 */
#include "platform/core/chartype.h"
#include "platform/core/codepage.h"
#include "platform/core/errors.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <string>

#include <iconv.h>

namespace {

// Bytes to which Windows-1252 gives no character. They are left out of the text handed to iconv
// and tested apart.
bool unassigned_1252(int byte) { return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D; }

std::u16string to_wide(UINT cp, const std::string& bytes)
{
    // A null buffer of size 0 asks for the length. The byte count is passed, so the text needs no
    // terminator and none is counted.
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    EXPECT_EQ(MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
    return out;
}

std::string to_bytes(UINT cp, const std::u16string& units, BOOL* used_default = nullptr)
{
    int n = WideCharToMultiByte(cp, 0, units.data(), static_cast<int>(units.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    EXPECT_EQ(WideCharToMultiByte(cp, 0, units.data(), static_cast<int>(units.size()), out.data(), n, nullptr, used_default), n);
    return out;
}

TEST(CodePage, Windows1252BothWaysAgreesWithIconv)
{
    std::string assigned;
    for (int b = 1; b < 256; ++b) {
        if (!unassigned_1252(b))
            assigned += static_cast<char>(b);
    }
    int rc = -1;
    std::u16string reference = testkit::from_utf16le(testkit::run_program("iconv -f CP1252 -t UTF-16LE", assigned, &rc));
    ASSERT_EQ(rc, 0);
    std::u16string ours = to_wide(CP_ACP, assigned);
    EXPECT_EQ(ours, reference);
    // And back: iconv's reading of our units is the bytes we started from.
    EXPECT_EQ(to_bytes(CP_ACP, ours), assigned);
    EXPECT_EQ(testkit::run_program("iconv -f UTF-16LE -t CP1252", testkit::utf16le(ours), &rc), assigned);
    EXPECT_EQ(rc, 0);
    // These five turn into the control character of the same value, 0x81 into U+0081, and back.
    for (int b : { 0x81, 0x8D, 0x8F, 0x90, 0x9D }) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(to_wide(1252, one), std::u16string(1, static_cast<char16_t>(b)));
        EXPECT_EQ(to_bytes(1252, std::u16string(1, static_cast<char16_t>(b))), one);
    }
}

// Python's own codecs are the reference for the Chinese code pages' common
// characters: every hanzi of GB2312's area in 936, Big5's frequent ones in 950.
TEST(CodePage, ChineseCodePagesAgreeWithPython)
{
    struct Case {
        UINT cp;
        const char* codec;
        // The 936 row has 72 leads by 94 trails, 6768 pairs. The last row has 35 by 63, 2205, so
        // the size check further down can ask for more than 2000.
        int lead_from, lead_to, trail_from, trail_to;
    } cases[] = { { 936, "gbk", 0xB0, 0xF7, 0xA1, 0xFE }, { 950, "cp950", 0xA4, 0xC5, 0xA1, 0xFE },
        { 950, "cp950", 0xA4, 0xC6, 0x40, 0x7E } };
    for (const auto& c : cases) {
        // Both scripts cut off these six bytes before stepping through the pairs, so the prefix
        // length and their number 6 must change together.
        std::string bytes = "ascii ";
        for (int lead = c.lead_from; lead <= c.lead_to; ++lead)
            for (int trail = c.trail_from; trail <= c.trail_to; ++trail) {
                bytes += static_cast<char>(lead);
                bytes += static_cast<char>(trail);
            }
        // Pairs the codec has no character for are left out, by Python itself.
        std::string script = std::string("import sys\nd=sys.stdin.buffer.read()\nout=[]\n")
            + "out.append(d[:6].decode())\n"
            + "for i in range(6,len(d),2):\n"
            + "  try: out.append(d[i:i+2].decode('" + c.codec + "'))\n"
            + "  except UnicodeDecodeError: pass\n"
            + "sys.stdout.buffer.write(''.join(out).encode('utf-16-le'))\n";
        // Gives back the bytes of the pairs the codec could decode, so our conversion is fed the
        // same pairs that made up the reference. The script uses single quotes inside, as it goes
        // to the shell within double quotes.
        std::string kept_script = std::string("import sys\nd=sys.stdin.buffer.read()\nout=[d[:6]]\n")
            + "for i in range(6,len(d),2):\n"
            + "  try: d[i:i+2].decode('" + c.codec + "'); out.append(d[i:i+2])\n"
            + "  except UnicodeDecodeError: pass\n"
            + "sys.stdout.buffer.write(b''.join(out))\n";
        int rc = -1;
        std::string kept = testkit::run_program("python3 -c \"" + kept_script + "\"", bytes, &rc);
        ASSERT_EQ(rc, 0);
        std::u16string reference = testkit::from_utf16le(testkit::run_program("python3 -c \"" + script + "\"", bytes, &rc));
        ASSERT_EQ(rc, 0);
        // Keeps a nearly empty reference from passing as agreement.
        ASSERT_GT(reference.size(), 2000u);
        EXPECT_EQ(to_wide(c.cp, kept), reference) << c.codec;
    }
}

TEST(CodePage, ChineseBytesWithoutACharacter)
{
    // A lead byte cut off at the end, and a pair GBK does not assign.
    EXPECT_EQ(to_wide(936, "a\xD6"), u"a\uFFFD");
    // The pair A4 A4 is a character; the lone FF after it becomes one U+FFFD.
    EXPECT_EQ(to_wide(950, "\xA4\xA4\xFF"), u"\u4E2D\uFFFD");
    WCHAR out[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, "a\xD6", 2, out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // Two characters need two units and there is room for one: the call returns 0 and not a
    // partial count.
    EXPECT_EQ(MultiByteToWideChar(950, 0, "\xA4\xA4\xA4\xE5", 4, out, 1), 0) << "a buffer too small";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// The host's iconv read the way the layer has always read it: up to an
// invalid or cut-off sequence, which becomes one U+FFFD for one byte.
std::u16string iconv_reading(UINT cp, const std::string& bytes)
{
    iconv_t cd = iconv_open("UTF-16LE", cp == 936 ? "CP936" : "CP950");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // A byte replaced on its own gives one UTF-16 unit, two bytes, so four for each input byte
    // leave room to spare.
    std::string out(bytes.size() * 4 + 8, '\0');
    char* in_p = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char* out_p = out.data();
    size_t out_left = out.size();
    while (in_left > 0) {
        // On an error iconv has already written what came before the bad byte and moved both
        // pointers, so U+FFFD, low byte first, lands in the right place. One input byte is then
        // skipped and the last call resets the converter's state. Success means the input is used
        // up.
        if (iconv(cd, &in_p, &in_left, &out_p, &out_left) != static_cast<size_t>(-1))
            break;
        *out_p++ = static_cast<char>(0xFD);
        *out_p++ = static_cast<char>(0xFF);
        out_left -= 2;
        ++in_p;
        --in_left;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return testkit::from_utf16le(out);
}

// Every byte and every pair of bytes, and many short random texts, read as
// iconv reads them, in both Chinese code pages; the layer reads them by a
// table made from iconv's answers.
TEST(CodePage, ChineseCodePagesReadEveryByteAndPairAsIconvDoes)
{
    for (UINT cp : { 936u, 950u }) {
        EXPECT_TRUE(platform::chinese_code_page_by_table(cp)) << cp;
        int differ = 0;
        for (int b = 0; b < 256; ++b) {
            // -1 stands for no second byte. The text is read after an 'a' and then again at the
            // very start.
            for (int t = -1; t < 256; ++t) {
                std::string bytes = "a";
                bytes += static_cast<char>(b);
                if (t >= 0)
                    bytes += static_cast<char>(t);
                // Reports the first four differences and counts the rest, so a wrong table does
                // not flood the log.
                if (to_wide(cp, bytes) != iconv_reading(cp, bytes) && ++differ < 5)
                    ADD_FAILURE() << cp << ": " << b << " " << t;
                bytes.erase(0, 1);
                if (to_wide(cp, bytes) != iconv_reading(cp, bytes) && ++differ < 5)
                    ADD_FAILURE() << cp << ": at the start " << b << " " << t;
            }
        }
        EXPECT_EQ(differ, 0) << cp;
        // A fixed seed makes text i the same on every run, so a reported number can be looked into
        // again.
        std::uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
        const std::string alphabet = "\r\n a\x80\x81\xA1\xA4\xB0\xD6\xE5\xFE\xFF\x40\x7E\x7F";
        for (int i = 0; i < 20000; ++i) {
            std::string bytes(1 + next() % 40, '\0');
            // About one byte in three comes from the alphabet of line ends and edge values, which
            // evenly random bytes would seldom bring together.
            for (char& c : bytes)
                c = next() % 3 == 0 ? alphabet[next() % alphabet.size()] : static_cast<char>(next() & 0xFF);
            ASSERT_EQ(to_wide(cp, bytes), iconv_reading(cp, bytes)) << cp << " text " << i;
        }
    }
}

TEST(CodePage, UnitsWithoutAnAnsiFormBecomeTheDefault)
{
    BOOL used = FALSE;
    // U+0100 and U+4E2D become question marks, while the euro sign has a byte of its own, 0x80.
    EXPECT_EQ(to_bytes(CP_ACP, u"a\u0100\u4E2D\u20AC", &used), "a??\x80");
    EXPECT_TRUE(used);
    // Composite check joins a letter and its combining accent first.
    char out[8] = {};
    // Six units give four bytes: the first two pairs join to E9 and C4, while x with an acute has
    // no joined form and its accent becomes a question mark.
    int n = WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, u"e\u0301A\u0308x\u0301", 6, out, 8, nullptr, &used);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "\xE9\xC4x?");
}

TEST(CodePage, Utf8OverTheWholeBmpAgreesWithIconv)
{
    std::u16string units;
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        // A lone surrogate is no character, so iconv could not serve as the reference for it.
        if (c < 0xD800 || c > 0xDFFF)
            units += static_cast<char16_t>(c);
    }
    // A few astral characters as surrogate pairs.
    units += u"\U0001F600\U00010000\U0010FFFF\U0002A6D6";
    int rc = -1;
    std::string reference = testkit::run_program("iconv -f UTF-16LE -t UTF-8", testkit::utf16le(units), &rc);
    ASSERT_EQ(rc, 0);
    std::string ours = to_bytes(CP_UTF8, units);
    EXPECT_EQ(ours, reference);
    EXPECT_EQ(to_wide(CP_UTF8, ours), units);
}

TEST(CodePage, CallerBufferRules)
{
    WCHAR small[2];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4) << "-1 counts the NUL";
    EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", 3, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // C0 80 is an overlong form of NUL, which UTF-8 forbids.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC0\x80", 3, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(GetACP(), 1252u);
}

TEST(CharType, SpacesAndDigitsOfOtherScriptsCount)
{
    struct Case {
        char16_t c;
        bool space, digit;
    };
    // U+200B has no width and does not count as a space; U+00B2, superscript two, does not count
    // as a digit.
    const Case cases[] = {
        { u' ', true, false }, { u'\t', true, false }, { u'\n', true, false }, { u'\v', true, false },
        { u'\f', true, false }, { u'\r', true, false }, { 0x00A0, true, false }, { 0x2000, true, false },
        { 0x200A, true, false }, { 0x3000, true, false }, { 0x200B, false, false }, { u'x', false, false },
        { u'0', false, true }, { u'9', false, true }, { 0x0660, false, true }, { 0x0669, false, true },
        { 0xFF10, false, true }, { 0xFF19, false, true }, { 0x00B2, false, false }, { u'a', false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::is_space(c.c), c.space) << std::hex << int(c.c);
        EXPECT_EQ(platform::is_digit(c.c), c.digit) << std::hex << int(c.c);
    }
    WORD types[4] = {};
    ASSERT_TRUE(GetStringTypeW(CT_CTYPE1, u"A7 \u00E9", 4, types));
    EXPECT_EQ(types[0], C1_UPPER | C1_ALPHA | C1_XDIGIT | C1_DEFINED);
    EXPECT_EQ(types[1], C1_DIGIT | C1_XDIGIT | C1_DEFINED);
    EXPECT_EQ(types[2], C1_SPACE | C1_BLANK | C1_DEFINED);
    EXPECT_EQ(types[3], C1_LOWER | C1_ALPHA | C1_DEFINED);
}

}
