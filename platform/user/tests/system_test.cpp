// What the device says about itself, for each screen the profile can choose.
#include "platform/core/errors.h"
#include "platform/host/DeviceProfile.h"
#include "platform/host/Screen.h"
#include "platform/user/rects.h"
#include "platform/user/system.h"

#include <gtest/gtest.h>

namespace {

// The chosen device is state shared by the whole process, so each test hands back a PocketPC of
// 240x320 when it ends. The platform type test relies on this: it expects "PocketPC" before
// choosing anything itself.
class System : public ::testing::Test {
protected:
    void TearDown() override { use(host::DeviceKind::PocketPC, 240, 320); }

    static void use(host::DeviceKind kind, int w, int h) { host::choose_device(kind, 1, w, h); }
};

TEST_F(System, TheWorkAreaLeavesOutTheTopBarAndTheMenuBar)
{
    struct Case {
        host::DeviceKind kind;
        int w, h;
        RECT area;
        int scale;
    };
    using K = host::DeviceKind;
    for (Case c : {
             // The same height goes at the top and at the bottom: 26 pixels of 320 leave 26 to
             // 294, and at scale 2 it is 52 of 640, leaving 52 to 588. Smartphone bars do not
             // follow the scale alone: 176x220 and 240x320 both have scale 1, but lose 20 and 27
             // pixels.
             Case { K::PocketPC, 240, 320, { 0, 26, 240, 294 }, 1 },
             Case { K::PocketPC, 320, 240, { 0, 26, 320, 214 }, 1 },
             Case { K::PocketPC, 480, 640, { 0, 52, 480, 588 }, 2 },
             Case { K::PocketPC, 720, 960, { 0, 78, 720, 882 }, 3 },
             Case { K::PocketPC, 960, 1280, { 0, 104, 960, 1176 }, 4 },
             Case { K::Smartphone, 176, 220, { 0, 20, 176, 200 }, 1 },
             Case { K::Smartphone, 240, 320, { 0, 27, 240, 293 }, 1 },
             Case { K::Smartphone, 352, 416, { 0, 40, 352, 376 }, 2 },
         }) {
        use(c.kind, c.w, c.h);
        RECT r {};
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0));
        EXPECT_TRUE(EqualRect(&r, &c.area)) << c.w << "x" << c.h << ": " << r.left << "," << r.top << " " << r.right
                                            << "," << r.bottom;
        EXPECT_EQ(platform::screen_scale(), c.scale);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.w);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.h);
        // Small icons grow with the scale, from 16 pixels at 1 to 64 at 4.
        EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16 * c.scale);
    }
}

TEST_F(System, PlatformTypeAndVersionComeFromTheProfile)
{
    WCHAR text[200];
    // The size is passed in bytes, not in characters.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof text, text, 0));
    EXPECT_EQ(std::u16string(text), u"PocketPC");
    use(host::DeviceKind::Smartphone, 176, 220);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof text, text, 0));
    EXPECT_EQ(std::u16string(text), u"SmartPhone");
    SetLastError(0);
    // "SmartPhone" has ten letters and needs eleven units with its terminator; only ten are
    // offered.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, 10 * sizeof(WCHAR), text, 0)) << "no room for the NUL";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    OSVERSIONINFOW v {};
    // The structure is zeroed, so its size field is 0 and the call must fail until the field is
    // filled in.
    EXPECT_FALSE(GetVersionExW(&v)) << "the size must be set";
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExW(&v));
    EXPECT_EQ(v.dwMajorVersion, static_cast<DWORD>(host::profile().os_major));
    EXPECT_EQ(v.dwMinorVersion, static_cast<DWORD>(host::profile().os_minor));
    EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_CE);
}

}
