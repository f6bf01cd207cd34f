// Writes a word file (.xwf) from a readable list, one word a line, fields
// separated by tabs: word (Simplified "_" Traditional), pronunciation,
// meaning, and optionally a sound file (a path relative to the list's folder;
// empty for none). Lines starting with "#" and empty lines are skipped.
//
//   wordfile-writer LIST OUTPUT
#include "platform/core/bytes.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The header is written as zeros; the record count follows at this offset.
constexpr size_t kHeaderBytes = 5648;
// The largest value of the 16-bit length before each text. It counts bytes, and UTF-16 bytes come
// in pairs, so the longest text is 32767 units.
constexpr size_t kMaxTextBytes = 0xFFFF;

using platform::append_le16;
using platform::append_le32;

// UTF-8 to UTF-16LE bytes; false on a malformed sequence.
bool utf16le(const std::string& s, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < s.size();) {
        // The lead byte gives the top bits of the code point and the number of continuation bytes.
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        int extra = 0;
        if (c < 0x80)
            cp = c;
        else if ((c & 0xE0) == 0xC0)
            cp = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0)
            cp = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0)
            cp = c & 0x07, extra = 3;
        else
            return false;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29,
            // which is 0xE9.
            cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        i += 1 + extra;
        // Surrogate values and anything past U+10FFFF have no valid UTF-16 form of their own.
        if ((cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF)
            return false;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            append_le16(out, 0xD800 + (cp >> 10));
            append_le16(out, 0xDC00 + (cp & 0x3FF));
        } else {
            append_le16(out, cp);
        }
    }
    return true;
}

std::vector<std::string> split_tabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    // getline yields no field after a final tab, so the empty one is added here: a word, a tab, a
    // meaning and a tab make three fields.
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

}

// Builds all records in memory before touching the output, so a bad line or sound file ends the
// run with nothing written. Exit code 2 means wrong usage, 1 any other reported failure.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: wordfile-writer LIST OUTPUT\n";
        return 2;
    }
    const std::filesystem::path list_path = argv[1];
    std::ifstream list(list_path, std::ios::binary);
    if (!list) {
        std::cerr << list_path << ": cannot be read\n";
        return 1;
    }
    std::vector<std::string> records;
    std::string line;
    int number = 0;
    while (std::getline(list, line)) {
        ++number;
        // The list is opened in binary mode, so the CR of a CRLF line end is still there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f = split_tabs(line);
        if (f.size() < 3 || f.size() > 4) {
            std::cerr << list_path << ":" << number << ": needs 3 or 4 tab-separated fields\n";
            return 1;
        }
        std::string record;
        append_le16(record, 0);
        // Each text is a 16-bit byte count followed by its bytes. The t < 3 test also keeps f[3],
        // the sound path, from being stored as text or read when absent.
        for (int t = 0; t < 4; ++t) {
            std::string bytes;
            // The fourth text of a record is not used; it stays empty.
            if (t < 3 && !utf16le(f[t], bytes)) {
                std::cerr << list_path << ":" << number << ": not UTF-8\n";
                return 1;
            }
            if (bytes.size() > kMaxTextBytes) {
                std::cerr << list_path << ":" << number << ": text too long\n";
                return 1;
            }
            append_le16(record, static_cast<uint32_t>(bytes.size()));
            record += bytes;
        }
        std::string sound;
        if (f.size() == 4 && !f[3].empty()) {
            std::ifstream in(list_path.parent_path() / f[3], std::ios::binary);
            if (!in) {
                std::cerr << list_path << ":" << number << ": sound " << f[3] << " cannot be read\n";
                return 1;
            }
            sound.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Written even when there is no sound, as a zero length.
        append_le32(record, static_cast<uint32_t>(sound.size()));
        record += sound;
        records.push_back(std::move(record));
    }
    std::string out(kHeaderBytes, '\0');
    append_le32(out, static_cast<uint32_t>(records.size()));
    // Offsets count from the start of the file, past the header, the 4-byte count and 4 bytes per
    // record: with two records the first starts at 5648 + 4 + 8 = 5660. The sum is kept in 64 bits
    // so that passing the 32-bit limit can be seen.
    uint64_t offset = kHeaderBytes + 4 + 4ull * records.size();
    for (const std::string& r : records) {
        if (offset > 0xFFFFFFFFu) {
            std::cerr << "the word file would pass 4 GiB\n";
            return 1;
        }
        append_le32(out, static_cast<uint32_t>(offset));
        offset += r.size();
    }
    for (const std::string& r : records)
        out += r;
    const std::filesystem::path output = argv[2];
    // Written beside the output and renamed at the end, so a failed write leaves an existing
    // output file as it was.
    const std::filesystem::path temporary = output.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        // Flushing pushes out buffered data, so a write error shows here, before the rename. The
        // enclosing block then closes the file.
        if (!file.flush()) {
            std::cerr << temporary << ": cannot be written\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        std::cerr << output << ": " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
