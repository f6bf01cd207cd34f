// The dictionary line reader and converter on any bytes, in both code pages:
// the reader always ends, and a finished data file holds its count and that
// many lines, each ended by CR LF units, and counts the lines it left out.
#include "desktop/DictionaryText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(std::string_view input, UINT code_page)
{
    DictionaryLineReader reader(input);
    std::string_view line;
    size_t lines = 0, last = 0;
    size_t too_long = 0;
    for (;;) {
        auto r = reader.next(line);
        if (r == DictionaryLineReader::Result::End)
            break;
        if (reader.position() <= last || reader.position() > input.size())
            std::abort();
        last = reader.position();
        if (r == DictionaryLineReader::Result::TooLong) {
            if (line.size() <= kMaxLineBytes)
                std::abort();
            ++too_long;
            continue;
        }
        ++lines;
        if (line.size() > kMaxLineBytes)
            std::abort();
    }
    std::string out;
    LeftOutLines left_out;
    if (ConvertDictionaryText(input, code_page, out, &left_out) != ConversionResult::Done)
        return;
    if (left_out.count != too_long)
        std::abort();
    if (out.size() < 4 || (out.size() - 4) % 2 != 0)
        std::abort();
    std::uint32_t count = 0;
    std::memcpy(&count, out.data(), 4);
    if (count != lines)
        std::abort();
    size_t ends = 0;
    for (size_t i = 4; i + 3 < out.size(); i += 2)
        if (out.compare(i, 4, std::string("\r\0\n\0", 4)) == 0)
            ++ends;
    if (ends < lines || (lines > 0 && out.compare(out.size() - 4, 4, std::string("\r\0\n\0", 4)) != 0))
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    check(input, 936);
    check(input, 950);
    return 0;
}
