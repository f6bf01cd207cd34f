/*
 * Tests the UTF-16 formatter through both of its entrances. The typed format calls are collected
 * in a table and compared as UTF-8 with literal text or with what the C library prints. The
 * C-style variadic calls are then checked for their return values, for where they cut the text and
 * for whether they write a terminator.
 */
#include "platform/core/wformat.h"
#include "platform/core/wtext.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace {

std::string narrow(const std::u16string& s) { return platform::to_host_utf8(s); }

TEST(WideFormat, ConversionsMatchTheCLibrary)
{
    struct Case {
        std::u16string got;
        std::string want;
    };
    char buf[256];
    // The buffer is shared by the calls, but each one returns its own string, so several results
    // can be joined in one expression.
    auto c = [&](const char* f, auto v) {
        std::snprintf(buf, sizeof buf, f, v);
        return std::string(buf);
    };
    // Some rows depend on narrowing: 70000 - 65536 = 4464 for %hd and %hu. In the %c row, 0x20AC
    // and the code page 1252 byte 0x80 are both the euro sign, so the same three UTF-8 bytes
    // appear twice.
    const Case cases[] = {
        { platform::format(u"%d|%i|%u", -42, 7, 42u), "-42|7|42" },
        { platform::format(u"%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42), "   42|42   |00042|+42| 42" },
        { platform::format(u"%x|%X|%#x|%o|%08X", 255, 255, 255, 8, 0xBEEFu), "ff|FF|0xff|10|0000BEEF" },
        { platform::format(u"%u", -1), "4294967295" },
        { platform::format(u"%ld|%lu|%lld|%I64d", -7L, 7UL, -9000000000LL, 9000000000LL), "-7|7|-9000000000|9000000000" },
        { platform::format(u"%hd|%hu", 70000, 70000), "4464|4464" },
        { platform::format(u"%f|%.2f|%e|%g|%8.3f", 0.5, 3.14159, 1234.5, 0.0001, -2.5), c("%f|", 0.5) + c("%.2f|", 3.14159) + c("%e|", 1234.5) + c("%g|", 0.0001) + c("%8.3f", -2.5) },
        { platform::format(u"%s|%5s|%-5s|%.2s", u"wide", u"ab", u"ab", u"abc"), "wide|   ab|ab   |ab" },
        { platform::format(u"%hs|%S|%s", "narrow", "eight", std::u16string(u"\u00E9")), "narrow|eight|\xC3\xA9" },
        { platform::format(u"%c%c%hc", u'a', 0x20AC, '\x80'), "a\xE2\x82\xAC\xE2\x82\xAC" },
        { platform::format(u"%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 2.25), "   1|2  |2.2" },
        { platform::format(u"100%%"), "100%" },
        { platform::format(u"%s %d"), "(null) 0" },
        { platform::format(u"%d", INT_MIN), "-2147483648" },
    };
    for (const auto& k : cases)
        EXPECT_EQ(narrow(k.got), k.want);
    // Pointers print as two hex digits per byte, zero-filled and without a 0x prefix.
    EXPECT_EQ(platform::format(u"%p", reinterpret_cast<const void*>(0x1234)), sizeof(void*) == 8 ? u"0000000000001234" : u"00001234");
}

TEST(WideFormat, VariadicFormsAndTheirBufferRules)
{
    WCHAR out[8];
    EXPECT_EQ(wsprintfW(out, u"%s=%d", u"n", 5), 3);
    EXPECT_EQ(std::u16string(out), u"n=5");
    EXPECT_EQ(swprintf(out, 8, u"%ls|%hs|%ld", u"ab", "cd", 1L), 7);
    EXPECT_EQ(std::u16string(out), u"ab|cd|1");
    // Four units hold three digits and the terminator, so the text is cut and the result is -1
    // instead of a length.
    EXPECT_EQ(swprintf(out, 4, u"%d", 123456), -1);
    EXPECT_EQ(std::u16string(out), u"123") << "cut and terminated";

    WCHAR fixed[4] = { u'x', u'x', u'x', u'x' };
    EXPECT_EQ(_snwprintf(fixed, 4, u"%d", 1234), 4);
    EXPECT_EQ(std::u16string(fixed, 4), u"1234") << "exactly full: no terminator";
    // The buffer now holds 1234 without a terminator, so it must not be read as a C string until
    // the next call, whose shorter text does get one.
    EXPECT_EQ(_snwprintf(fixed, 4, u"%d", 12345), -1);
    EXPECT_EQ(_snwprintf(fixed, 4, u"%d", 12), 2);
    EXPECT_EQ(std::u16string(fixed), u"12");

    std::u16string long_text(3000, u'x');
    // wsprintfW takes no buffer size, so the destination has to have room for its full limit of
    // 1023 units and a terminator.
    std::u16string big(2000, u'\0');
    EXPECT_EQ(wsprintfW(big.data(), u"%s", long_text.c_str()), 1023) << "the platform writes at most 1024 units";
}

}
