// The start-up check for the Chinese face, on a font configuration that lacks it.
#include "hanzi/tests/ProgramTestSupport.h"

#include "hanzi/MainWindow.h"

#include "controls/Library.h"

#include "platform/shell/launch.h"
#include "platform/testkit/HostFiles.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace htest {
namespace {

// Only the DejaVu fonts for the fixture's life, then the configuration as it was.
// Fonts realised meanwhile stay cached without the face: CTest runs each test
// in a process of its own.
class WithoutChineseFont : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        m_old = FcConfigGetCurrent();
        FcConfigReference(m_old);
        FcConfig* bare = FcConfigCreate();
        FcConfigAppFontAddDir(bare, reinterpret_cast<const FcChar8*>("/usr/share/fonts/truetype/dejavu"));
        FcConfigSetCurrent(bare);
        FcConfigDestroy(bare);
        platform::clear_launch_requests();
    }
    void TearDown() override
    {
        FcConfigSetCurrent(m_old);
        FcConfigDestroy(m_old);
        ProgramTest::TearDown();
    }
    FcConfig* m_old { nullptr };
};

TEST_F(WithoutChineseFont, YesStartsAnyway)
{
    testkit::BoxAnswers boxes;
    boxes.answer(u"Yes");
    EXPECT_TRUE(Start());
    EXPECT_EQ(boxes.answered(), 1);
    EXPECT_TRUE(platform::launch_requests().empty());
}

TEST_F(WithoutChineseFont, NoOpensThePageOnWhatToInstallAndEnds)
{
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
