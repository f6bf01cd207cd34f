// The dictionary line reader and the data file it leads to.
#include "desktop/DictionaryText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string utf16(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string data_file(std::uint32_t count, std::u16string_view lines)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    return out + utf16(lines);
}

TEST(DictionaryText, TwoLinesWithCrLfGiveSixteenBytes)
{
    std::string out;
    ASSERT_EQ(ConvertDictionaryText("a\r\nb\r\n", 936, out), ConversionResult::Done);
    EXPECT_EQ(out.size(), 16u);
    EXPECT_EQ(out, data_file(2, u"a\r\nb\r\n"));
}

struct LineEndCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

TEST(DictionaryText, LineEndsOfEveryKindEndALine)
{
    const LineEndCase cases[] = {
        { "CR LF", "one\r\ntwo\r\n", { "one", "two" } },
        { "LF alone", "one\ntwo\n", { "one", "two" } },
        { "no last newline", "one\r\ntwo", { "one", "two" } },
        { "CR alone keeps the next byte", "one\rtwo\r\n", { "one", "two" } },
        { "empty lines stay", "\r\n\n# c\r\n", { "", "", "# c" } },
        { "empty input", "", { } },
        { "a lone CR at the end", "x\r", { "x" } },
    };
    for (const auto& c : cases) {
        DictionaryLineReader reader(c.input);
        std::vector<std::string> got;
        std::string_view line;
        while (reader.next(line) == DictionaryLineReader::Result::Line)
            got.emplace_back(line);
        EXPECT_EQ(got, c.lines) << c.name;
        EXPECT_EQ(reader.position(), c.input.size()) << c.name;
    }
}

TEST(DictionaryText, ALineLongerThanTheBoundIsReportedByNumber)
{
    std::string longest(kMaxLineBytes, 'x');
    std::string out;
    ASSERT_EQ(ConvertDictionaryText("a\n" + longest + "\n", 936, out), ConversionResult::Done);
    EXPECT_EQ(out.size(), 4u + 2 * (1 + 2) + 2 * (kMaxLineBytes + 2));

    size_t bad = 0;
    EXPECT_EQ(ConvertDictionaryText("a\nb\n" + longest + "y\nc\n", 936, out, &bad), ConversionResult::LineTooLong);
    EXPECT_EQ(bad, 3u);
    EXPECT_EQ(ConvertDictionaryText("a\n" + longest + "yz", 936, out, &bad), ConversionResult::LineTooLong)
        << "a last line without its end is bounded too";
    EXPECT_EQ(bad, 2u);
}

TEST(DictionaryText, CodePageFollowsThePathsLastCharacter)
{
    EXPECT_EQ(DictionaryCodePage(u"\\dict\\cedict.b5"), 950u);
    EXPECT_EQ(DictionaryCodePage(u"\\dict\\cedict.gb"), 936u);
    EXPECT_EQ(DictionaryCodePage(u"\\dict\\cedict.txt"), 936u);
}

TEST(DictionaryText, ChineseBytesBecomeTheirCharacters)
{
    std::string out;
    // "中文" in GBK and in Big5.
    ASSERT_EQ(ConvertDictionaryText("\xD6\xD0\xCE\xC4\r\n", 936, out), ConversionResult::Done);
    EXPECT_EQ(out, data_file(1, u"\u4e2d\u6587\r\n"));
    ASSERT_EQ(ConvertDictionaryText("\xA4\xA4\xA4\xE5\r\n", 950, out), ConversionResult::Done);
    EXPECT_EQ(out, data_file(1, u"\u4e2d\u6587\r\n"));
}

int g_steps;
size_t g_last;
void count_step(size_t done, size_t total, void*)
{
    ++g_steps;
    EXPECT_GT(done, g_last);
    EXPECT_LE(done, total);
    g_last = done;
}

TEST(DictionaryText, ProgressIsToldAsThePercentageGrows)
{
    std::string input;
    for (int i = 0; i < 1000; ++i)
        input += "line " + std::to_string(i) + "\r\n";
    std::string out;
    g_steps = 0;
    g_last = 0;
    ASSERT_EQ(ConvertDictionaryText(input, 936, out, nullptr, count_step), ConversionResult::Done);
    EXPECT_GE(g_steps, 90);
    EXPECT_LE(g_steps, 100);
    EXPECT_EQ(g_last, input.size());
}

}
