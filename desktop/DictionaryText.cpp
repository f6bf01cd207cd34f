#include "desktop/DictionaryText.h"

#include "platform/core/bytes.h"
#include "platform/core/codepage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The next byte c at or after from (size when none), kept in *cached: each
// is looked for once per line that reaches it, so the scans stay linear.
size_t next_of(std::string_view input, size_t from, char c, size_t& cached)
{
    if (cached < from || cached == std::string_view::npos) {
        const void* found = std::memchr(input.data() + from, c, input.size() - from);
        cached = found ? static_cast<size_t>(static_cast<const char*>(found) - input.data()) : input.size();
    }
    return cached;
}

}

DictionaryLineReader::Result DictionaryLineReader::next(std::string_view& line)
{
    const size_t size = m_input.size();
    if (m_position >= size)
        return Result::End;
    const size_t end = std::min(next_of(m_input, m_position, '\r', m_nextCr), next_of(m_input, m_position, '\n', m_nextLf));
    const size_t length = end - m_position;
    size_t next = end;
    if (end < size) {
        ++next;
        if (m_input[end] == '\r' && next < size && m_input[next] == '\n')
            ++next;
    }
    ++m_line;
    line = m_input.substr(m_position, length);
    m_position = next;
    return length > kMaxLineBytes ? Result::TooLong : Result::Line;
}

UINT DictionaryCodePage(std::u16string_view path) { return !path.empty() && path.back() == u'5' ? 950 : 936; }

namespace {

// Lines are converted a run of many at a time, and the data file goes to
// the sink in large blocks.
constexpr size_t kRunBytes = 1 << 16;
constexpr size_t kBlockBytes = 1 << 20;

class Output {
public:
    // A block of at most the given size (a small input needs no more).
    Output(DictionarySink& sink, size_t block)
        : m_sink(sink)
        , m_buffer(std::min(block, kBlockBytes), '\0')
    {
    }
    // Room for n more bytes at once (the block grows for a run larger than it).
    char* room(size_t n)
    {
        if (m_used + n > m_buffer.size()) {
            flush();
            if (n > m_buffer.size())
                m_buffer.resize(n);
        }
        return m_buffer.data() + m_used;
    }
    void advance_to(char* end) { m_used = static_cast<size_t>(end - m_buffer.data()); }
    void flush()
    {
        if (m_used && m_ok)
            m_ok = m_sink.write(m_buffer.data(), m_used);
        m_used = 0;
    }
    bool ok() const { return m_ok; }

private:
    DictionarySink& m_sink;
    std::string m_buffer;
    size_t m_used { 0 };
    bool m_ok { true };
};

inline char* put_unit(char* p, WCHAR u)
{
    platform::store_le16(p, u);
    return p + 2;
}

inline char* put_line_end(char* p) { return put_unit(put_unit(p, 0x000D), 0x000A); }

inline char* put_units(char* p, const WCHAR* units, size_t n)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, units, 2 * n);
        return p + 2 * n;
    }
    for (size_t i = 0; i < n; ++i)
        p = put_unit(p, units[i]);
    return p;
}

// One line by itself, as a line is converted alone (a line of n bytes never
// gives more than n units).
char* put_line(char* p, std::string_view line, UINT code_page)
{
    WCHAR units[kMaxLineBytes + 1];
    int n = line.empty() ? 0
                         : MultiByteToWideChar(code_page, 0, line.data(), static_cast<int>(line.size()), units,
                               static_cast<int>(kMaxLineBytes + 1));
    p = put_units(p, units, static_cast<size_t>(n > 0 ? n : 0));
    return put_line_end(p);
}

// A run of whole lines, their ends included, converted in one call. Both code
// pages take CR and LF as themselves and never inside a character, so the
// units hold the same line ends as the bytes; should they not, the run's
// lines are converted one by one instead.
class RunConverter {
public:
    RunConverter(UINT code_page, Output& out)
        : m_codePage(code_page)
        , m_out(out)
    {
    }

    void convert(std::string_view run, size_t lines)
    {
        if (lines == 0)
            return;
        m_units.resize(run.size());
        int n = MultiByteToWideChar(m_codePage, 0, run.data(), static_cast<int>(run.size()), m_units.data(),
            static_cast<int>(m_units.size()));
        // Every unit and two more per line, two bytes each.
        char* start = m_out.room(2 * (run.size() + 2 * lines));
        char* p = start;
        size_t found = 0;
        const WCHAR* u = m_units.data();
        const WCHAR* end = u + (n > 0 ? n : 0);
        while (u < end) {
            const WCHAR* text = u;
            while (u < end && *u != 0x000D && *u != 0x000A)
                ++u;
            p = put_units(p, text, static_cast<size_t>(u - text));
            p = put_line_end(p);
            ++found;
            if (u < end) {
                if (*u == 0x000D && u + 1 < end && u[1] == 0x000A)
                    ++u;
                ++u;
            }
        }
        if (n <= 0 || found != lines) {
            p = start;
            DictionaryLineReader reader(run);
            std::string_view line;
            while (reader.next(line) != DictionaryLineReader::Result::End)
                p = put_line(p, line, m_codePage);
        }
        m_out.advance_to(p);
    }

private:
    UINT m_codePage;
    Output& m_out;
    std::vector<WCHAR> m_units;
};

class StringSink : public DictionarySink {
public:
    explicit StringSink(std::string& out)
        : m_out(out)
    {
    }
    bool write(const char* bytes, size_t count) override
    {
        m_out.append(bytes, count);
        return true;
    }
    bool write_count(std::uint32_t count) override
    {
        platform::store_le32(m_out.data(), count);
        return true;
    }

private:
    std::string& m_out;
};

}

ConversionResult ConvertDictionaryText(std::string_view input, UINT code_page, DictionarySink& sink,
    LeftOutLines* left_out, ConversionProgress progress, void* context)
{
    LeftOutLines skipped;
    // The data file is at most four bytes a byte of input, and a count.
    Output out(sink, 4 * input.size() + 8);
    char* header = out.room(4);
    std::fill_n(header, 4, '\0');
    out.advance_to(header + 4);
    RunConverter converter(code_page, out);
    DictionaryLineReader reader(input);
    std::vector<size_t> ends; // where each line of the run ends in the input
    std::uint64_t lines = 0;
    size_t last_percent = 0;
    size_t run_start = 0;
    auto finish_run = [&](size_t run_end) {
        converter.convert(input.substr(run_start, run_end - run_start), ends.size());
        if (progress && !input.empty()) {
            for (size_t end : ends) {
                size_t percent = end * 100 / input.size();
                if (percent != last_percent) {
                    last_percent = percent;
                    progress(end, input.size(), context);
                }
            }
        }
        ends.clear();
    };
    std::string_view line;
    for (;;) {
        const size_t before = reader.position();
        auto r = reader.next(line);
        if (r == DictionaryLineReader::Result::End)
            break;
        if (r == DictionaryLineReader::Result::TooLong) {
            finish_run(before);
            if (skipped.count++ == 0)
                skipped.first = reader.line_number();
            run_start = reader.position();
            continue;
        }
        if (++lines > std::numeric_limits<std::uint32_t>::max())
            return ConversionResult::TooManyLines;
        ends.push_back(reader.position());
        if (reader.position() - run_start >= kRunBytes) {
            finish_run(reader.position());
            run_start = reader.position();
        }
    }
    finish_run(reader.position());
    out.flush();
    if (left_out)
        *left_out = skipped;
    if (!out.ok() || !sink.write_count(static_cast<std::uint32_t>(lines)))
        return ConversionResult::WriteFailed;
    return ConversionResult::Done;
}

ConversionResult ConvertDictionaryText(std::string_view input, UINT code_page, std::string& out, LeftOutLines* left_out,
    ConversionProgress progress, void* context)
{
    out.clear();
    out.reserve(input.size() * 2 + 4);
    StringSink sink(out);
    ConversionResult r = ConvertDictionaryText(input, code_page, sink, left_out, progress, context);
    if (r != ConversionResult::Done)
        out.clear();
    return r;
}
