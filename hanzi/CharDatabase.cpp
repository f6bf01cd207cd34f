#include "hanzi/CharDatabase.h"

#include "hanzi/DataFiles.h"

#include "controls/MyMessageBox.h"

#include "platform/core/files.h"
#include "platform/core/handles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const WCHAR* kCharsFile = u"chars.dat";
constexpr const WCHAR* kRadicalsFile = u"rref.dat";
constexpr const WCHAR* kListFile = u"clist.dat";
// No character of the data has a block near this; a larger length is damage.
constexpr std::int32_t kMaxStrokeBlock = 1 << 22;
// The data is about 2 MB; a file far larger is damage, and is not read into memory.
constexpr DWORD kMaxCharsFile = 64u << 20;

CharRecord g_record;
// The stroke buffer as read: length word, stroke count, then the strokes.
std::vector<std::int32_t> g_strokes { 8, 0 };
// Word index of each stroke's point count in g_strokes.
std::vector<std::size_t> g_strokeAt;
// chars.dat whole, read once when first needed; records and blocks are decoded from it.
bool g_charsOpen = false;
std::unique_ptr<char[]> g_chars;
std::uint32_t g_charsSize = 0;
bool g_charsReported = false;
RadicalRecord g_radicals[kRadicalCount];
const RadicalRecord g_noRadical {};
std::int32_t g_count = kDefaultCharCount;
std::int32_t g_completed = 0;
std::vector<std::int32_t> g_order(kDefaultCharCount + 1);

// A character list file of the plain order 0 to entries - 1, made in place.
std::string PlainListFile(std::int32_t count, std::int32_t completed, std::int32_t entries)
{
    std::string bytes(8 + 4 * static_cast<std::size_t>(std::max(entries, 0)), '\0');
    platform::store_le32(&bytes[0], static_cast<std::uint32_t>(count));
    platform::store_le32(&bytes[4], static_cast<std::uint32_t>(completed));
    for (std::int32_t k = 0; k < entries; ++k)
        platform::store_le32(&bytes[8 + 4 * static_cast<std::size_t>(k)], static_cast<std::uint32_t>(k));
    return bytes;
}

void ShowDataError(const WCHAR* text)
{
    MyMessageBoxShow(GetMainWindow(), text, kMessageBoxInfo, -1);
}
DataErrorHandler g_onError = ShowDataError;

void Refuse(const WCHAR* name)
{
    std::u16string text = std::u16string(u"The file ") + name +
        u" is damaged and was not used.\nPlease install the program again.";
    if (g_onError)
        g_onError(text.c_str());
}

void KeepUnreadableList()
{
    KeepUnreadableFile(ProgramFile(kListFile), u"The character list",
        u"the characters are taken again in their first order, none completed.");
}

void RefuseChars()
{
    // Once per opening, not for every record read.
    if (!g_charsReported)
        Refuse(kCharsFile);
    g_charsReported = true;
}

bool OpenChars()
{
    if (g_charsOpen)
        return true;
    std::u16string path = ProgramFile(kCharsFile);
    platform::HandleGuard file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return false;
    // What cannot be read counts as beyond the end: its records are refused.
    DWORD size = GetFileSize(file.get(), nullptr);
    if (size == INVALID_FILE_SIZE || size > kMaxCharsFile)
        size = 0;
    g_chars.reset(new char[size ? size : 1]);
    DWORD got = 0;
    if (!ReadFile(file.get(), g_chars.get(), size, &got, nullptr))
        got = 0;
    file.reset();
    g_charsSize = got;
    g_charsOpen = true;
    g_charsReported = false;
    return true;
}

// Whether size bytes from offset lie inside the file.
bool InChars(std::uint32_t offset, std::uint32_t size)
{
    return offset <= g_charsSize && size <= g_charsSize - offset;
}

// The record offset of character n, checked against the file.
bool RecordOffset(int n, std::uint32_t& offset)
{
    // Taken as the file's 32-bit offsets are: a number that wraps reads where it wraps to.
    const std::uint32_t entry = static_cast<std::uint32_t>(n) * 4;
    if (!InChars(entry, 4))
        return false;
    std::int32_t o = GetLe32(g_chars.get() + entry);
    if (o < 0 || !InChars(static_cast<std::uint32_t>(o), kCharRecordSize))
        return false;
    offset = static_cast<std::uint32_t>(o);
    return true;
}

void EmptyStrokes()
{
    g_strokes.assign({ 8, 0 });
    g_strokeAt.clear();
}

// Every count of the block must fit inside its length.
bool IndexStrokes()
{
    g_strokeAt.clear();
    std::size_t words = g_strokes.size();
    std::int32_t count = g_strokes[1];
    if (count < 0 || static_cast<std::size_t>(count) > words)
        return false;
    std::size_t at = 2;
    for (std::int32_t s = 0; s < count; ++s) {
        if (at >= words)
            return false;
        std::int32_t points = g_strokes[at];
        if (points < 0 || static_cast<std::size_t>(points) > (words - at - 1) / 3)
            return false;
        g_strokeAt.push_back(at);
        at += 1 + 3 * static_cast<std::size_t>(points);
    }
    return true;
}

}

void SetDataErrorHandler(DataErrorHandler handler)
{
    g_onError = handler;
}

CharRecord* ReadCharRecord(int n)
{
    if (n < 0)
        return nullptr;
    std::memset(&g_record, 0, sizeof g_record);
    if (!OpenChars())
        return &g_record;
    std::uint32_t offset = 0;
    if (!RecordOffset(n, offset)) {
        RefuseChars();
        return &g_record;
    }
    const char* at = g_chars.get() + offset;
    const std::uint16_t meaningLength = GetLe16(at + 2);
    const std::uint16_t pinyinLength = GetLe16(at + 182);
    if (meaningLength > kMeaningUnits || pinyinLength > kPinyinUnits) {
        RefuseChars();
        return &g_record;
    }
    // The record stays zero past the texts' lengths, whatever the file holds there.
    g_record.character = GetLe16(at);
    g_record.meaningLength = meaningLength;
    g_record.pinyinLength = pinyinLength;
    GetLe16Run(at + 4, g_record.meaning, meaningLength);
    GetLe16Run(at + 184, g_record.pinyin, pinyinLength);
    g_record.strokeCount = GetLe32(at + 264);
    g_record.radical = GetLe32(at + 268);
    g_record.number = GetLe32(at + 272);
    return &g_record;
}

CharRecord* GetCharRecordBuffer()
{
    return &g_record;
}

const std::int32_t* ReadStrokeBlock(int n)
{
    EmptyStrokes();
    if (n < 0 || !OpenChars())
        return &g_strokes[1];
    std::uint32_t offset = 0;
    if (!RecordOffset(n, offset) || !InChars(offset + kCharRecordSize, 4)) {
        RefuseChars();
        return &g_strokes[1];
    }
    const std::uint32_t at = offset + kCharRecordSize;
    std::int32_t length = GetLe32(g_chars.get() + at);
    if (length < 8 || length > kMaxStrokeBlock || length % 4 != 0 || !InChars(at, static_cast<std::uint32_t>(length))) {
        RefuseChars();
        return &g_strokes[1];
    }
    g_strokes.resize(static_cast<std::size_t>(length) / 4);
    GetLe32Run(g_chars.get() + at, g_strokes.data(), g_strokes.size());
    if (!IndexStrokes()) {
        EmptyStrokes();
        RefuseChars();
    }
    return &g_strokes[1];
}

const std::int32_t* GetStrokeData()
{
    return &g_strokes[1];
}

int GetStrokeCount()
{
    return static_cast<int>(g_strokeAt.size());
}

int GetStrokePointCount(int s)
{
    if (s < 0 || s >= GetStrokeCount())
        return 0;
    return g_strokes[g_strokeAt[s]];
}

POINT GetStrokePoint(int s, int p)
{
    if (p < 0 || p >= GetStrokePointCount(s))
        return POINT { 0, 0 };
    std::size_t at = g_strokeAt[s] + 1 + 3 * static_cast<std::size_t>(p);
    return POINT { g_strokes[at], g_strokes[at + 1] };
}

POINT GetStrokeStart(int s)
{
    return GetStrokePoint(s, 0);
}

int GetStrokePointFlag(int s, int p)
{
    if (p < 0 || p >= GetStrokePointCount(s))
        return 0;
    return g_strokes[g_strokeAt[s] + 3 + 3 * static_cast<std::size_t>(p)];
}

void CloseCharDatabase()
{
    g_charsOpen = false;
    g_chars.reset();
    g_charsSize = 0;
    EmptyStrokes();
}

void LoadRadicals()
{
    std::memset(g_radicals, 0, sizeof g_radicals);
    std::string bytes;
    if (ReadProgramFile(kRadicalsFile, bytes, sizeof g_radicals) != FileRead::Ok)
        return;
    RadicalRecord table[kRadicalCount] {};
    std::size_t records = bytes.size() / kRadicalRecordSize;
    for (std::size_t r = 0; r < records; ++r) {
        std::size_t at = r * kRadicalRecordSize;
        RadicalRecord& rec = table[r];
        rec.mainLength = static_cast<std::int8_t>(bytes[at + 1]);
        rec.variantLength = static_cast<std::int8_t>(bytes[at + 8]);
        if (rec.mainLength < 0 || rec.mainLength > 3 || rec.variantLength < 0 || rec.variantLength > 11) {
            Refuse(kRadicalsFile);
            return;
        }
        for (int i = 0; i < 3; ++i)
            rec.main[i] = GetLe16(bytes, at + 2 + 2 * i);
        for (int i = 0; i < 11; ++i)
            rec.variants[i] = GetLe16(bytes, at + 10 + 2 * i);
        for (int i = 0; i < 50; ++i)
            rec.meaning[i] = GetLe16(bytes, at + 32 + 2 * i);
        // The meaning is shown as a terminated text.
        rec.meaning[49] = 0;
    }
    std::memcpy(g_radicals, table, sizeof table);
}

const RadicalRecord* GetRadicalRecord(int r)
{
    if (r < 1 || r > kRadicalCount)
        return &g_noRadical;
    return &g_radicals[r - 1];
}

void LoadCharacterList()
{
    std::string bytes;
    // count, completed and at most count + 1 order entries of the largest count accepted.
    const std::size_t most = 8 + 4 * static_cast<std::size_t>(kDefaultCharCount + 1);
    FileRead read = ReadProgramFile(kListFile, bytes, most);
    if (read != FileRead::Ok) {
        if (read == FileRead::Failed)
            KeepUnreadableList();
        ResetCharacterList();
        return;
    }
    std::int32_t count = bytes.size() >= 8 ? GetLe32(bytes, 0) : -1;
    std::int32_t completed = bytes.size() >= 8 ? GetLe32(bytes, 4) : -1;
    // The score table holds kDefaultCharCount characters; a larger list would index past it.
    bool good = count >= 1 && count <= kDefaultCharCount && completed >= 0 && completed <= count;
    std::vector<std::int32_t> order(good ? std::max(count + 1, kDefaultCharCount + 1) : 0, 0);
    for (std::int32_t k = 0; good && k <= count && 8 + 4 * static_cast<std::size_t>(k) + 4 <= bytes.size(); ++k) {
        order[k] = GetLe32(bytes, 8 + 4 * static_cast<std::size_t>(k));
        good = order[k] >= 0 && order[k] <= count;
    }
    if (!good) {
        KeepUnreadableList();
        ResetCharacterList();
        return;
    }
    // A saved list holds entries 0 to count - 1 only.
    order[kDefaultCharCount] = kDefaultCharCount;
    g_count = count;
    g_completed = completed;
    g_order = std::move(order);
}

void SaveCharacterList()
{
    WriteProgramFile(kListFile, PlainListFile(g_count, g_completed, g_count));
}

void ResetCharacterList()
{
    // In memory as the file is written, so that a save that fails leaves the
    // list reset for the next one.
    g_count = kDefaultCharCount;
    g_completed = 0;
    g_order.assign(kDefaultCharCount + 1, 0);
    for (int k = 0; k <= kDefaultCharCount; ++k)
        g_order[k] = k;
    WriteProgramFile(kListFile, PlainListFile(g_count, g_completed, g_count + 1));
}

int GetAvailableCount()
{
    return g_count;
}

int GetCompletedCount()
{
    return g_completed;
}

void AddCompleted(int delta)
{
    g_completed += delta;
    SaveCharacterList();
}

const std::int32_t* GetOrderTable()
{
    return g_order.data();
}

int GetOrderAt(int k)
{
    if (k < 0 || static_cast<std::size_t>(k) >= g_order.size())
        return 0;
    return g_order[k];
}
