/*
 * Checks how long a registered object lives and when its handle stops working, using a probe whose
 * destructor sets a caller's flag. Objects enter the table through register_handle, are looked up
 * with handle_cast, and leave through CloseHandle or a HandleGuard. The flags are declared before
 * the guards and pointers that may destroy a probe, so they are still valid when it writes to
 * them.
 */
#include "platform/core/errors.h"
#include "platform/core/handles.h"

#include <gtest/gtest.h>

namespace {

struct Probe : platform::KernelObject {
    explicit Probe(bool* gone) : gone(gone) { }
    ~Probe() override { *gone = true; }
    bool* gone;
};

TEST(Handles, ClosedHandleIsRefusedAndObjectOutlivesLookups)
{
    bool gone = false;
    HANDLE h = platform::register_handle(std::make_shared<Probe>(&gone));
    auto held = platform::handle_cast<Probe>(h);
    ASSERT_TRUE(held);
    // Closing drops the table's reference only; held still owns the probe until its reset below.
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(gone) << "a holder keeps the object alive";
    EXPECT_FALSE(platform::lookup_handle(h));
    // Cleared first, so the code read afterwards must come from the failing close.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    held.reset();
    EXPECT_TRUE(gone);
}

TEST(Handles, ValuesAreNeverReused)
{
    bool a = false, b = false;
    HANDLE h1 = platform::register_handle(std::make_shared<Probe>(&a));
    CloseHandle(h1);
    // Registered after h1 was closed, when a table that recycled entries could hand the old value
    // out again.
    HANDLE h2 = platform::register_handle(std::make_shared<Probe>(&b));
    EXPECT_NE(h1, h2);
    EXPECT_FALSE(platform::handle_cast<Probe>(nullptr));
    CloseHandle(h2);
}

TEST(Handles, AGuardClosesWhatItHoldsOnceAndNothingWhenEmpty)
{
    bool gone = false;
    // Compared with a starting count, so handles left open elsewhere in the process do not matter.
    const size_t before = platform::open_handle_count();
    HANDLE kept = nullptr;
    {
        platform::HandleGuard guard(platform::register_handle(std::make_shared<Probe>(&gone)));
        EXPECT_TRUE(guard);
        platform::HandleGuard moved(std::move(guard));
        EXPECT_FALSE(guard);
        // A raw copy outlives both guards and lets the test try a second close.
        kept = moved.get();
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone) << "closed when the last guard went";
    EXPECT_FALSE(CloseHandle(kept)) << "and only once";
    EXPECT_EQ(platform::open_handle_count(), before);

    // A failed open's value is no handle: its last error is kept.
    SetLastError(ERROR_FILE_NOT_FOUND);
    {
        platform::HandleGuard none(INVALID_HANDLE_VALUE);
        EXPECT_FALSE(none);
        platform::HandleGuard null;
        EXPECT_FALSE(null);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // Reset closes the old handle; release gives one up unclosed.
    bool first = false, second = false;
    platform::HandleGuard guard(platform::register_handle(std::make_shared<Probe>(&first)));
    guard.reset(platform::register_handle(std::make_shared<Probe>(&second)));
    EXPECT_TRUE(first);
    HANDLE given = guard.release();
    EXPECT_FALSE(guard);
    EXPECT_FALSE(second);
    EXPECT_TRUE(CloseHandle(given));
    EXPECT_TRUE(second);
}

}
