// Under a virtual display: the gallery program opens its window, which shows
// its form (its white paper and its steel-blue buttons), and ends.
#include "platform/testkit/WindowedProgram.h"

namespace {

using SkinFormGalleryWindow = testkit::WindowedTest;

TEST_F(SkinFormGalleryWindow, ShowsItsForm)
{
    ASSERT_TRUE(start(SKIN_FORM_GALLERY, {}, 2));
    EXPECT_TRUE(program->shows([](const testkit::WindowPicture& p) {
        return p.count({ 255, 255, 255 }) > 1000 && p.count({ 70, 110, 160 }) > 1000;
    })) << "the window shows the form";
}

}
