// Under a virtual display: the platform gallery opens its window, which shows
// its first page (the page's dialog grey and the white of its page chooser and
// boxes), and ends.
#include "platform/testkit/WindowedProgram.h"

namespace {

using PlatformGalleryWindow = testkit::WindowedTest;

TEST_F(PlatformGalleryWindow, ShowsItsPage)
{
    ASSERT_TRUE(start(PLATFORM_GALLERY, {}, 2));
    EXPECT_TRUE(program->shows([](const testkit::WindowPicture& p) {
        return p.count({ 255, 255, 255 }) > 1000 && p.count({ 192, 192, 192 }) > 1000;
    })) << "the window shows the page";
}

}
