/*
 * Checks a reference-counted byte buffer that copies on write. Copies and slices share storage
 * until one handle writes, and the writer then gets storage of its own unless it is the only
 * holder. The tests tell the two states apart by use_count and by comparing data addresses, and
 * they read contents against a pattern in which each byte equals its offset. The last test does
 * the same from several threads at once.
 */
#include "base/SharedBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <thread>
#include <vector>

namespace {

// Each byte holds its own offset, so a wrong position shows in the value. Offsets wrap after 255,
// beyond the sizes used here.
liba::SharedBuffer counting(int size)
{
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    std::iota(bytes.begin(), bytes.end(), std::uint8_t(0));
    return liba::SharedBuffer(size, bytes.data());
}

// Reads through a const reference and copies the bytes out, so looking at a buffer doesn't detach
// it.
std::vector<std::uint8_t> bytes_of(const liba::SharedBuffer& b) { return { b.data(), b.data() + b.size() }; }

TEST(SharedBuffer, CopyFromCases)
{
    // The count is the smaller of the source's size and the room after the position: at 6 in a
    // buffer of 8, ten source bytes give 2. A position below zero or at or past the end copies
    // nothing. INT_MIN is there because arithmetic on it easily overflows.
    const struct {
        int size;
        int position;
        int source;
        int copied;
    } cases[] = {
        { 8, 6, 10, 2 },
        { 8, 0, 3, 3 },
        { 8, 5, 3, 3 },
        { 8, 8, 3, 0 },
        { 8, 9, 3, 0 },
        { 8, -1, 3, 0 },
        { 8, INT_MIN, 3, 0 },
        { 8, 2, 0, 0 },
        { 0, 0, 5, 0 },
    };
    for (const auto& c : cases) {
        liba::SharedBuffer target(c.size);
        // No source here is longer than ten bytes, so 0xEE can't come from one and marks each byte
        // that the copy left alone.
        target.fill(0xEE);
        liba::SharedBuffer source = counting(c.source);
        EXPECT_EQ(target.copy_from(c.position, source), c.copied) << c.size << " " << c.position << " " << c.source;
        for (int i = 0; i < c.size; ++i) {
            bool inside = c.copied > 0 && i >= c.position && i < c.position + c.copied;
            EXPECT_EQ(target.data()[i], inside ? i - c.position : 0xEE) << "byte " << i << " at " << c.position;
        }
    }
}

TEST(SharedBuffer, EmptyHandlesAreValid)
{
    liba::SharedBuffer empty;
    EXPECT_EQ(empty.size(), 0);
    empty.fill(1);
    EXPECT_EQ(empty.copy_from(0, counting(4)), 0);
    EXPECT_EQ(liba::SharedBuffer(-5).size(), 0) << "a negative size is empty";
    liba::SharedBuffer sized(0);
    EXPECT_EQ(sized.size(), 0);
    // Even an empty handle counts itself as a holder.
    EXPECT_EQ(empty.use_count(), 1);
}

TEST(SharedBuffer, WritingACopyLeavesTheOriginal)
{
    liba::SharedBuffer first = counting(8);
    liba::SharedBuffer copy(first);
    EXPECT_EQ(first.use_count(), 2);
    EXPECT_EQ(copy.data(), first.data()) << "copying shares";
    // Asking for writable bytes is what separates the two handles; the copy takes its own storage
    // before the 99 is stored.
    copy.writable_data()[3] = 99;
    EXPECT_EQ(first.data()[3], 3);
    EXPECT_EQ(copy.data()[3], 99);
    EXPECT_EQ(copy.use_count(), 1);
    EXPECT_EQ(first.use_count(), 1);
}

TEST(SharedBuffer, SliceThatBecameTheOnlyHolderWritesInPlace)
{
    // On the heap so that the parent can be released at a chosen moment while the slice lives on.
    auto* whole = new liba::SharedBuffer(counting(16));
    liba::SharedBuffer slice(*whole, 4, 4);
    // Still a valid address after the delete, because the slice keeps the storage alive.
    const std::uint8_t* at = whole->data() + 4;
    delete whole;
    EXPECT_EQ(slice.use_count(), 1);
    EXPECT_EQ(slice.writable_data(), at) << "no copy";
    EXPECT_EQ(bytes_of(slice), (std::vector<std::uint8_t> { 4, 5, 6, 7 }));
}

TEST(SharedBuffer, SliceOfAHeldBufferGetsItsOwnStorage)
{
    liba::SharedBuffer whole = counting(16);
    liba::SharedBuffer slice(whole, 4, 4);
    EXPECT_EQ(slice.data(), whole.data() + 4);
    // The parent still holds the storage, so the slice moves to its own and each count drops to 1.
    std::uint8_t* own = slice.writable_data();
    EXPECT_NE(own, whole.data() + 4);
    own[0] = 0xAA;
    EXPECT_EQ(bytes_of(slice), (std::vector<std::uint8_t> { 0xAA, 5, 6, 7 }));
    EXPECT_EQ(whole.data()[4], 4);
    EXPECT_EQ(whole.use_count(), 1);
    EXPECT_EQ(slice.use_count(), 1);

    // The offset counts from the slice, not from the first parent: bytes 1 and 2 of AA 5 6 7 are 5
    // and 6.
    liba::SharedBuffer nested(slice, 1, 2);
    EXPECT_EQ(bytes_of(nested), (std::vector<std::uint8_t> { 5, 6 }));
    liba::SharedBuffer cut(whole, 14, 10);
    EXPECT_EQ(cut.size(), 2) << "a range past the parent's end is cut";
    // A negative start moves to 0 and the length of 2 is kept, so the result is 0 1 and not empty.
    liba::SharedBuffer before(whole, -3, 2);
    EXPECT_EQ(bytes_of(before), (std::vector<std::uint8_t> { 0, 1 }));
}

TEST(SharedBuffer, AssignmentCountsAndSelfAssignmentIsSafe)
{
    liba::SharedBuffer a = counting(4);
    liba::SharedBuffer b = counting(2);
    const std::uint8_t* old = a.data();
    // Letting go of the old storage before taking hold of the new would free the very bytes being
    // assigned.
    a = a;
    EXPECT_EQ(a.data(), old);
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(bytes_of(a), (std::vector<std::uint8_t> { 0, 1, 2, 3 }));
    b = a;
    EXPECT_EQ(a.use_count(), 2);
    EXPECT_EQ(b.data(), a.data());
}

TEST(SharedBuffer, CopyFromItselfAndFromAnOverlappingSlice)
{
    liba::SharedBuffer a = counting(8);
    // Bytes 0 to 5 go to positions 2 to 7 with their old values. A plain forward copy in place
    // would read bytes it had just written and repeat 0 1 to the end.
    EXPECT_EQ(a.copy_from(2, a), 6);
    EXPECT_EQ(bytes_of(a), (std::vector<std::uint8_t> { 0, 1, 0, 1, 2, 3, 4, 5 }));
    liba::SharedBuffer b = counting(8);
    liba::SharedBuffer tail(b, 4, 4);
    // The source shares the target's storage, so the target has to detach before it writes, or the
    // slice would change too.
    EXPECT_EQ(b.copy_from(0, tail), 4);
    EXPECT_EQ(bytes_of(b), (std::vector<std::uint8_t> { 4, 5, 6, 7, 4, 5, 6, 7 }));
    EXPECT_EQ(bytes_of(tail), (std::vector<std::uint8_t> { 4, 5, 6, 7 })) << "the slice kept its bytes";
}

// Handles on one storage copied, sliced, written and released on many threads at
// once; the storage must be freed exactly once (the leak checker sees the rest).
TEST(SharedBuffer, ConcurrentCopiesAndReleases)
{
    liba::SharedBuffer origin = counting(64);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Captured by value, so each thread works from a handle of its own and only the storage
        // and its count are shared.
        threads.emplace_back([origin, t] {
            std::vector<liba::SharedBuffer> held;
            for (int i = 0; i < 2000; ++i) {
                held.emplace_back(origin);
                // The start is at most 59, so the four bytes always fit into the 64.
                held.emplace_back(origin, i % 60, 4);
                if (i % 7 == 0) {
                    // Filling detaches this slice, so no other thread can see or alter its bytes
                    // and the count must be exactly 1.
                    liba::SharedBuffer mine(origin, 8, 8);
                    mine.fill(static_cast<std::uint8_t>(t));
                    ASSERT_EQ(mine.data()[0], t);
                    ASSERT_EQ(mine.use_count(), 1);
                }
                // Dropping the oldest eight keeps releases going among the copies instead of
                // leaving them all to the end.
                if (held.size() > 16)
                    held.erase(held.begin(), held.begin() + 8);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(origin.use_count(), 1);
    EXPECT_EQ(bytes_of(origin), bytes_of(counting(64))) << "no writer reached the shared bytes";
}

}
