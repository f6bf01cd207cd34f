/*
 * Checks how word files (.xwf) and the index that lists them (wfi.lxp) are opened, read and kept
 * up to date, including with damaged input. Test data goes as JSON through a Python tool that
 * writes the files, so the code under test reads bytes it did not write itself. WordFileTest holds
 * the helpers for this. The tests then compare returned records, the calls noted in shell_log()
 * and the bytes left on disk. Within a test the order matters: the index is loaded before the
 * folder is scanned, and a file is opened before its records are loaded.
 */
#include "vocab/Scores.h"
#include "vocab/WordFile.h"
#include "vocab/tests/VocabTestSupport.h"

#include "platform/core/wtext.h"

#include <filesystem>

namespace {

struct Word {
    std::u16string word, pronunciation, meaning;
    std::string extra, sound; // bytes
};

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned because a negative char would index before the digit table.
    // 0x7f gives "7f".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string Json(const std::u16string& text)
{
    std::string out = "\"";
    char buf[8];
    for (char16_t c : text) {
        snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
        out += buf;
    }
    return out + "\"";
}

std::string Json(const std::vector<Word>& words)
{
    std::string out = "[";
    for (size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        // A word is an array of five strings: three texts, then extra and sound in hex, since raw
        // bytes are not valid JSON text. The std::string around "[" makes the + a concatenation
        // instead of pointer arithmetic.
        out += (i ? "," : "") + std::string("[") + Json(w.word) + "," + Json(w.pronunciation) + "," + Json(w.meaning) + ",\""
            + Hex(w.extra) + "\",\"" + Hex(w.sound) + "\"]";
    }
    return out + "]";
}

std::vector<Word> SampleWords()
{
    // Word 0 fills all five fields, and the malformed-file test computes byte positions from its
    // text lengths, so changing it means changing that sum. Word 2 has a 600-byte meaning and a
    // sound of 70000 bytes, more than a 16-bit length can hold.
    return {
        { u"\u4e66_\u66f8", u"sh\u016b", u"book", "xy", "RIFF-sound-bytes" },
        { u"\u4f60\u597d_\u4f60\u597d", u"n\u01d0 h\u01ceo", u"hello", "", "" },
        { u"\u9a6c_\u99ac", u"m\u01ce", std::u16string(300, u'm'), "", std::string(70000, '\x7f') },
    };
}

class WordFileTest : public VocabTest {
protected:
    std::u16string WriteWordFile(const std::u16string& device_path, const std::vector<Word>& words)
    {
        std::filesystem::create_directories(std::filesystem::path(HostPath(device_path)).parent_path());
        int code = -1;
        std::string out = Python("words write '" + HostPath(device_path) + "'", Json(words), &code);
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed write is
        // reported here and the test goes on.
        EXPECT_EQ(code, 0) << out;
        return device_path;
    }
    std::string Index() { return Python("index read '" + HostPath(m_folder + u"wfi.lxp") + "'"); }
    void WriteIndex(const std::string& json)
    {
        // The ASSERT below leaves only this helper; the calling test still continues.
        int code = -1;
        std::string out = Python("index write '" + HostPath(m_folder + u"wfi.lxp") + "'", json, &code);
        ASSERT_EQ(code, 0) << out;
    }
    // A null record turns into a text that matches no expected field, so a failed load shows up as
    // a failed comparison instead of a crash.
    std::u16string Field(WordRecord* r, int f) { return r ? std::u16string(r->fields[f]) : u"<null>"; }
};

TEST_F(WordFileTest, RecordsOfAFileByAnotherWriterAreReadByNumber)
{
    std::u16string path = WriteWordFile(u"\\Data\\sample.xwf", SampleWords());
    ASSERT_NE(OpenWordFile(path.c_str()), nullptr);
    EXPECT_EQ(GetWordCount(), 3);

    uint32_t ms = 0;
    WordRecord* r = LoadWordRecord(0, 0, &ms);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Field(r, 0), u"\u4e66_\u66f8");
    EXPECT_EQ(Field(r, 1), u"sh\u016b");
    EXPECT_EQ(Field(r, 2), u"book");
    EXPECT_EQ(CurrentWordHasSound(), 1);
    EXPECT_EQ(ms, 1234u);
    EXPECT_EQ(shell_log().lastSound, "RIFF-sound-bytes");

    // Clearing the log lets the check below see only what loading word 1 does.
    shell_log().clear();
    r = LoadWordRecord(1, 1, nullptr);
    EXPECT_EQ(Field(r, 0), u"\u4f60\u597d_\u4f60\u597d");
    EXPECT_EQ(CurrentWordHasSound(), 0);
    EXPECT_TRUE(shell_log().calls.empty()) << "a word without sound plays nothing";

    r = PlayWord(2);
    EXPECT_EQ(Field(r, 2), std::u16string(255, u'm')) << "a 600-byte meaning is cut to 255 units";
    EXPECT_EQ(shell_log().calls, std::vector<std::string> { "play 70000" });

    // Numbers run from 0 to count - 1, so 3 is the first one past the end of this file.
    EXPECT_EQ(LoadWordRecord(3, 0, nullptr), nullptr);
    EXPECT_EQ(LoadWordRecord(-1, 0, nullptr), nullptr);
}

TEST_F(WordFileTest, NoFileOpenGivesNoRecord)
{
    // Checked before any open and again after a failed one, as neither may leave a record to read.
    EXPECT_EQ(LoadWordRecord(0, 0, nullptr), nullptr);
    EXPECT_EQ(OpenWordFile(u"\\Data\\missing.xwf"), nullptr);
    EXPECT_EQ(LoadWordRecord(0, 0, nullptr), nullptr);
}

// Each case breaks one field of a good file; the file is refused, the scores
// of the good file and the index stay as they were.
TEST_F(WordFileTest, MalformedWordFilesAreRefusedWithNothingElseLost)
{
    std::u16string good = WriteWordFile(kWordFileFolder + std::u16string(u"\\good.xwf"), SampleWords());
    ASSERT_EQ(LoadWordFileIndex(), 0);
    ScanWordFileFolder();
    ASSERT_NE(OpenWordFile(good.c_str()), nullptr);
    // One right answer gives the good file a score that can be looked for after the refused opens.
    ScoreRightAnswer(0, 2);
    const std::string good_scores = GetFile(m_folder + u"data\\good.sf");
    const std::string index = GetFile(m_folder + u"wfi.lxp");
    const std::string bytes = GetFile(good);

    // Low byte first. The initializer list keeps zero bytes, so le32(4) is four bytes long.
    auto le32 = [](uint32_t v) { return std::string { char(v), char(v >> 8), char(v >> 16), char(v >> 24) }; };
    // The count is at 5648 and the table of four-byte record offsets starts at 5652, ending at
    // 5664 for three words. Only the low two bytes of the first offset are read, which is enough
    // for a record this near the start.
    const size_t first = static_cast<unsigned char>(bytes[5652]) | static_cast<unsigned char>(bytes[5653]) << 8;
    // unused, then the texts of word 0: 6, 6, 8 and 2 bytes, each after its length
    const size_t sound_len_at = first + 2 + (2 + 6) + (2 + 6) + (2 + 8) + (2 + 2);
    // The large values also aim at 32-bit overflow: 0x40000000 entries of four bytes come to 2^32,
    // which wraps to 0, and 0xFFFFFFF0 wraps after adding 16. A count of 4 would stretch the table
    // to 5668, over the first record.
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        { "empty", "" },
        { "header cut short", bytes.substr(0, 5000) },
        { "no count", bytes.substr(0, 5650) },
        { "count beyond the table", bytes.substr(0, 5648) + le32(0x40000000) + bytes.substr(5652) },
        { "count one too many", bytes.substr(0, 5648) + le32(4) + bytes.substr(5652) },
        { "offset past the end", bytes.substr(0, 5652) + le32(0xFFFFFFF0) + bytes.substr(5656) },
        { "offset inside the table", bytes.substr(0, 5652) + le32(5654) + bytes.substr(5656) },
        { "text length past the end", bytes.substr(0, first + 2) + "\xfe\xff" + bytes.substr(first + 4) },
        { "odd text length", bytes.substr(0, first + 2) + "\x05\x00" + bytes.substr(first + 4) },
        { "sound size past the end", bytes.substr(0, sound_len_at) + le32(0xFFFFFFFF) + bytes.substr(sound_len_at + 4) },
        { "last record cut short", bytes.substr(0, bytes.size() - 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string bad = m_folder + u"bad.xwf";
        PutFile(bad, c.file);
        EXPECT_EQ(OpenWordFile(bad.c_str()), nullptr);
        // A refused open also closes the good file opened before the loop; its records must not be
        // served under the new name.
        EXPECT_EQ(LoadWordRecord(0, 0, nullptr), nullptr);
        EXPECT_FALSE(Exists(m_folder + u"data\\bad.sf"));
        EXPECT_EQ(GetFile(m_folder + u"data\\good.sf"), good_scores);
        EXPECT_EQ(GetFile(m_folder + u"wfi.lxp"), index);
    }
    ASSERT_NE(OpenWordFile(good.c_str()), nullptr);
    EXPECT_EQ(GetWordScore(0)->counters[2], 1);
    EXPECT_EQ(Field(LoadWordRecord(0, 0, nullptr), 2), u"book");
}

TEST_F(WordFileTest, AFileChangedAfterOpeningGivesNoRecordInsteadOfReadingPastIt)
{
    std::u16string path = WriteWordFile(u"\\Data\\w.xwf", SampleWords());
    ASSERT_NE(OpenWordFile(path.c_str()), nullptr);
    // 5700 bytes keep the header, the count and the whole table but not record 2. The bounds have
    // to hold for the file as it is at loading, not as it was at opening.
    PutFile(path, GetFile(path).substr(0, 5700));
    EXPECT_EQ(LoadWordRecord(2, 0, nullptr), nullptr);
}

TEST_F(WordFileTest, FirstStartCreatesAnEmptyIndex)
{
    ASSERT_EQ(LoadWordFileIndex(), 0);
    ScanWordFileFolder();
    // An empty index is just its four-byte count of zero.
    EXPECT_EQ(GetFile(m_folder + u"wfi.lxp"), std::string(4, '\0'));
    EXPECT_EQ(GetWordFileCount(), 0);
    EXPECT_EQ(GetWordFilePath(0), nullptr);
}

TEST_F(WordFileTest, EntriesWhoseFilesAreGoneAreDroppedAndTheIndexRewritten)
{
    WriteWordFile(u"\\Data\\a.xwf", SampleWords());
    WriteWordFile(u"\\Data\\c.xwf", SampleWords());
    // b.xwf is listed but never written. The raw string carries JSON escapes, so each double
    // backslash is a single one in the stored path.
    WriteIndex(R"(["\\Data\\a.xwf", "\\Data\\b.xwf", "\\Data\\c.xwf"])");
    ASSERT_EQ(LoadWordFileIndex(), 0);
    EXPECT_EQ(shell_log().calls, (std::vector<std::string> { "add a", "add c" }));
    ASSERT_EQ(GetWordFileCount(), 2);
    EXPECT_EQ(std::u16string(GetWordFilePath(1)), u"\\Data\\c.xwf");
    EXPECT_EQ(Index(), "[\"\\\\Data\\\\a.xwf\", \"\\\\Data\\\\c.xwf\"]\n");
}

TEST_F(WordFileTest, ABrokenIndexKeepsTheEntriesItReallyHolds)
{
    WriteWordFile(u"\\Data\\a.xwf", SampleWords());
    WriteWordFile(u"\\Data\\c.xwf", SampleWords());
    WriteIndex(R"(["\\Data\\a.xwf", "\\Data\\c.xwf"])");
    std::string bytes = GetFile(m_folder + u"wfi.lxp");
    std::string unterminated(520, 'A');
    // A count far beyond the entries, and a third entry without its terminating zero.
    bytes[3] = '\x7f';
    // The tail is 522 bytes without a zero among them, so a search for the terminator has to stop
    // at the end of the file. The two intact entries are kept and the index is rewritten with the
    // true count.
    PutFile(m_folder + u"wfi.lxp", bytes + unterminated + "xy");
    ASSERT_EQ(LoadWordFileIndex(), 0);
    EXPECT_EQ(GetWordFileCount(), 2);
    EXPECT_EQ(Index(), "[\"\\\\Data\\\\a.xwf\", \"\\\\Data\\\\c.xwf\"]\n");
}

TEST_F(WordFileTest, FolderFilesAreAddedOnceUnselectedAndPathsAreComparedExactly)
{
    WriteWordFile(kWordFileFolder + std::u16string(u"\\Animals.xwf"), SampleWords());
    WriteWordFile(kWordFileFolder + std::u16string(u"\\Colours.xwf"), SampleWords());
    ASSERT_EQ(LoadWordFileIndex(), 0);
    ScanWordFileFolder();
    // The second scan finds the same two files and must add nothing.
    ScanWordFileFolder();
    EXPECT_EQ(shell_log().calls, (std::vector<std::string> { "add Animals", "add Colours" }));
    // This path differs from an existing entry only in letter case, and still becomes a third
    // entry.
    AddWordFileIfNew(u"\\my documents\\lxpn\\Animals.xwf", u"Animals");
    EXPECT_EQ(GetWordFileCount(), 3);
    EXPECT_EQ(Index(), "[\"\\\\My Documents\\\\LXPN\\\\Animals.xwf\", \"\\\\My Documents\\\\LXPN\\\\Colours.xwf\", "
                       "\"\\\\my documents\\\\lxpn\\\\Animals.xwf\"]\n");
}

TEST_F(WordFileTest, DisplayNames)
{
    // The name is what stands between the last backslash, or the start, and the extension. A path
    // without an extension gives an empty name, as "\a\b" shows.
    struct Case {
        const char16_t* path;
        const char16_t* name;
    } cases[] = {
        { u"\\My Documents\\LXPN\\Food.xwf", u"Food" },
        { u"Food.xwf", u"Food" },
        { u"\\a\\.xwf", u"" },
        { u"\\a\\b", u"" },
        { u"", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordFileDisplayName(c.path), c.name) << platform::to_host_utf8(c.path);
}

TEST_F(WordFileTest, OnlyAFileRightInsideTheWordFolderMayBeDeleted)
{
    // An empty target means that deletion is refused. The path is judged after slashes and dots
    // are resolved: "\My Documents\LXPN\..\wfi.lxp" is really "\My Documents\wfi.lxp", outside the
    // folder. LXPNX guards against comparing a bare prefix, and the last case names the folder
    // itself.
    struct Case {
        const char16_t* path;
        const char16_t* target;
    } cases[] = {
        { u"\\My Documents\\LXPN\\Food.xwf", u"\\My Documents\\LXPN\\Food.xwf" },
        { u"/My Documents/LXPN/Food.xwf", u"\\My Documents\\LXPN\\Food.xwf" },
        { u"\\My Documents\\LXPN\\.\\Food.xwf", u"\\My Documents\\LXPN\\Food.xwf" },
        { u"\\My Documents\\LXPN\\..\\wfi.lxp", u"" },
        { u"\\My Documents\\LXPN\\..\\..\\Program Files\\Lexiphon\\wfi.lxp", u"" },
        { u"\\My Documents\\LXPN\\sub\\Food.xwf", u"" },
        { u"\\My Documents\\LXPNX\\Food.xwf", u"" },
        { u"\\Data\\Food.xwf", u"" },
        { u"My Documents\\LXPN\\Food.xwf", u"" },
        { u"\\My Documents\\LXPN\\", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordFolderFileToDelete(c.path), c.target) << platform::to_host_utf8(c.path);
}

TEST_F(WordFileTest, DroppingRemovesTheEntryAndDeletesNothingUnconfirmed)
{
    std::u16string folder_file = WriteWordFile(kWordFileFolder + std::u16string(u"\\Food.xwf"), SampleWords());
    std::u16string other = WriteWordFile(u"\\Data\\other.xwf", SampleWords());
    ASSERT_EQ(LoadWordFileIndex(), 0);
    ScanWordFileFolder();
    AddWordFileIfNew(other.c_str(), u"other");
    shell_log().clear();
    // No main window: the question is not shown and counts as No.
    DropWordFile(0);
    // Position 5 does not exist, so this call must leave the list and the log alone.
    DropWordFile(5);
    EXPECT_EQ(shell_log().calls, std::vector<std::string> { "remove 0" });
    EXPECT_TRUE(Exists(folder_file));
    EXPECT_EQ(Index(), "[\"\\\\Data\\\\other.xwf\"]\n");
    // The remaining entry has moved up to position 0. Its file lies outside the word folder and
    // must stay on disk as well.
    DropWordFile(0);
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ(Index(), "[]\n");
}

}
