// Under a virtual display: each build's control gallery opens its window,
// which shows the library's controls (the ruled paper's white and the
// captions' navy), and ends.
#include "platform/testkit/WindowedProgram.h"

#include <string>

namespace {

struct Build {
    const char* name;
    const char* program;
    const char* device;
};

class ControlsGalleryWindow : public testkit::WindowedTest, public ::testing::WithParamInterface<Build> { };

TEST_P(ControlsGalleryWindow, ShowsTheControls)
{
    ASSERT_TRUE(start(GetParam().program, { std::string("HANDHELD_DEVICE=") + GetParam().device }));
    EXPECT_TRUE(program->shows([](const testkit::WindowPicture& p) {
        return p.count({ 255, 255, 255 }) > 1000 && p.count({ 0, 0, 128 }) > 50;
    })) << "the window shows the controls";
}

INSTANTIATE_TEST_SUITE_P(Builds, ControlsGalleryWindow,
    ::testing::Values(Build { "vocab", GALLERY_VOCAB, "pocketpc" }, Build { "hanzi", GALLERY_HANZI, "pocketpc" },
        Build { "desktop", GALLERY_DESKTOP, "desktop" }),
    [](const ::testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

}
