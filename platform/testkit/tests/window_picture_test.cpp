// A window picture's colour count: the colour within a tolerance per channel,
// in a rectangle that may reach past the picture's edges.
#include "platform/testkit/WindowedProgram.h"

#include <gtest/gtest.h>

namespace {

// 4 x 3 pixels: navy in the left two columns, one pixel off by two levels, white elsewhere.
testkit::WindowPicture picture()
{
    testkit::WindowPicture p;
    p.width = 4;
    p.height = 3;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool navy = x < 2;
            p.rgb += static_cast<char>(navy ? 0 : 255);
            p.rgb += static_cast<char>(navy ? 0 : 255);
            p.rgb += static_cast<char>(navy ? (x == 1 && y == 2 ? 130 : 128) : 255);
        }
    return p;
}

TEST(WindowPicture, CountsAColourWithinItsToleranceInAnArea)
{
    const testkit::WindowPicture p = picture();
    const testkit::Area left { 0, 0, 2, 3 }, past { 1, 1, 10, 10 }, outside { 5, 5, 2, 2 };
    struct Case {
        const testkit::Area* area;
        int tolerance;
        int navy;
    } cases[] = { { nullptr, 0, 5 }, { nullptr, 2, 6 }, { &left, 0, 5 }, { &past, 2, 2 }, { &outside, 2, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(p.count({ 0, 0, 128 }, c.area, c.tolerance), c.navy) << "tolerance " << c.tolerance;
    EXPECT_EQ(p.count({ 255, 255, 255 }), 6);
    EXPECT_TRUE(p.drawn());
    EXPECT_FALSE(testkit::WindowPicture {}.drawn());
}

}
