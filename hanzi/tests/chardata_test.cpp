/*
 * Feeds the character database generated, hand-built and damaged data files and checks what its
 * getters and the reported messages then say. OneCharacter and Record build the bytes of a small
 * chars.dat, while clist.dat and rref.dat are put together in the tests themselves. A read fills
 * state that the database shares between calls: one record buffer, and the current stroke block
 * that the stroke getters look into. A test therefore reads a block before it asks for strokes,
 * and copies a record it needs beyond the next read.
 */
#include "hanzi/CharDatabase.h"
#include "hanzi/DataFiles.h"
#include "hanzi/tests/HanziTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using htest::HanziTest;
using htest::le32;
using htest::messages;

namespace {

class CharDataTest : public HanziTest {};

// A chars.dat of entries 0 and 1: character 1 with the given record bytes and stroke block words.
std::string OneCharacter(const std::string& record, const std::string& block)
{
    // The file starts with two 4-byte offsets, so entry 0 begins at byte 8. Its blank record is
    // followed by a stroke block of 8 bytes, a length and a stroke count of 0, which puts entry 1
    // at 8 + kCharRecordSize + 8.
    std::string empty(kCharRecordSize, '\0');
    std::string file = le32({ 8, 8 + kCharRecordSize + 8 });
    file += empty + le32({ 8, 0 });
    return file + record + block;
}

// Builds a record with zeros for its texts. Lengths are in characters of two bytes: the meaning
// has bytes 4 to 182, room for 89, and the pinyin bytes 184 to 264, room for 40.
std::string Record(WCHAR ch, int meaning_length, int pinyin_length, int strokes)
{
    std::string r(kCharRecordSize, '\0');
    // The character is stored low byte first: U+53E3 becomes e3 53.
    r[0] = static_cast<char>(ch & 0xff);
    r[1] = static_cast<char>(ch >> 8);
    r[2] = static_cast<char>(meaning_length);
    r[182] = static_cast<char>(pinyin_length);
    // Stroke count, then radical and number, which are both 1 to suit the single character of the
    // file.
    std::string tail = le32({ strokes, 1, 1 });
    std::memcpy(r.data() + 264, tail.data(), 12);
    return r;
}

}

TEST_F(CharDataTest, GeneratedDataReadsBackWhole)
{
    InstallData();
    LoadRadicals();
    LoadCharacterList();
    ASSERT_EQ(GetAvailableCount(), 1001);
    EXPECT_EQ(GetCompletedCount(), 0);
    for (int n = 1; n <= GetAvailableCount(); ++n) {
        // Copied, because the record is compared with the stroke block further down and reads
        // reuse the buffer.
        CharRecord r = *ReadCharRecord(n);
        ASSERT_EQ(r.number, n);
        ASSERT_GE(r.character, 0x4e00);
        ASSERT_GT(r.meaningLength, 0);
        ASSERT_GT(r.pinyinLength, 0);
        ASSERT_NE(GetRadicalRecord(r.radical)->mainLength, 0) << n;
        ReadStrokeBlock(n);
        // The stroke count is stored twice, in the record and in the block, and the two must
        // agree.
        ASSERT_EQ(GetStrokeCount(), r.strokeCount) << n;
        for (int s = 0; s < GetStrokeCount(); ++s)
            ASSERT_GE(GetStrokePointCount(s), 2);
    }
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(ReadCharRecord(2)->character, u'一');
    EXPECT_EQ(GetRadicalRecord(1)->main[0], u'一');
    EXPECT_EQ(GetRadicalRecord(214)->main[0], u'龠');
    // The radicals run from 1 to 214. The numbers on either side give a blank record, not a null
    // pointer.
    EXPECT_EQ(GetRadicalRecord(0)->mainLength, 0);
    EXPECT_EQ(GetRadicalRecord(215)->mainLength, 0);
}

TEST_F(CharDataTest, NegativeNumberReadsNothingAndReadsShareOneBuffer)
{
    InstallData();
    CharRecord* first = ReadCharRecord(1);
    // Kept by value: after the read of character 2, first points at that character's data.
    WCHAR ch = first->character;
    EXPECT_EQ(ReadCharRecord(-1), nullptr);
    EXPECT_EQ(GetCharRecordBuffer()->character, ch);
    CharRecord* second = ReadCharRecord(2);
    EXPECT_EQ(first, second);
    EXPECT_NE(second->character, ch);
}

TEST_F(CharDataTest, MissingCharsFileGivesEmptyCharacters)
{
    // Nothing was put in the folder. A missing file gives a zeroed record without a message, where
    // a negative number gives null and a damaged file gives one message.
    CharRecord* r = ReadCharRecord(5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->character, 0);
    EXPECT_EQ(r->radical, 0);
    EXPECT_EQ(*ReadStrokeBlock(5), 0);
    EXPECT_EQ(GetStrokeCount(), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CharDataTest, StrokeBlockOfNoStrokes)
{
    Put("chars.dat", OneCharacter(Record(u'口', 0, 0, 0), le32({ 8, 0 })));
    EXPECT_EQ(*ReadStrokeBlock(1), 0);
    EXPECT_EQ(GetStrokeCount(), 0);
    // Asking for a point that does not exist gives zeros, so callers need no check of their own.
    EXPECT_EQ(GetStrokePoint(0, 0).x, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CharDataTest, StrokePointsAreFoundBehindEarlierStrokes)
{
    // 13 words make 52 bytes: the length, 2 strokes, then for each stroke its point count and
    // three words a point. Stroke 0 takes 1 + 2 * 3 = 7 words, and stroke 1 is found by stepping
    // over them.
    std::string block = le32({ 4 * 13, 2, 2, 10, 20, 0, 30, 40, 0, 1, 50, 60, 0 });
    Put("chars.dat", OneCharacter(Record(u'二', 3, 4, 2), block));
    ReadStrokeBlock(1);
    ASSERT_EQ(GetStrokeCount(), 2);
    EXPECT_EQ(GetStrokeStart(1).x, 50);
    EXPECT_EQ(GetStrokePoint(0, 1).y, 40);
    EXPECT_EQ(GetStrokePoint(1, 1).x, 0) << "past the stroke's points";
    EXPECT_EQ(GetStrokePoint(2, 0).x, 0) << "past the strokes";
}

// Damage of every kind is refused with one message; nothing outside the file is read.
TEST_F(CharDataTest, DamagedCharsFileIsRefused)
{
    // The record and its stroke block are judged apart: a text that is too long spoils the record
    // and leaves the strokes readable, and a bad block leaves the record readable.
    struct Case {
        const char* what;
        std::string file;
        bool record_refused;
        bool block_refused;
    };
    std::string good_block = le32({ 4 * 6, 1, 1, 1, 2, 0 });
    std::string offset_past_end = le32({ 8, 1 << 20 }) + std::string(kCharRecordSize, '\0');
    // Each case breaks one rule. The lengths 90 and 41 are one more than the record has room for;
    // a block of 4 bytes cannot hold its own two leading words; 500 points would need 6000 bytes
    // in a block of 24. In the last case both offsets are 8, with 100 bytes behind them.
    Case cases[] = {
        { "offset past the end", offset_past_end, true, true },
        { "meaning too long", OneCharacter(Record(u'口', 90, 0, 1), good_block), true, false },
        { "pinyin too long", OneCharacter(Record(u'口', 0, 41, 1), good_block), true, false },
        { "block longer than the file", OneCharacter(Record(u'口', 0, 0, 1), le32({ 4000, 1, 1, 1, 2, 0 })), false, true },
        { "block length below its header", OneCharacter(Record(u'口', 0, 0, 1), le32({ 4, 1, 1, 1, 2, 0 })), false, true },
        { "stroke count past the block", OneCharacter(Record(u'口', 0, 0, 1), le32({ 4 * 6, 9, 1, 1, 2, 0 })), false, true },
        { "point count past the block", OneCharacter(Record(u'口', 0, 0, 1), le32({ 4 * 6, 1, 500, 1, 2, 0 })), false, true },
        { "negative point count", OneCharacter(Record(u'口', 0, 0, 1), le32({ 4 * 6, 1, -1, 1, 2, 0 })), false, true },
        { "record cut short", le32({ 8, 8 }) + std::string(100, '\0'), true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing makes the next read take the new file, and lets a new message come for it.
        // Without it the second case would still see the first one's data.
        CloseCharDatabase();
        messages().clear();
        Put("chars.dat", c.file);
        CharRecord* r = ReadCharRecord(1);
        EXPECT_EQ(r->character, c.record_refused ? 0 : u'口');
        EXPECT_EQ(*ReadStrokeBlock(1), c.block_refused ? 0 : 1);
        EXPECT_EQ(GetStrokeCount(), c.block_refused ? 0 : 1);
        // The third read of the same damaged file, which must not add a second message.
        ReadCharRecord(1);
        ASSERT_EQ(messages().size(), 1u) << "one message, not one per read";
        EXPECT_NE(messages()[0].find(u"chars.dat"), std::u16string::npos);
    }
}

TEST_F(CharDataTest, MissingListIsWrittenAsReset)
{
    LoadCharacterList();
    // The count, the completed count and the order values 0 to 1001: 2 + 1002 words, or 4016
    // bytes.
    std::string expected = le32({ 1001, 0 });
    for (int k = 0; k <= 1001; ++k)
        expected += le32({ k });
    EXPECT_EQ(Get("clist.dat"), expected);
    EXPECT_EQ(Get("clist.dat").size(), 4016u);
    EXPECT_EQ(GetOrderAt(1001), 1001);
}

TEST_F(CharDataTest, SavedListHoldsCountEntriesAndLoadsWithTheLastFilledIn)
{
    LoadCharacterList();
    // Each change of the completed count saves the list, so the file can be compared without a
    // separate save.
    AddCompleted(+1);
    AddCompleted(+1);
    std::string saved = Get("clist.dat");
    // A save writes as many order values as the count says, 0 to 1000, so 2 + 1001 words or 4012
    // bytes. That is one value less than the reset list has, and loading must set entry 1001
    // itself.
    ASSERT_EQ(saved.size(), 4012u);
    std::string expected = le32({ 1001, 2 });
    for (int k = 0; k < 1001; ++k)
        expected += le32({ k });
    EXPECT_EQ(saved, expected);
    LoadCharacterList();
    EXPECT_EQ(GetCompletedCount(), 2);
    for (int k = 0; k <= 1001; ++k)
        ASSERT_EQ(GetOrderAt(k), k);
    EXPECT_EQ(GetOrderTable()[1001], 1001);
}

TEST_F(CharDataTest, DamagedListIsKeptAsOldAndMadeAnew)
{
    struct Case {
        const char* what;
        std::string file;
    };
    // The fourth case has count 10 and the value 99. Having three values for a count of 10 is no
    // damage in itself, as the short list further down shows.
    Case cases[] = {
        { "count beyond the score table", le32({ 2000, 0, 0, 1, 2 }) },
        { "count zero", le32({ 0, 0 }) },
        { "completed above count", le32({ 10, 11, 0, 1 }) },
        { "order value beyond count", le32({ 10, 0, 0, 1, 99 }) },
        { "negative order value", le32({ 10, 0, 0, -2 }) },
        { "too short for its counts", le32({ 10 }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The message about the list is held, not shown at once, so the previous case's text has
        // to go or it would satisfy the search below.
        ClearFailedSaves();
        Put("clist.dat", c.file);
        LoadCharacterList();
        EXPECT_NE(HeldMessages().find(u"The character list clist.dat could not be read. It was kept as clist.dat.old"),
            std::u16string::npos);
        EXPECT_EQ(GetAvailableCount(), 1001);
        EXPECT_EQ(GetCompletedCount(), 0);
        EXPECT_EQ(GetOrderAt(5), 5);
        EXPECT_EQ(Get("clist.dat.old"), c.file) << "the stored file is kept, not overwritten";
        EXPECT_EQ(Get("clist.dat").size(), 4016u) << "made anew";
    }
    ClearFailedSaves();
}

TEST_F(CharDataTest, ShortListLeavesTheRestZero)
{
    // Three order values for a count of 20: the list is accepted, entries 3 and up stay 0, and the
    // last entry is still filled in with 1001.
    Put("clist.dat", le32({ 20, 3, 0, 1, 2 }));
    LoadCharacterList();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(GetAvailableCount(), 20);
    EXPECT_EQ(GetCompletedCount(), 3);
    EXPECT_EQ(GetOrderAt(2), 2);
    EXPECT_EQ(GetOrderAt(3), 0);
    EXPECT_EQ(GetOrderAt(1001), 1001);
}

TEST_F(CharDataTest, DamagedRadicalsAreRefused)
{
    std::string table(kRadicalCount * kRadicalRecordSize, '\0');
    // The table has its full size, and this one byte in its first record is enough for it to be
    // refused.
    table[1] = 9;
    Put("rref.dat", table);
    LoadRadicals();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(GetRadicalRecord(1)->mainLength, 0);
}

// The texts are taken to their lengths; what the file holds behind them is not.
TEST_F(CharDataTest, TextsEndAtTheirLengths)
{
    std::string record = Record(u'口', 2, 1, 1);
    const char16_t meaning[] = u"abc";
    const char16_t pinyin[] = u"ko";
    // Three characters are stored behind a length of 2, and two behind a length of 1 for the
    // pinyin. The reader must put a zero where the surplus begins.
    std::memcpy(record.data() + 4, meaning, 6);
    std::memcpy(record.data() + 184, pinyin, 4);
    Put("chars.dat", OneCharacter(record, le32({ 4 * 6, 1, 1, 1, 2, 0 })));
    CharRecord r = *ReadCharRecord(1);
    // Built with a count, because the plain constructor would stop at the zero that is being
    // checked.
    EXPECT_EQ(std::u16string(r.meaning, 3), std::u16string(u"ab\0", 3));
    EXPECT_EQ(std::u16string(r.pinyin, 2), std::u16string(u"k\0", 2));
    EXPECT_EQ(r.strokeCount, 1);
    EXPECT_EQ(r.radical, 1);
    EXPECT_EQ(r.number, 1);
}

// chars.dat is read once, when first needed; a file put in its place counts
// after the database is closed (as the program does before replacing its files).
TEST_F(CharDataTest, AReplacedFileCountsAfterClosing)
{
    Put("chars.dat", OneCharacter(Record(u'口', 0, 0, 1), le32({ 4 * 6, 1, 1, 1, 2, 0 })));
    EXPECT_EQ(ReadCharRecord(1)->character, u'口');
    // Two strokes of one point each, 10 words: the second one starts at (3, 4), which the last
    // checks look for.
    Put("chars.dat", OneCharacter(Record(u'二', 0, 0, 2), le32({ 4 * 10, 2, 1, 1, 2, 0, 1, 3, 4, 0 })));
    EXPECT_EQ(ReadCharRecord(1)->character, u'口') << "still the data read first";
    CloseCharDatabase();
    EXPECT_EQ(ReadCharRecord(1)->character, u'二');
    ReadStrokeBlock(1);
    EXPECT_EQ(GetStrokeCount(), 2);
    EXPECT_EQ(GetStrokeStart(1).x, 3);
    EXPECT_TRUE(messages().empty());
}
