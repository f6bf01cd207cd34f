// The clipboard and the local blocks it holds.
#include "platform/core/errors.h"
#include "platform/core/memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Checks the ownership rules of the clipboard and of the local memory blocks it keeps. The helper
// here makes a block holding a text with its terminator; once set on the clipboard the block is
// the clipboard's, which frees it on replacement. Data can be read or set just while the clipboard
// is open, and one thread at a time may hold it open. The last test covers the blocks alone: their
// sizes, zero filling and the refusal of handles that are no block.
HANDLE block_with(const char* text)
{
    size_t n = std::strlen(text) + 1;
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, n);
    std::memcpy(LocalLock(h), text, n);
    LocalUnlock(h);
    return h;
}

TEST(Clipboard, HoldsOneBlockPerFormatAndFreesWhatItReplaces)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    HANDLE first = block_with("one");
    EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
    HANDLE second = block_with("two!");
    SetClipboardData(CF_TEXT, second);
    EXPECT_EQ(LocalSize(first), 0u) << "the replaced block was freed";
    HANDLE got = GetClipboardData(CF_TEXT);
    EXPECT_EQ(got, second);
    // Four characters and the terminator make 5 bytes.
    EXPECT_EQ(LocalSize(got), 5u);
    EXPECT_STREQ(static_cast<const char*>(got), "two!");
    EXPECT_FALSE(GetClipboardData(CF_UNICODETEXT));
    int forged = 0;
    EXPECT_FALSE(SetClipboardData(CF_UNICODETEXT, &forged)) << "only local blocks";
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // The last error is cleared so that the code checked below can only come from the refused
    // read. Asking whether a format is present, as just above, works on a closed clipboard.
    SetLastError(0);
    EXPECT_FALSE(GetClipboardData(CF_TEXT)) << "closed";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    OpenClipboard(nullptr);
    EmptyClipboard();
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
}

TEST(Clipboard, OneThreadHoldsItOpenAtATime)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(OpenClipboard(nullptr)) << "again by the same thread";
    // Both start as TRUE, so the checks pass only if the other thread's calls really returned
    // FALSE.
    BOOL other_open = TRUE, other_close = TRUE;
    std::thread other([&] {
        other_open = OpenClipboard(nullptr);
        other_close = CloseClipboard();
    });
    other.join();
    EXPECT_FALSE(other_open);
    EXPECT_FALSE(other_close);
    EXPECT_TRUE(CloseClipboard());
}

TEST(LocalMemory, BlocksKnowTheirSizeAndForgedHandlesAreRefused)
{
    HLOCAL h = LocalAlloc(LHND, 10);
    ASSERT_TRUE(h);
    EXPECT_EQ(LocalSize(h), 10u);
    EXPECT_EQ(static_cast<unsigned char*>(LocalLock(h))[9], 0) << "zero-filled";
    // The block may move when it grows, so the returned handle replaces the old one.
    h = LocalReAlloc(h, 100, LMEM_ZEROINIT);
    EXPECT_EQ(LocalSize(h), 100u);
    EXPECT_EQ(static_cast<unsigned char*>(h)[99], 0);
    int stack = 0;
    SetLastError(0);
    // LocalFree answers null for success and gives the handle back for failure.
    EXPECT_EQ(LocalFree(&stack), &stack);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LocalFree(h), nullptr);
    EXPECT_EQ(LocalFree(h), h) << "a freed block is no block";
    HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
    EXPECT_TRUE(empty);
    EXPECT_EQ(LocalSize(empty), 0u);
    LocalFree(empty);
}

}
