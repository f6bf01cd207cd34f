/*
 * Checks a table of keys and texts read from language files. Parsing is tested on text passed
 * directly to add_entries, and lookup through find, which tells a missing key from an empty text,
 * and translate, which falls back to a default. Loading then covers how a file's bytes become text
 * and how a second file adds to the table, where a repeated key takes the later text.
 */
#include "base/StringTranslator.h"
#include "platform/core/files.h"
#include "platform/core/wtext.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using liba::StringTranslator;

struct Entry {
    const char16_t* key;
    std::optional<std::u16string> text; // nullopt: no such entry
};

// The count catches entries that the list doesn't name, such as a comment line taken for a key.
struct Case {
    const char16_t* file;
    std::vector<Entry> entries;
    size_t count;
};

TEST(StringTranslator, LanguageFileLines)
{
    // A key ends at the first blank, and the blanks before its text are skipped while trailing
    // ones stay. A key word ending in "=" loses that sign and keeps the rest of its line as it is,
    // so "Exit= Quit" gives " Quit". Without the sign, a key alone on its line takes the whole
    // next line as its text. An "=" inside a word is an ordinary character, and "//" starts a
    // comment only at the beginning of a line.
    const Case cases[] = {
        { u"Exit Quit now", { { u"Exit", u"Quit now" } }, 1 },
        { u"Exit    Quit", { { u"Exit", u"Quit" } }, 1 },
        { u"Exit Quit  ", { { u"Exit", u"Quit  " } }, 1 },
        { u"Exit= Quit", { { u"Exit", u" Quit" } }, 1 },
        { u"Exit=Quit\nNext line", { { u"Exit=Quit", u"Next line" }, { u"Exit", std::nullopt } }, 1 },
        { u"Exit=Quit", { { u"Exit=Quit", u"" } }, 1 },
        { u"Exit =Quit", { { u"Exit", u"=Quit" } }, 1 },
        { u"Exit\nHelp Assistance", { { u"Exit", u"Help Assistance" }, { u"Help", std::nullopt } }, 1 },
        { u"Exit=\nHelp Me", { { u"Exit", u"" }, { u"Help", u"Me" } }, 2 },
        { u"//Exit Quit\n// Exit Quit", { { u"Exit", std::nullopt }, { u"//Exit", std::nullopt } }, 0 },
        { u"Exit Quit // note", { { u"Exit", u"Quit // note" } }, 1 },
        { u"/ /Exit", { { u"/", u"/Exit" } }, 1 },
        { u"A one\nA two", { { u"A", u"two" } }, 1 },
        { u"A one\r\nB two\r\n", { { u"A", u"one" }, { u"B", u"two" } }, 2 },
        { u"A one\rB two\r", { { u"A", u"one" }, { u"B", u"two" } }, 2 },
        { u"\t  A\t\ttab\u00A0text", { { u"A", u"tab\u00A0text" } }, 1 },
        { u"= lone", { { u"", std::nullopt } }, 0 },
        { u"Trailing", { { u"Trailing", u"" } }, 1 },
        { u"", {}, 0 },
        { u"\n\n  \r\n", {}, 0 },
    };
    for (const auto& c : cases) {
        StringTranslator t;
        t.add_entries(c.file);
        std::string where = platform::to_host_utf8(c.file);
        EXPECT_EQ(t.size(), c.count) << where;
        for (const auto& e : c.entries) {
            const std::u16string* found = t.find(e.key);
            EXPECT_EQ(found != nullptr, e.text.has_value()) << where << " / " << platform::to_host_utf8(e.key);
            // A missing entry has already been reported above; this only avoids reading through a
            // null pointer.
            if (found && e.text) {
                EXPECT_EQ(*found, *e.text) << where;
            }
        }
    }
}

TEST(StringTranslator, TranslateCopiesTheTextOrTheDefault)
{
    StringTranslator t;
    t.add_entries(u"Menu_Exit Exit\nEmpty=\n");
    // The default is a temporary that is gone after the full expression.
    std::u16string missing = t.translate(u"Nope", std::u16string(u"fallback"));
    EXPECT_EQ(missing, u"fallback");
    EXPECT_EQ(t.translate(u"Menu_Exit", u"x"), u"Exit");
    EXPECT_EQ(t.translate(u"menu_exit", u"x"), u"x") << "keys match exactly";
    EXPECT_EQ(t.translate(u"Empty", u"x"), u"") << "a stored empty text is not the default";
}

TEST(StringTranslator, LoadsFilesAndAddsToTheTable)
{
    // UTF-16 with its mark, and 8-bit text (through Windows-1252, not UTF-8).
    std::string utf16 = "\xFF\xFE" + testkit::utf16le(u"Caf\u00E9 Tea \u4E2D\r\nA replaced\r\n");
    ASSERT_TRUE(platform::write_file_atomically(u"\\one.lng", utf16));
    // These two bytes are one letter in UTF-8, but the file has no mark, so each becomes a
    // character of its own.
    ASSERT_TRUE(platform::write_file_atomically(u"\\two.lng", "A new\nB caf\xC3\xA9\n"));

    StringTranslator t(u"\\one.lng");
    EXPECT_EQ(t.path(), u"\\one.lng");
    EXPECT_EQ(t.translate(u"Caf\u00E9", u""), u"Tea \u4E2D");
    // Slash direction and case differ from the name the file was written under. The file is still
    // found, and path() gives back the spelling that was passed in.
    EXPECT_TRUE(t.load(u"/TWO.lng"));
    EXPECT_EQ(t.path(), u"/TWO.lng");
    EXPECT_EQ(t.translate(u"A", u""), u"new");
    EXPECT_EQ(t.translate(u"B", u""), u"caf\u00C3\u00A9") << "UTF-8 bytes read one by one";
    // The two files name A, B and one accented key; A appears in both and counts once.
    EXPECT_EQ(t.size(), 3u) << "old entries stay";

    EXPECT_FALSE(t.load(u"\\missing.lng"));
    EXPECT_EQ(t.path(), u"/TWO.lng") << "a failed load changes nothing";
    EXPECT_EQ(t.size(), 3u);

    // The constructor keeps the path even though nothing was loaded, whereas a failed load on an
    // existing table leaves the earlier one.
    StringTranslator none(u"\\missing.lng");
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.path(), u"\\missing.lng");
}

}
