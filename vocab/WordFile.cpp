/*
 * Keeps the list of known word files, in memory and as the index file, and reads single words out
 * of the one open word file. Both halves share g_files. A change to the list is made in memory
 * first, then the whole index is written; the shell's rows have to stand in the same order,
 * because one number addresses both. OpenWordFile checks the whole file and loads its scores
 * before it records the path, and LoadWordRecord opens the file again by that path for each word.
 * File contents are read through Reader, which refuses positions outside the file.
 */
#include "vocab/WordFile.h"

#include "vocab/DebugOutput.h"
#include "vocab/Scores.h"
#include "vocab/Shell.h"
#include "vocab/WordSound.h"

#include "controls/Host.h"
#include "controls/Library.h"
#include "controls/MyMessageBox.h"
#include "controls/ProgramFiles.h"
#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/wformat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using Entry = std::array<WCHAR, kIndexEntryUnits>;

// An empty openPath means that no word file is open. The header and record are handed out by
// pointer, so the next open or load overwrites what a caller still holds.
struct WordFileState {
    std::vector<Entry> index;
    std::u16string openPath;
    uint8_t header[kWordFileHeaderBytes] {};
    uint32_t wordCount { 0 };
    WordRecord record {};
    int hasSound { 0 };
};
WordFileState g_files;

std::u16string IndexPath() { return ProgramFile(u"wfi.lxp"); }

void Message(const WCHAR* text) { MyMessageBoxShow(GetMainWindow(), text, kMessageBoxInfo, -1); }

// One open file read at checked positions.
class Reader {
public:
    explicit Reader(const std::u16string& path)
        : m_file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        if (m_file) {
            // Without a size m_size stays 0, and every read of a byte or more is refused.
            LARGE_INTEGER size {};
            if (GetFileSizeEx(m_file.get(), &size))
                m_size = static_cast<uint64_t>(size.QuadPart);
        }
    }
    bool ok() const { return m_file.valid(); }
    uint64_t size() const { return m_size; }
    // Exactly count bytes at the offset, or false.
    bool read(uint64_t offset, void* out, uint32_t count)
    {
        // Compared by subtraction because offset + count could wrap; the first test keeps the
        // difference from going below zero. With size 100, offset 98 and count 4, only 2 bytes are
        // left, so the read fails.
        if (offset > m_size || count > m_size - offset)
            return false;
        LARGE_INTEGER at {};
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        return SetFilePointerEx(m_file.get(), at, nullptr, FILE_BEGIN) && ReadFile(m_file.get(), out, count, &got, nullptr) && got == count;
    }
    bool u16(uint64_t offset, uint32_t& value)
    {
        uint8_t b[2];
        if (!read(offset, b, 2))
            return false;
        value = platform::load_le16(b);
        return true;
    }
    bool u32(uint64_t offset, uint32_t& value)
    {
        uint8_t b[4];
        if (!read(offset, b, 4))
            return false;
        value = platform::load_le32(b);
        return true;
    }

private:
    platform::HandleGuard m_file;
    uint64_t m_size { 0 };
};

// Positions count from the start of the file and lengths are in bytes, not in 16-bit units.
struct RecordLayout {
    uint64_t text[4] {};
    uint32_t length[4] {};
    uint64_t sound { 0 };
    uint32_t soundSize { 0 };
};

// The record's fields at its offset, each inside the file.
bool ReadLayout(Reader& r, uint64_t offset, RecordLayout& out)
{
    // The record's first two bytes are skipped unread. For a record at 100 the first length is at
    // 102 and its text at 104; a length of 6 puts the next length at 110.
    uint64_t at = offset + 2;
    if (at > r.size())
        return false;
    for (int t = 0; t < 4; ++t) {
        // An odd length cannot be whole 16-bit units. A text that runs past the end is caught by
        // the read that follows it, of the next length or of the sound size.
        if (!r.u16(at, out.length[t]) || (out.length[t] & 1))
            return false;
        out.text[t] = at + 2;
        at += 2 + out.length[t];
    }
    if (!r.u32(at, out.soundSize))
        return false;
    out.sound = at + 4;
    return out.soundSize <= r.size() && out.sound <= r.size() - out.soundSize;
}

// The offset table of a word file, checked: every record lies inside the file.
bool ReadOffsets(Reader& r, uint32_t count, std::vector<uint32_t>& offsets)
{
    // In 64 bits, since four times a count from the file can pass 32. Testing it before the resize
    // bounds the memory by the file's size. Five words give 5652 + 20 = 5672, the lowest offset a
    // record may have.
    const uint64_t table_end = kWordFileHeaderBytes + 4ull * count;
    if (table_end > r.size())
        return false;
    offsets.resize(count);
    std::vector<uint8_t> raw(4ull * count);
    if (count && !r.read(kWordFileHeaderBytes, raw.data(), static_cast<uint32_t>(raw.size())))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        offsets[i] = platform::load_le32(&raw[4ull * i]);
        RecordLayout layout;
        if (offsets[i] < table_end || !ReadLayout(r, offsets[i], layout))
            return false;
    }
    return true;
}

void CopyField(Reader& r, uint64_t at, uint32_t bytes, WCHAR* field)
{
    // One unit stays free for the ending zero: 600 bytes are 300 units, of which 255 are kept and
    // the zero goes into the last place.
    uint32_t units = std::min<uint32_t>(bytes / 2, kWordFieldUnits - 1);
    uint8_t raw[2 * kWordFieldUnits];
    // A failed read leaves the field empty, not filled with the previous word's text.
    if (!r.read(at, raw, units * 2))
        units = 0;
    for (uint32_t i = 0; i < units; ++i)
        field[i] = platform::load_le16(&raw[2 * i]);
    field[units] = 0;
}

// Four bytes of count, then 520 bytes for each entry with its zero filling, so two entries make
// 1044 bytes.
std::string SerialiseIndex()
{
    std::string b;
    uint32_t c = static_cast<uint32_t>(g_files.index.size());
    platform::append_le32(b, c);
    for (const Entry& e : g_files.index)
        for (WCHAR u : e)
            platform::append_le16(b, u);
    return b;
}

bool IsEntry(const WCHAR* path)
{
    // Entries in memory end in a zero, seen to by MakeEntry or by the check on loading, so the
    // view stops inside the array.
    for (const Entry& e : g_files.index)
        if (std::u16string_view(e.data()) == path)
            return true;
    return false;
}

bool MakeEntry(const WCHAR* path, Entry& e)
{
    // The filling gives the path its ending zero and keeps stray memory out of the saved index.
    // The longest path that fits is 259 units.
    e.fill(0);
    std::u16string_view p(path);
    if (p.size() >= kIndexEntryUnits)
        return false;
    std::copy(p.begin(), p.end(), e.begin());
    return true;
}

}

std::u16string WordFileDisplayName(std::u16string_view path)
{
    size_t slash = path.find_last_of(u'\\');
    std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    // This also keeps the subtraction below from wrapping. "\My Documents\LXPN\animals.xwf" gives
    // "animals".
    if (name.size() <= 4)
        return {};
    return std::u16string(name.substr(0, name.size() - 4));
}

std::u16string WordFolderFileToDelete(std::u16string_view path)
{
    // Resolve the path by its text, as the file system does, before comparing.
    std::vector<std::u16string> parts;
    std::u16string part;
    // Ends one part of the path: ".." takes back the part before it, or does nothing at the root,
    // while "." and the empty part between doubled slashes vanish.
    auto flush = [&]() {
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (WCHAR c : path) {
        if (c == u'\\' || c == u'/')
            flush();
        else
            part.push_back(c);
    }
    // The last part has no slash after it to end it.
    flush();
    // A relative path could give the same three parts, so the leading slash has to be tested by
    // itself.
    if (path.empty() || (path[0] != u'\\' && path[0] != u'/'))
        return {};
    // "\My Documents\LXPN\x\..\a.xwf" comes down to three parts and passes; "\My
    // Documents\LXPN\..\a.xwf" leaves two and gives nothing. The result is built from the resolved
    // parts, not from the entry's own text.
    if (parts.size() != 3 || parts[0] != u"My Documents" || parts[1] != u"LXPN")
        return {};
    return std::u16string(kWordFileFolder) + u"\\" + parts[2];
}

int LoadWordFileIndex()
{
    g_files.index.clear();
    std::u16string path = IndexPath();
    // A new index that cannot be saved is told (controls/ProgramFiles.h): the
    // word files are listed in memory and the next change saves them again.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && !SaveWholeFile(path, std::string(4, '\0')))
        return 0;
    Reader r(path);
    uint32_t count = 0;
    if (!r.ok() || !r.u32(0, count)) {
        Message(u"Error openning XWF index file for reading.");
        return -1;
    }
    // The count is taken only as far as the file holds whole entries.
    const uint64_t whole = (r.size() - 4) / (2 * kIndexEntryUnits);
    // Has to come before the count is cut down, or the difference is lost. A file of 1100 bytes
    // holds (1100 - 4) / 520 = 2 whole entries; a count of 5 becomes 2 and the index is written
    // again. The size is at least 4 here because the count was read.
    bool dropped = count > whole;
    count = static_cast<uint32_t>(std::min<uint64_t>(count, whole));
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t raw[2 * kIndexEntryUnits];
        Entry e {};
        if (!r.read(4 + sizeof raw * static_cast<uint64_t>(i), raw, sizeof raw))
            break;
        for (int k = 0; k < kIndexEntryUnits; ++k)
            e[k] = platform::load_le16(&raw[2 * k]);
        // An entry without its terminating zero is not a path.
        if (e[kIndexEntryUnits - 1] != 0 || e[0] == 0 || !FileExists(e.data())) {
            dropped = true;
            continue;
        }
        g_files.index.push_back(e);
        AddWordFileItem(WordFileDisplayName(e.data()).c_str(), 0);
    }
    if (dropped)
        SaveWordFileIndex();
    return 0;
}

int SaveWordFileIndex() { return SaveWholeFile(IndexPath(), SerialiseIndex()) ? 0 : -1; }

// Does not look for duplicates and adds no row to the shell's list; AddWordFileIfNew does both
// around it.
int AppendWordFileToIndex(const WCHAR* path)
{
    Entry e;
    if (!MakeEntry(path, e)) {
        Message(u"Error adding XWF file to index file");
        return -1;
    }
    // Kept in memory when the index cannot be saved (the failure is told): the
    // word file is listed, and the next change of the index saves it.
    g_files.index.push_back(e);
    SaveWordFileIndex();
    return 0;
}

void AddWordFileIfNew(const WCHAR* path, const WCHAR* display_name)
{
    if (IsEntry(path))
        return;
    if (AppendWordFileToIndex(path) == 0)
        AddWordFileItem(display_name, 0);
}

void ScanWordFileFolder()
{
    std::u16string folder = std::u16string(kWordFileFolder) + u"\\";
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileW((folder + u"*.xwf").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // In a do-while, continue goes on to the FindNextFileW test, so the search still moves
        // past a folder.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::u16string path = folder + found.cFileName;
        AddWordFileIfNew(path.c_str(), WordFileDisplayName(found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void DropWordFile(int n)
{
    if (n < 0 || n >= GetWordFileCount())
        return;
    std::u16string path(g_files.index[n].data());
    // Empty for a file elsewhere: then nothing is asked and only the entry goes. After a "No" the
    // entry goes too, but the file stays and the next folder scan lists it again.
    std::u16string target = WordFolderFileToDelete(path);
    if (!target.empty()) {
        int answer = MyMessageBoxShow(GetMainWindow(),
            u"To permanently drop a Word File it needs to be deleted from the\n\n /My Documents/LXPN\n\nfolder.\n\nWould you like to do this?",
            kMessageBoxQuestion, -1);
        if (AnswerOf(answer) == kAnswerYes)
            DeleteFileW(target.c_str());
    }
    // The entry and its row go under the same number, which keeps the later ones matched.
    g_files.index.erase(g_files.index.begin() + n);
    RemoveWordFileItem(n);
    SaveWordFileIndex();
}

int GetWordFileCount() { return static_cast<int>(g_files.index.size()); }

// The pointer leads into the index itself and holds only until the index changes.
const WCHAR* GetWordFilePath(int n) { return n >= 0 && n < GetWordFileCount() ? g_files.index[n].data() : nullptr; }

int FileExists(const WCHAR* path)
{
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    return 1;
}

const uint8_t* OpenWordFile(const WCHAR* path)
{
    // Cleared before anything can fail, so a failed open leaves no word file open, not the former
    // one.
    g_files.openPath.clear();
    g_files.wordCount = 0;
    std::memset(g_files.header, 0, sizeof g_files.header);
    ClearScores();
    Reader r(path);
    if (!r.ok())
        return nullptr;
    std::vector<uint32_t> offsets;
    uint32_t count = 0;
    // The offsets serve only for this check and are not kept.
    if (!r.read(0, g_files.header, kWordFileHeaderBytes) || !r.u32(kWordCountOffset, count) || !ReadOffsets(r, count, offsets)) {
        std::memset(g_files.header, 0, sizeof g_files.header);
        Message(u"This Word File is damaged and can't be opened.");
        return nullptr;
    }
    std::u16string score_name = u"data\\" + WordFileDisplayName(path);
    // Only -2 stops the opening. The path and count are set after it, so LoadWordRecord cannot
    // serve a file whose opening was refused.
    if (LoadScores(score_name.c_str(), count) == -2) {
        std::memset(g_files.header, 0, sizeof g_files.header);
        return nullptr;
    }
    g_files.openPath = path;
    g_files.wordCount = count;
    return g_files.header;
}

bool IsOpenWordFile(const WCHAR* path)
{
    // The path must be spelled as it was given to OpenWordFile. A score count of 0 still passes,
    // as for a file without words.
    return path && !g_files.openPath.empty() && g_files.openPath == path && GetScoreWordCount() >= 0;
}

WordRecord* LoadWordRecord(int n, int play, uint32_t* duration)
{
    if (g_files.openPath.empty())
        return nullptr;
    // The file is opened anew every time and may have changed since: check again.
    Reader r(g_files.openPath);
    uint32_t count = 0;
    uint32_t offset = 0;
    RecordLayout layout;
    if (!r.ok() || !r.read(0, g_files.header, kWordFileHeaderBytes) || !r.u32(kWordCountOffset, count) || n < 0
        || static_cast<uint32_t>(n) >= count || !r.u32(kWordFileHeaderBytes + 4ull * n, offset)
        || offset < kWordFileHeaderBytes + 4ull * count || !ReadLayout(r, offset, layout))
        return nullptr;
    // The fourth text is not copied; its length only serves to find the sound behind it.
    for (int f = 0; f < 3; ++f)
        CopyField(r, layout.text[f], layout.length[f], g_files.record.fields[f]);
    g_files.hasSound = layout.soundSize > 0;
    // The sound is read only when it is to be played or measured. Without a sound, or when its
    // read fails, *duration is left as it was, so the caller sets it beforehand.
    if (layout.soundSize > 0 && (play || duration)) {
        std::vector<uint8_t> sound(layout.soundSize);
        if (r.read(layout.sound, sound.data(), layout.soundSize)) {
            uint32_t ms = play ? PlayWordSoundData(sound.data(), layout.soundSize) : MeasureWordSound(sound.data(), layout.soundSize);
            if (duration)
                *duration = ms;
        }
    }
    return &g_files.record;
}

WordRecord* PlayWord(int n) { return LoadWordRecord(n, 1, nullptr); }

const uint8_t* GetWordFileHeader() { return g_files.header; }

int GetWordCount() { return static_cast<int>(g_files.wordCount); }

// Speaks of the record last loaded with success, whether or not its sound was played.
int CurrentWordHasSound()
{
    WCHAR line[64];
    wsprintfW(line, u"ReturnWordHasSnd >> bolCurrentWordHasSnd = %d\n", g_files.hasSound);
    DebugOutput(line);
    return g_files.hasSound;
}

// Clears memory only: the index file and the rows of the shell's list stay as they are.
void ClearWordFiles()
{
    g_files.index.clear();
    g_files.openPath.clear();
    g_files.wordCount = 0;
    g_files.hasSound = 0;
    ClearScores();
}
