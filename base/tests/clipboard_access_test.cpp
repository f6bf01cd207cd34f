// Clipboard access as the edit box uses it: Unicode text with its terminator.
#include "base/ClipboardReader.h"
#include "base/ClipboardWriter.h"
#include "platform/core/memory.h"
#include "platform/user/clipboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// The reader and writer number their formats in their own way: 3 finds what is put as
// CF_UNICODETEXT, and 2, used below, what is put as CF_TEXT.
constexpr int kUnicode = 3;

using namespace std::string_literals;

// The edit box's copy: the text and its terminator in a block of (length + 1) x 2 bytes.
void copy_text(const std::u16string& text)
{
    auto writer = os::ClipboardWriter::create(kUnicode, static_cast<int>((text.size() + 1) * 2), true);
    ASSERT_TRUE(writer && writer->is_valid());
    auto* units = static_cast<char16_t*>(writer->data());
    // c_str() includes the terminator, so "a" copies 4 bytes. Nothing is called after this: the
    // writer going out of scope is the last step of the copy.
    std::memcpy(units, text.c_str(), (text.size() + 1) * 2);
}

std::u16string paste_text()
{
    auto reader = os::ClipboardReader::create(kUnicode);
    // A missing reader gives the same empty string as an empty text.
    return reader ? reader->text() : std::u16string();
}

// Puts a block of exactly these bytes on the clipboard, as another program might.
void put_raw(UINT format, const void* bytes, size_t n)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Drops what earlier tests left in other formats; the later check that no Unicode text is
    // there depends on it.
    EmptyClipboard();
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, n);
    std::memcpy(LocalLock(block), bytes, n);
    // The clipboard owns the block from here on, so it is not freed.
    SetClipboardData(format, block);
    CloseClipboard();
}

TEST(ClipboardAccess, TextCopiedIsPastedBack)
{
    for (const std::u16string& text : { u"a"s, u"Hello, world"s, u"\u4e2d\u6587 \u00e9"s }) {
        copy_text(text);
        EXPECT_EQ(paste_text(), text);
    }
}

TEST(ClipboardAccess, APasteStopsAtTheFirstNulAndStaysInsideTheBlock)
{
    // Six units with the literal's own terminator: a, b, NUL, c, d, NUL. Only the two before the
    // first NUL may come back.
    const char16_t with_nul[] = u"ab\0cd";
    put_raw(CF_UNICODETEXT, with_nul, sizeof with_nul);
    EXPECT_EQ(paste_text(), u"ab") << "the block is larger than its text";
    const char16_t unterminated[] = { u'x', u'y', u'z', u'w' };
    put_raw(CF_UNICODETEXT, unterminated, sizeof unterminated);
    EXPECT_EQ(paste_text(), u"xyzw") << "no terminator: the whole block, nothing after it";
    const char odd[] = "abc";
    put_raw(CF_UNICODETEXT, odd, 3);
    EXPECT_EQ(paste_text(), u"") << "an odd block is not pasted";
    put_raw(CF_UNICODETEXT, u"", 2);
    EXPECT_EQ(paste_text(), u"");
}

TEST(ClipboardAccess, AnEmptyCopyLeavesTheClipboardAsItWas)
{
    copy_text(u"kept");
    // This block is 2 bytes, the terminator alone, and the earlier text must survive it.
    copy_text(u"");
    EXPECT_EQ(paste_text(), u"kept");
    {
        auto writer = os::ClipboardWriter::create(2, 1, true);
        ASSERT_TRUE(writer->is_valid());
        static_cast<char*>(writer->data())[0] = 0;
    }
    EXPECT_EQ(paste_text(), u"kept") << "an empty 8-bit text neither";
}

TEST(ClipboardAccess, FormatsAndAClipboardHeldElsewhere)
{
    put_raw(CF_TEXT, "8-bit", 6);
    {
        auto reader = os::ClipboardReader::create(2);
        ASSERT_TRUE(reader->is_valid());
        // Five characters and the terminator: size() counts the whole block.
        EXPECT_EQ(reader->size(), 6);
        EXPECT_STREQ(static_cast<const char*>(reader->data()), "8-bit");
        EXPECT_FALSE(os::ClipboardReader::create(kUnicode)->is_valid()) << "no Unicode text there";
        EXPECT_FALSE(os::ClipboardReader::create(9)->is_valid()) << "no such format";
    }
    std::atomic<bool> holding { false }, release { false };
    std::thread other([&] {
        // Takes OpenClipboard's result, so the loop below ends only once this thread really has
        // the clipboard.
        holding = OpenClipboard(nullptr);
        while (!release)
            std::this_thread::yield();
        CloseClipboard();
    });
    while (!holding)
        std::this_thread::yield();
    {
        // With the clipboard open in the other thread, create still returns objects, but invalid
        // ones, and the writer has no buffer to fill.
        auto reader = os::ClipboardReader::create(2);
        auto writer = os::ClipboardWriter::create(kUnicode, 8, true);
        EXPECT_FALSE(reader->is_valid());
        EXPECT_FALSE(writer->is_valid());
        EXPECT_FALSE(writer->data());
    }
    release = true;
    other.join();
    auto reader = os::ClipboardReader::create(2);
    EXPECT_TRUE(reader->is_valid()) << "nothing was lost meanwhile";
}

}
