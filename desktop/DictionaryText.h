// The dictionary data file made from a CEDICT text in a Chinese code page:
// a little-endian 32-bit line count, then every line in UTF-16LE followed by
// CR LF units. Input lines end with CR LF, LF alone or CR alone; the last line
// may lack its end. A line the device cannot hold (more than kMaxLineBytes
// bytes) is left out and counted.
#pragma once

#include "platform/core/types.h"

#include <cstddef>
#include <cstdint>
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

    // The next line's bytes without its end. TooLong names a line over the
    // bound (line_number() says which); the reader goes on after it.
    Result next(std::string_view& line);
    // One-based number of the last line given (or refused).
    size_t line_number() const { return m_line; }
    // Bytes consumed so far, line ends included.
    size_t position() const { return m_position; }

private:
    std::string_view m_input;
    size_t m_position { 0 };
    size_t m_line { 0 };
    // Where the next CR and LF lie, once looked for.
    size_t m_nextCr { std::string_view::npos };
    size_t m_nextLf { std::string_view::npos };
};

enum class ConversionResult { Done, TooManyLines, WriteFailed };

// 936 for simplified (GB) files, 950 for a path ending in '5' (a ".b5" Big5 file).
UINT DictionaryCodePage(std::u16string_view path);

using ConversionProgress = void (*)(size_t done, size_t total, void* context);

// Where the data file goes as it is made: its bytes in order, then its line
// count, which belongs at offset 0 (a placeholder is written there first).
class DictionarySink {
public:
    virtual ~DictionarySink() = default;
    virtual bool write(const char* bytes, size_t count) = 0;
    virtual bool write_count(std::uint32_t count) = 0;
};

// What the conversion left out: lines over the bound, and the first of them.
struct LeftOutLines {
    size_t count { 0 };
    size_t first { 0 };
};

// The data file for the input, into the sink. Progress is told whenever its
// percentage changes.
ConversionResult ConvertDictionaryText(std::string_view input, UINT code_page, DictionarySink& sink,
    LeftOutLines* left_out = nullptr, ConversionProgress progress = nullptr, void* context = nullptr);
// The same, the whole data file in memory.
ConversionResult ConvertDictionaryText(std::string_view input, UINT code_page, std::string& out,
    LeftOutLines* left_out = nullptr, ConversionProgress progress = nullptr, void* context = nullptr);
