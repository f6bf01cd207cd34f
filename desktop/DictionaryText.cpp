#include "desktop/DictionaryText.h"

#include "platform/core/codepage.h"

#include <cstdint>
#include <limits>

DictionaryLineReader::Result DictionaryLineReader::next(std::string_view& line)
{
    if (m_position >= m_input.size())
        return Result::End;
    std::string_view rest = m_input.substr(m_position);
    size_t end = rest.find_first_of("\r\n");
    size_t length = end == std::string_view::npos ? rest.size() : end;
    ++m_line;
    if (length > kMaxLineBytes)
        return Result::TooLong;
    line = rest.substr(0, length);
    size_t consumed = length;
    if (end != std::string_view::npos) {
        ++consumed;
        if (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n')
            ++consumed;
    }
    m_position += consumed;
    return Result::Line;
}

UINT DictionaryCodePage(std::u16string_view path) { return !path.empty() && path.back() == u'5' ? 950 : 936; }

namespace {

void put_u32(std::string& out, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put_unit(std::string& out, WCHAR u)
{
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
}

}

ConversionResult ConvertDictionaryText(std::string_view input, UINT code_page, std::string& out, size_t* bad_line,
    ConversionProgress progress, void* context)
{
    out.assign(4, '\0');
    out.reserve(input.size() * 2 + 4);
    DictionaryLineReader reader(input);
    std::string_view line;
    std::uint64_t lines = 0;
    size_t last_percent = 0;
    WCHAR units[kMaxLineBytes + 1];
    for (;;) {
        auto r = reader.next(line);
        if (r == DictionaryLineReader::Result::End)
            break;
        if (r == DictionaryLineReader::Result::TooLong) {
            if (bad_line)
                *bad_line = reader.line_number();
            out.clear();
            return ConversionResult::LineTooLong;
        }
        if (++lines > std::numeric_limits<std::uint32_t>::max()) {
            out.clear();
            return ConversionResult::TooManyLines;
        }
        // A line of n bytes never gives more than n units.
        int n = line.empty() ? 0
                             : MultiByteToWideChar(code_page, 0, line.data(), static_cast<int>(line.size()), units,
                                   static_cast<int>(kMaxLineBytes + 1));
        for (int i = 0; i < n; ++i)
            put_unit(out, units[i]);
        put_unit(out, 0x000D);
        put_unit(out, 0x000A);
        if (progress && !input.empty()) {
            size_t percent = reader.position() * 100 / input.size();
            if (percent != last_percent) {
                last_percent = percent;
                progress(reader.position(), input.size(), context);
            }
        }
    }
    put_u32(out, 0, static_cast<std::uint32_t>(lines));
    return ConversionResult::Done;
}
