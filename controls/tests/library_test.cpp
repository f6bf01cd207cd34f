// The shared helpers: program folder, ruled background, frames, bevels,
// labels and text fitting, drawn on the screen and read back by pixel.
#include "controls/tests/ControlsTestSupport.h"

#include "platform/core/wtext.h"
#include "platform/host/DeviceProfile.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/PlaySound.h"
#include "platform/core/files.h"
#include "platform/testkit/Eventually.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/TestClock.h"
#include "platform/testkit/ui.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

using ctest::pixel;

class Library : public ctest::ControlsTest {
protected:
    // Draws with fn into the host window's DC and shows it.
    template<class F>
    void draw(F fn)
    {
        HDC dc = GetDC(window());
        fn(dc);
        ReleaseDC(window(), dc);
    }
};

TEST_F(Library, ProgramFolderKeepsItsBackslashAndAPathWithoutOneStaysWhole)
{
    // The program path is shared by the whole process, so it is put back at the end. The folder is
    // worked out from it by InitProgramFolder, which has to run again after each change of path,
    // the last one included.
    std::u16string saved = host::program_path();
    struct Case {
        std::u16string path, folder;
    } cases[] = {
        { u"\\Program Files\\Lexiphon\\Lexiphon.exe", u"\\Program Files\\Lexiphon\\" },
        { u"\\app.exe", u"\\" },
        { u"app.exe", u"app.exe" },
    };
    for (const auto& c : cases) {
        host::set_program_path(c.path);
        InitProgramFolder();
        EXPECT_EQ(std::u16string(GetProgramFolder()), c.folder);
    }
    host::set_program_path(saved);
    InitProgramFolder();
}

TEST_F(Library, RuledBackgroundDrawsLinesEveryTwoRowsUpToAndIncludingTheBottom)
{
    draw([](HDC dc) {
        // Black is used by neither the fill nor the lines, so a pixel that was not drawn on stands
        // out.
        PatBlt(dc, 0, 0, 100, 40, BLACKNESS);
        DrawRuledBackground(dc, 10, 10, 20, 6, 1);
        DrawRuledBackground(dc, 40, 10, 20, 0, 0);
    });
    // With y 10 and height 6 the fill covers rows 10 to 15 and the lines fall on 10, 12, 14 and
    // 16. Row 16 is the extra line below the fill.
    for (int y = 10; y <= 16; ++y)
        EXPECT_EQ(pixel(15, y), y % 2 == 0 ? RGB(0xdc, 0xdc, 0xdc) : RGB(255, 255, 255)) << y;
    EXPECT_EQ(pixel(15, 17), RGB(0, 0, 0)) << "the fill is width x height; the last line lies on y + h";
    EXPECT_EQ(pixel(45, 10), RGB(0xf0, 0xf0, 0xf0)) << "h = 0 still draws the line at y, inactive";
}

TEST_F(Library, WindowFrameIsTheBuildsColourOutsideAndWhiteInside)
{
    HWND child = CreateWindowExW(0, u"ControlsTestHost", u"", WS_CHILD | WS_VISIBLE, 20, 20, 50, 30, window(), nullptr,
        GetAppInstance(), nullptr);
    // Lets the new child finish its own painting first, so that this cannot cover the frame drawn
    // next.
    testkit::pump();
    for (int inactive : { 0, 1 }) {
        HDC dc = GetDC(child);
        DrawWindowFrame3D(child, dc, inactive);
        ReleaseDC(child, dc);
        // A COLORREF holds blue in its high byte, so 0xc00000 is a blue, not a red. The two greys
        // read the same either way.
        COLORREF outer = inactive ? 0xe4e4e4 : (CONTROLS_VOCAB ? 0xc00000 : 0x808080);
        // The child covers x 20 to 69 and y 20 to 49, so these are its four corners and a point on
        // the bottom edge. The next set lies one pixel further in, where the frame has to be white
        // already.
        for (POINT p : { POINT { 20, 20 }, POINT { 69, 20 }, POINT { 20, 49 }, POINT { 69, 49 }, POINT { 40, 49 } })
            EXPECT_EQ(pixel(p.x, p.y), outer) << p.x << "," << p.y;
        for (POINT p : { POINT { 21, 21 }, POINT { 68, 48 }, POINT { 40, 21 }, POINT { 68, 30 } })
            EXPECT_EQ(pixel(p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
    }
}

TEST_F(Library, LabelClassesShadowAndColour)
{
    draw([](HDC dc) {
        PatBlt(dc, 0, 0, 240, 100, WHITENESS);
        DrawLabel(dc, 10, 10, u"Label", 14, 2, 1);
        DrawLabel(dc, 10, 40, u"Label", 14, 2, 0);
        DrawLabel(dc, 10, 70, u"Label", 14, 9, 1);
    });
    // The labels are 30 rows apart and each rectangle takes one of them, so the colours of one
    // label are not counted for another.
    RECT enabled { 0, 5, 120, 35 }, disabled { 0, 35, 120, 65 }, nine { 0, 65, 120, 95 };
    EXPECT_GT(ctest::count_colour(enabled, kNavy), 10);
    if (!CONTROLS_DESKTOP) {
        EXPECT_GT(ctest::count_colour(enabled, kGrey), 5) << "the shadow of class 2";
        // The third label is drawn enabled like the first, so its grey comes from the class and
        // not from the state.
        EXPECT_GT(ctest::count_colour(nine, kGrey), 10) << "class 9 is always grey";
    }
    EXPECT_EQ(ctest::count_colour(disabled, kGrey), 0) << "no shadow when disabled";
    EXPECT_GT(ctest::count_colour(disabled, kLightGrey), 10);
}

#if !CONTROLS_DESKTOP
TEST_F(Library, BevelCornerSetsAndGreyLevels)
{
    draw([](HDC dc) {
        ClearAndDrawBevelAt(dc, 10, 10, 60, 40, 0);
        ClearAndDrawBevelAt(dc, 100, 10, 60, 40, 7);
        ClearAndDrawBevelAt(dc, 170, 10, 60, 40, 1);
    });
    // The bevel covers x 10 to 69 and y 10 to 49. The outer ring is read on those edges and the
    // inner ring one pixel inside, each at a point away from the corners.
    EXPECT_EQ(pixel(40, 10), RGB(153, 153, 153)) << "outer top";
    EXPECT_EQ(pixel(69, 30), RGB(228, 228, 228)) << "outer right";
    EXPECT_EQ(pixel(40, 49), RGB(249, 249, 249)) << "outer bottom";
    EXPECT_EQ(pixel(10, 30), RGB(143, 143, 143)) << "outer left";
    EXPECT_EQ(pixel(40, 11), RGB(180, 180, 180)) << "inner top";
    EXPECT_EQ(pixel(68, 30), RGB(225, 225, 225)) << "inner right";
    EXPECT_EQ(pixel(40, 48), RGB(242, 242, 242)) << "inner bottom";
    EXPECT_EQ(pixel(11, 30), RGB(198, 198, 198)) << "inner left";
    // One differing pixel is enough to tell the sets apart, while being the same needs all 49
    // pixels of the 7 x 7 corner to match. Hence one flag starts false and collects with or, and
    // the other starts true and collects with and.
    bool sets_differ = false, seven_is_one = true;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            sets_differ |= pixel(10 + x, 10 + y) != pixel(100 + x, 10 + y);
            seven_is_one &= pixel(100 + x, 10 + y) == pixel(170 + x, 10 + y);
        }
    EXPECT_TRUE(sets_differ) << "the two corner sets are different pictures";
    EXPECT_TRUE(seven_is_one) << "any non-zero set is the second";
    ctest::expect_picture("bevel", { 0, 0, 240, 60 });
}

TEST_F(Library, FitTextToWidthCutsWithTwoDots)
{
    HDC dc = GetDC(window());
    HFONT font = CreateLibraryFont(12, u"Arial", 0);
    // Must come before the table below, whose widths are measured through this DC with the font
    // selected in it.
    SelectObject(dc, font);
    auto w = [&](const std::u16string& t) { return TextWidth(dc, t.c_str()); };
    // Widths are measured, not written down, so each case sits right at its limit. In the
    // six-letter case the width is one pixel short of "abcde..", so the cut falls back to
    // "abcd..". When even the longest prefix fits with its dots, the text is left whole and the
    // result is 0.
    struct Case {
        const char* name;
        std::u16string text;
        int width;
        int result;
        std::u16string after;
    } cases[] = {
        { "fits", u"abcdefgh", w(u"abcdefgh"), 0, u"abcdefgh" },
        { "five or fewer never cut", u"abcde", 3, 0, u"abcde" },
        { "six that do not fit", u"abcdeW", w(u"abcde") + w(u"..") - 1, 1, u"abcd.." },
        { "every prefix fits with the dots", u"abcdefg", w(u"abcdef") + w(u"..") , 0, u"abcdefg" },
        { "long", u"The quick brown fox", w(u"The quick") + w(u".."), 1, u"The quick.." },
    };
    for (const auto& c : cases) {
        // The text is cut in place, so each case works on a writable copy.
        WCHAR buffer[64];
        platform::wcopy(buffer, 64, c.text);
        EXPECT_EQ(FitTextToWidth(dc, c.width, buffer), c.result) << c.name;
        EXPECT_EQ(std::u16string(buffer), c.after) << c.name;
    }
    // A font must not be deleted while it is selected into a DC, so the stock font takes its place
    // first.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    ReleaseDC(window(), dc);
}
#endif

TEST_F(Library, PumpMessagesDispatchesWhatIsWaiting)
{
    // A lambda has to capture nothing to serve as a window procedure, so the counter is static. It
    // is set to 0 separately because a static keeps its value if the test is repeated.
    static int seen;
    seen = 0;
    RegisterControlClass(GetAppInstance(), u"PumpProbe", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER + 5)
            ++seen;
        return DefWindowProcW(h, m, w, l);
    });
    HWND probe = CreateWindowExW(0, u"PumpProbe", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetAppInstance(), nullptr);
    PostMessageW(probe, WM_USER + 5, 0, 0);
    PostMessageW(probe, WM_USER + 5, 0, 0);
    PumpMessages();
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(QuitRequested());
    // The program's quit request is not the pump's to take.
    PostMessageW(probe, WM_USER + 5, 0, 0);
    // The message posted before the quit must still be dispatched, which brings the count to 3,
    // while the quit stays in the queue for the program's own loop.
    PostQuitMessage(7);
    PumpMessages();
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(QuitRequested());
    MSG msg {};
    // Taking WM_QUIT out here checks its exit code and also leaves the queue without a quit for
    // the tests that follow.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(QuitRequested());
    DestroyWindow(probe);
}

}

namespace {

// The interface sounds of the program folder reach the speaker; a number
// without a file plays nothing.
class UiSounds : public ctest::ControlsTest {
protected:
    void SetUp() override
    {
        ctest::ControlsTest::SetUp();
        // The capture goes to a file in a new temporary folder, so its size depends on this test's
        // sounds alone.
        m_capture = testkit::make_temp_folder() + "/speaker.wav";
        platform::set_audio_sink(platform::AudioSinkKind::Capture, m_capture);
    }
    void TearDown() override
    {
        // Stops whatever is still playing before the sink is changed back.
        sndPlaySoundW(nullptr, 0);
        platform::set_audio_sink(platform::AudioSinkKind::Virtual);
        ctest::ControlsTest::TearDown();
    }
    std::string m_capture;
};

TEST_F(UiSounds, ANumberPlaysItsFileAndAMissingOneNothing)
{
    testkit::TestClock clock;
#if CONTROLS_DESKTOP
    // The desktop build plays the relative path, from the device's root here.
    std::filesystem::create_directories(platform::host_path(u"\\res"));
    std::filesystem::copy_file(std::string(SV_CONTROLS_FILES_DIR) + "/res/2.wav", platform::host_path(u"\\res\\2.wav"),
        std::filesystem::copy_options::overwrite_existing);
#endif
    std::string file = testkit::read_host_file(std::string(SV_CONTROLS_FILES_DIR) + "/res/2.wav");
    // 44 bytes is the size of a plain WAV header, so a larger file has sound in it to play.
    ASSERT_GT(file.size(), 44u);
    // The number without a file goes first: anything it played would make the captured file longer
    // than the one sound that follows.
    PlayUiSound(77);
    PlayUiSound(2);
    testkit::advance(200);
    // The capture may grow after the clock has been advanced, so its size is polled. Asking for at
    // least the full size lets a longer capture through to the exact comparison below.
    EXPECT_TRUE(testkit::eventually([&] { return testkit::read_host_file(m_capture).size() >= file.size(); }));
    sndPlaySoundW(nullptr, 0);
    std::string played = testkit::read_host_file(m_capture);
    EXPECT_EQ(played.size(), file.size()) << "only the one sound";
}

}
