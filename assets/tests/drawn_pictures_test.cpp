// The drawn skin pictures as the engine paints them: soft corners let the
// background through and miss the pointer, the body shows the accent colour,
// at 1x and from the sharp 2x set.
#include "assets/tests/PixelNear.h"
#include "skin/CanvasImpl.h"
#include "skin/Picture.h"
#include "skin/tests/SkinFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace skinner;

namespace {

constexpr std::uint32_t kAccent = 0x2176EB;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The blend of an opaque pixel keeps 1/256 of what lay below, so compare within a step.
bool near(std::uint32_t a, std::uint32_t b) { return assets_test::near(a, b, 2); }

// Puts a picture and its alpha picture (1x and 2x) beside the test skin file.
void ship(const std::string& name)
{
    for (const char* suffix : { "", "_8", "_x2", "_x2_8" }) {
        std::string file = name + suffix + ".png";
        std::filesystem::copy_file(std::string(SV_PICTURES_DIR) + "/" + file, fixtures::host_folder() + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

class DrawnPictures : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { fixtures::remove_all(); }
    void TearDown() override { fixtures::remove_all(); }
};

TEST_P(DrawnPictures, ButtonNineSlicedOverAWhiteForm)
{
    const int s = GetParam();
    ship("button_normal");
    Picture pic(fixtures::skin_file, u"button_normal", true, s);
    ASSERT_TRUE(pic.data() && pic.data()->has_bitmap());
    ASSERT_TRUE(pic.data()->alpha);
    ASSERT_EQ(pic.size(), Point(32 * s, 32 * s)) << "the 2x set is taken as drawn";
    pic.set_inner_top_left({ 10 * s, 10 * s });
    pic.set_inner_bottom_right({ 22 * s, 22 * s });

    const Point pos { 4 * s, 4 * s }, size { 120 * s, 36 * s };
    fixtures::Surface32 surface(pos.x + size.x + 8 * s, pos.y + size.y + 8 * s, kWhite);
    CanvasImpl impl(surface.dc, { 0, 0 }, { surface.w, surface.h });
    pic.paint(Canvas(&impl), pos, size);

    const Point centre { pos.x + size.x / 2, pos.y + size.y / 2 };
    EXPECT_EQ(surface.at(centre.x, centre.y), kAccent);
    EXPECT_EQ(surface.at(pos.x + 5 * s, centre.y), kAccent) << "left edge";
    EXPECT_EQ(surface.at(centre.x, pos.y + 5 * s), kAccent) << "top edge";
    EXPECT_EQ(surface.at(pos.x + size.x - 6 * s, pos.y + size.y - 6 * s), kAccent) << "inside the far corner";
    EXPECT_EQ(surface.at(pos.x, pos.y), kWhite) << "round corner";
    EXPECT_EQ(surface.at(pos.x + size.x - 1, pos.y + size.y - 1), kWhite) << "round corner";
    EXPECT_EQ(surface.at(pos.x + size.x + 2, centre.y), kWhite) << "nothing painted outside";
    // The rounded corner is anti-aliased: some pixels lie between the form and the accent.
    int soft = 0;
    for (int y = pos.y; y < pos.y + 10 * s; ++y)
        for (int x = pos.x; x < pos.x + 10 * s; ++x)
            soft += surface.at(x, y) != kWhite && surface.at(x, y) != kAccent;
    EXPECT_GE(soft, 4 * s);

    EXPECT_TRUE(pic.is_transparent({ pos.x, pos.y }, pos, size)) << "corners miss the pointer";
    EXPECT_FALSE(pic.is_transparent(centre, pos, size));
}

TEST_P(DrawnPictures, ThumbKeepsItsRoundShape)
{
    const int s = GetParam();
    ship("slider_thumb");
    Picture pic(fixtures::skin_file, u"slider_thumb", true, s);
    ASSERT_TRUE(pic.data() && pic.data()->has_bitmap());
    const Point size = pic.size();
    fixtures::Surface32 surface(size.x, size.y, 0x000000);
    CanvasImpl impl(surface.dc, { 0, 0 }, { surface.w, surface.h });
    pic.paint(Canvas(&impl), { 0, 0 }, size);
    EXPECT_TRUE(near(surface.at(11 * s, 11 * s), kWhite)) << "white middle";
    EXPECT_TRUE(near(surface.at(11 * s, 4 * s), kAccent)) << "accent rim";
    EXPECT_EQ(surface.at(0, 0), 0x000000u) << "outside the circle";
}

INSTANTIATE_TEST_SUITE_P(Scales, DrawnPictures, ::testing::Values(1, 2));

}
