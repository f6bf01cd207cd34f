// The start-up check for the Chinese face of the chosen character set, on a
// font configuration that lacks it: Yes goes on, No opens the page on what to
// install and ends the program.
#include "vocab/tests/program/LexiphonTestSupport.h"

#include "vocab/Options.h"

#include "controls/Library.h"

#include "platform/shell/launch.h"
#include "platform/testkit/HostFiles.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace lexiphon {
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
    BoxAnswers boxes({ "yes" });
    EXPECT_TRUE(Start());
    EXPECT_EQ(boxes.shown(), 1);
    EXPECT_TRUE(platform::launch_requests().empty());
}

TEST_F(WithoutChineseFont, NoOpensThePageOfTheCharacterSetAndEnds)
{
    for (int set : { 0, 1 }) {
        SCOPED_TRACE(set);
        platform::clear_launch_requests();
        SetCharacterSet(set);
        SaveOptionSlots();
        BoxAnswers boxes({ "no" });
        EXPECT_FALSE(Start());
        EXPECT_EQ(boxes.shown(), 1);
        auto requests = platform::launch_requests();
        ASSERT_EQ(requests.size(), 1u);
        const char16_t* page = set == 1 ? u"help\\mingliu_ppc.htm" : u"help\\mssong_ppc.htm";
        EXPECT_EQ(requests[0].file, std::u16string(GetProgramFolder()) + page);
        // The page is installed with the program and names the Debian package that brings the face.
        std::string installed = testkit::read_host_file(std::string(SV_LEXIPHON_FOLDER) + "/"
            + (set == 1 ? "help/mingliu_ppc.htm" : "help/mssong_ppc.htm"));
        EXPECT_NE(installed.find("fonts-arphic-uming"), std::string::npos);
        Stop();
    }
}

}
}
