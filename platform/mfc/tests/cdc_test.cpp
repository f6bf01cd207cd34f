#include "platform/mfc/CDC.h"
#include "platform/testkit/UiTest.h"

#include "platform/testkit/Allocations.h"

#include <cstddef>

namespace {

using DeviceContexts = testkit::UiTest;

// One drawing of a view that is rebuilt all day: a new context and a new
// bitmap, the bitmap selected and given back, both deleted at the end.
void DrawOnce()
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 8, 8));
    CBitmap* old = dc.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(dc.SelectObject(old)->m_hObject, bitmap.m_hObject);
    EXPECT_EQ(CDC::FromHandle(dc.m_hDC)->m_hDC, dc.m_hDC);
}

TEST_F(DeviceContexts, WrappersOfDeletedHandlesAreNotKept)
{
#ifndef SV_HAVE_ALLOCATION_FIGURES
    GTEST_SKIP() << "the allocator's figures come from the address sanitizer";
#else
    for (int i = 0; i < 50; ++i)
        DrawOnce();
    const size_t before = __sanitizer_get_current_allocated_bytes();
    constexpr int drawings = 2000;
    for (int i = 0; i < drawings; ++i)
        DrawOnce();
    const size_t after = __sanitizer_get_current_allocated_bytes();
    // A wrapper kept per deleted handle would be some 60 bytes a drawing.
    EXPECT_LT(after, before + drawings * 4) << "grew by " << after - before << " bytes";
#endif
}

}
