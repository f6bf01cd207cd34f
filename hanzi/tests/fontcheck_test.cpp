// The start-up check for the Chinese face, on a font configuration that lacks it.
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/MainWindow.h"

#include "controls/Library.h"

#include "platform/shell/launch.h"
#include "platform/testkit/ChildProcess.h"
#include "platform/testkit/HostFiles.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace htest {
namespace {

// Only the DejaVu fonts, in a process of the test's own: the fonts realised
// there stay cached without the face, which no later test may meet.
class WithoutChineseFont : public ProgramTest {
protected:
    // In the test's own process, runs the test again in a child process and
    // is false; in the child, takes the face away and is true.
    static bool WithoutTheFace()
    {
        if (testkit::ChildProcess::role().empty()) {
            testkit::ChildProcess child("without-the-face");
            EXPECT_EQ(child.wait(kChildMs), 0) << "the test failed in its own process";
            return false;
        }
        FcConfig* bare = FcConfigCreate();
        FcConfigAppFontAddDir(bare, reinterpret_cast<const FcChar8*>("/usr/share/fonts/truetype/dejavu"));
        FcConfigSetCurrent(bare);
        FcConfigDestroy(bare);
        platform::clear_launch_requests();
        return true;
    }
    // However loaded the machine, a start-up is done in this time.
    static constexpr int kChildMs = 240000;
};

TEST_F(WithoutChineseFont, YesStartsAnyway)
{
    if (!WithoutTheFace())
        return;
    testkit::BoxAnswers boxes;
    boxes.answer(u"Yes");
    EXPECT_TRUE(Start());
    EXPECT_EQ(boxes.answered(), 1);
    EXPECT_TRUE(platform::launch_requests().empty());
}

TEST_F(WithoutChineseFont, NoOpensThePageOnWhatToInstallAndEnds)
{
    if (!WithoutTheFace())
        return;
    testkit::BoxAnswers boxes;
    boxes.answer(u"No");
    EXPECT_FALSE(Start());
    auto requests = platform::launch_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, std::u16string(GetProgramFolder()) + u"help/mssong_ppc.htm");
    // The page names the Debian package that brings the face.
    std::string page = testkit::read_host_file(std::string(SV_SOURCE_DIR) + "/assets/device/hanzi-help/mssong_ppc.htm");
    EXPECT_NE(page.find("fonts-arphic-uming"), std::string::npos);
}

}
}
