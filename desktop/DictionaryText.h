// The dictionary data file made from a CEDICT text in a Chinese code page:
// a little-endian 32-bit line count, then every line in UTF-16LE followed by
// CR LF units. Input lines end with CR LF, LF alone or CR alone; the last line
// may lack its end; a line holds at most kMaxLineBytes bytes.
#pragma once

#include "platform/core/types.h"

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kMaxLineBytes = 499;

// Splits the input into lines without copying.
class DictionaryLineReader {
public:
    enum class Result { Line, End, TooLong };

    explicit DictionaryLineReader(std::string_view input)
        : m_input(input)
    {
    }

    // The next line's bytes without its end. TooLong stops the reader at that
    // line (line_number() names it).
    Result next(std::string_view& line);
    // One-based number of the last line given (or refused).
    size_t line_number() const { return m_line; }
    // Bytes consumed so far, line ends included.
    size_t position() const { return m_position; }

private:
    std::string_view m_input;
    size_t m_position { 0 };
    size_t m_line { 0 };
};

enum class ConversionResult { Done, LineTooLong, TooManyLines };

// 936 for simplified (GB) files, 950 for a path ending in '5' (a ".b5" Big5 file).
UINT DictionaryCodePage(std::u16string_view path);

using ConversionProgress = void (*)(size_t done, size_t total, void* context);

// The whole data file for the input; on LineTooLong, *bad_line names the
// line and out holds nothing useful. Progress is told whenever its percentage
// changes.
ConversionResult ConvertDictionaryText(std::string_view input, UINT code_page, std::string& out,
    size_t* bad_line = nullptr, ConversionProgress progress = nullptr, void* context = nullptr);
