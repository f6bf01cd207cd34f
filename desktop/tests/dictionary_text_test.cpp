// The dictionary line reader and the data file it leads to.
#include "desktop/DictionaryText.h"

#include "platform/core/codepage.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks how dictionary bytes are split into lines and turned into a data file: a 4-byte line
// count, then the lines in UTF-16, low byte first, each ended by CR LF. The expected files are
// built here by utf16 and data_file, and the two tests on generated text also carry plain models
// of the reader and of the converter to compare with. Their seeds are fixed, so a failing text
// comes back under the same number on the next run. The progress test counts through globals that
// it has to reset before converting.
std::string utf16(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// The count goes in low byte first: 2 becomes 02 00 00 00 and 258 becomes 02 01 00 00. It is not
// checked against the text, so the caller has to keep the two in step.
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
    // 4 bytes of count, then two lines of 3 units (the letter, CR, LF) at 2 bytes: 4 + 2 * 3 * 2 =
    // 16.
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
    // A line end closes a line and does not open another, so "x\r" gives one line and empty input
    // none, while the lone LF after a CR LF gives an empty one.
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

// Any mix of line ends and lengths splits as a plain walk over the bytes does.
TEST(DictionaryText, TheReaderSplitsAsAWalkOverTheBytes)
{
    std::uint32_t seed = 3;
    // The comma steps the seed first and then returns bits 16 to 30, a number from 0 to 32767.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < 2000; ++i) {
        std::string input;
        const size_t size = next() % 1200;
        while (input.size() < size) {
            const unsigned k = next() % 10;
            input += k == 0 ? '\r' : k == 1 ? '\n' : k == 2 ? std::string("\r\n")[next() % 2] : 'x';
            // Now and then a run of 400 to 599 bytes goes in, so that lines fall on both sides of
            // the bound.
            if (next() % 300 == 0)
                input += std::string(400 + next() % 200, 'y');
        }
        std::vector<std::pair<std::string, bool>> expected;
        for (size_t at = 0; at < input.size();) {
            size_t end = at;
            while (end < input.size() && input[end] != '\r' && input[end] != '\n')
                ++end;
            expected.emplace_back(input.substr(at, end - at), end - at > kMaxLineBytes);
            // Steps over one end byte, then over an LF right behind a CR: in "x\r\ny" the line
            // ends at 1, at goes to 2 and then to 3.
            at = end + (end < input.size() ? 1 : 0);
            if (end < input.size() && input[end] == '\r' && at < input.size() && input[at] == '\n')
                ++at;
        }
        DictionaryLineReader reader(input);
        std::vector<std::pair<std::string, bool>> got;
        std::string_view line;
        for (auto r = reader.next(line); r != DictionaryLineReader::Result::End; r = reader.next(line))
            got.emplace_back(std::string(line), r == DictionaryLineReader::Result::TooLong);
        ASSERT_EQ(got, expected) << "text " << i;
        EXPECT_EQ(reader.line_number(), expected.size());
    }
}

TEST(DictionaryText, LinesLongerThanTheBoundAreLeftOutAndCounted)
{
    std::string longest(kMaxLineBytes, 'x');
    std::string out;
    LeftOutLines left_out;
    ASSERT_EQ(ConvertDictionaryText("a\n" + longest + "\n", 936, out, &left_out), ConversionResult::Done);
    EXPECT_EQ(out.size(), 4u + 2 * (1 + 2) + 2 * (kMaxLineBytes + 2)) << "a line of the bound's length stays";
    EXPECT_EQ(left_out.count, 0u);

    struct Case {
        const char* name;
        std::string input;
        std::u16string kept;
        size_t count, first;
    } cases[] = {
        { "one in the middle", "a\nb\n" + longest + "y\r\nc\n", u"a\r\nb\r\nc\r\n", 1, 3 },
        { "a last line without its end", "a\n" + longest + "yz", u"a\r\n", 1, 2 },
        { "several, one first", longest + "1\r" + longest + "2\n\nd\r\n" + longest + "3", u"\r\nd\r\n", 3, 1 },
        { "nothing else", longest + "!", u"", 1, 1 },
    };
    for (const auto& c : cases) {
        left_out = {};
        ASSERT_EQ(ConvertDictionaryText(c.input, 936, out, &left_out), ConversionResult::Done) << c.name;
        size_t lines = 0;
        // Counts the CR LF pairs. i + 1 is compared, since size() - 1 would wrap round for the
        // empty text of the last case.
        for (size_t i = 0; i + 1 < c.kept.size(); ++i)
            lines += c.kept[i] == u'\r' && c.kept[i + 1] == u'\n';
        EXPECT_EQ(out, data_file(static_cast<std::uint32_t>(lines), c.kept)) << c.name;
        EXPECT_EQ(left_out.count, c.count) << c.name;
        EXPECT_EQ(left_out.first, c.first) << c.name;
    }
}

// The data file as it has always been made: each line by itself through
// MultiByteToWideChar, a line over the bound left out.
std::string line_by_line(std::string_view input, UINT code_page)
{
    DictionaryLineReader reader(input);
    std::string_view line;
    std::u16string text;
    std::uint32_t count = 0;
    for (;;) {
        auto r = reader.next(line);
        if (r == DictionaryLineReader::Result::End)
            break;
        if (r == DictionaryLineReader::Result::TooLong)
            continue;
        ++count;
        WCHAR units[kMaxLineBytes + 1];
        // MultiByteToWideChar fails on a length of 0, so an empty line skips it. A byte gives at
        // most one unit in these code pages, so the buffer holds a line of the bound's length.
        int n = line.empty() ? 0 : MultiByteToWideChar(code_page, 0, line.data(), static_cast<int>(line.size()), units, kMaxLineBytes + 1);
        text.append(units, static_cast<size_t>(n));
        text += u"\r\n";
    }
    return data_file(count, text);
}

// Texts of every line end, bad and cut-off characters at line ends and in
// the middle, long lines and large runs: byte for byte the line-by-line file.
TEST(DictionaryText, RunsGiveTheSameBytesAsLineByLine)
{
    std::uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    // A lead byte left alone can land right before a line end; the converter must then give what
    // the line gives by itself, without taking the CR or LF into the character.
    const std::string pieces[] = { "\r\n", "\n", "\r", "\xD6\xD0", "\xA4\xA4", "\xD6", "\xA4", "\x80", "\xFF", "ab",
        "[zhong1 wen2] /Chinese/", "\xB0\x7F", "\x81\x30" };
    for (int i = 0; i < 300; ++i) {
        std::string input;
        const size_t size = i < 280 ? next() % 3000 : 200000 + next() * 8;
        while (input.size() < size) {
            if (next() % 500 == 0)
                input += std::string(kMaxLineBytes + next() % 3, 'L');
            else if (next() % 4 == 0)
                input += static_cast<char>(next() & 0xFF);
            else
                input += pieces[next() % std::size(pieces)];
        }
        for (UINT cp : { 936u, 950u }) {
            std::string out;
            ASSERT_EQ(ConvertDictionaryText(input, cp, out), ConversionResult::Done);
            ASSERT_EQ(out, line_by_line(input, cp)) << "text " << i << " in " << cp;
        }
    }
}

TEST(DictionaryText, CodePageFollowsThePathsLastCharacter)
{
    EXPECT_EQ(DictionaryCodePage(u"\\dict\\cedict.b5"), 950u);
    EXPECT_EQ(DictionaryCodePage(u"\\dict\\cedict.gb"), 936u);
    EXPECT_EQ(DictionaryCodePage(u"\\dict\\cedict.txt"), 936u);
}

// Both encodings of the same two characters must give one and the same file. The second conversion
// reuses out, so nothing of the first may stay in it.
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
    // done has to grow strictly, so a call that repeats a position fails, as does a first call
    // with 0.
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
    // The input is 9890 bytes, so one percent is about 99 bytes or ten lines: nearly all the
    // percentages can be told apart, and 100 calls are the most.
    EXPECT_GE(g_steps, 90);
    EXPECT_LE(g_steps, 100);
    EXPECT_EQ(g_last, input.size());
}

}
