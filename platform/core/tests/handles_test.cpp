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
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(gone) << "a holder keeps the object alive";
    EXPECT_FALSE(platform::lookup_handle(h));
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
    HANDLE h2 = platform::register_handle(std::make_shared<Probe>(&b));
    EXPECT_NE(h1, h2);
    EXPECT_FALSE(platform::handle_cast<Probe>(nullptr));
    CloseHandle(h2);
}

}
