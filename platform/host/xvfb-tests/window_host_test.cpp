// The windowed host under a virtual X display: a window opens, a click made by
// xdotool reaches a window of the layer as stylus messages at the right client
// point, and a screenshot of the window (ImageMagick's import) is the frame
// buffer, zoomed.
#include "platform/host/Input.h"
#include "platform/host/Screen.h"
#include "platform/host/SdlHost.h"
#include "platform/testkit/MessageLog.h"
#include "platform/testkit/WindowedProgram.h"
#include "platform/testkit/ui.h"
#include "platform/user/DrawingSeam.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/wait.h>

namespace {

constexpr int kZoom = 2;
constexpr std::uint32_t kWindowColour = 0x00C08040;

std::uint32_t pattern(int x, int y)
{
    return static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x + y) & 0xFF));
}

// The test window draws itself straight into the frame buffer, where it shows.
LRESULT paint_solid(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    platform::PaintGeometry g;
    auto& screen = host::Screen::instance();
    if (platform::paint_geometry(hwnd, false, g)) {
        std::lock_guard guard(screen.lock());
        for (const RECT& r : g.visible)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    screen.pixels()[y * screen.width() + x] = kWindowColour;
    }
    screen.changed({ 0, 0, screen.width(), screen.height() });
    EndPaint(hwnd, &ps);
    return 0;
}

TEST(WindowHost, ShowsTheScreenAndTurnsAClickIntoStylusMessages)
{
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under run-under-xvfb.sh";
    auto& screen = host::Screen::instance();
    {
        std::lock_guard guard(screen.lock());
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                screen.pixels()[y * screen.width() + x] = pattern(x, y);
    }
    host::SdlHost window(kZoom, "Handheld under test");
    ASSERT_TRUE(window.start());
    const std::uint64_t id = window.native_window();
    ASSERT_NE(id, 0u);

    testkit::MessageLog log;
    log.ignore({ WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETTEXT, WM_GETTEXTLENGTH });
    log.on(WM_PAINT, paint_solid);
    HWND target = log.create("target", WS_POPUP | WS_VISIBLE, 20, 40, 100, 80);
    ASSERT_TRUE(target);
    testkit::pump();
    ASSERT_TRUE(window.wait_presented(0, 5000)) << "the window shows its first frame";
    log.clear();

    // The stylus goes down and up at client point (10, 15): screen (30, 55), in the middle of its zoomed pixel.
    const int wx = 30 * kZoom + kZoom / 2, wy = 55 * kZoom + kZoom / 2;
    ASSERT_EQ(testkit::xdotool("mousemove --sync --window " + std::to_string(id) + " " + std::to_string(wx) + " " + std::to_string(wy) + " click 1"), 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        testkit::pump();
        auto got = log.messages();
        if (!got.empty() && got.back().message == WM_LBUTTONUP)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(log.matches({
        { "target", WM_LBUTTONDOWN, MK_LBUTTON, point_lparam(10, 15) },
        { "target", WM_LBUTTONUP, 0, point_lparam(10, 15) },
    }));

    // What the window shows is the frame buffer: the pattern, and the test window over it.
    std::uint64_t shown = window.presented();
    screen.changed({ 0, 0, screen.width(), screen.height() });
    ASSERT_TRUE(window.wait_presented(shown, 5000));
    const testkit::WindowPicture shot = testkit::window_shot(std::to_string(id));
    const int w = screen.width() * kZoom, h = screen.height() * kZoom;
    ASSERT_EQ(shot.width, w);
    ASSERT_EQ(shot.height, h);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(shot.rgb.data()) + (static_cast<size_t>(y) * w + x) * 3;
            std::uint32_t got = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
            if (got != screen.pixel(x / kZoom, y / kZoom) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got << ", the frame buffer has "
                              << screen.pixel(x / kZoom, y / kZoom);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(screen.pixel(25, 45), kWindowColour) << "the test window painted itself";
    EXPECT_EQ(screen.pixel(5, 5), pattern(5, 5));
    DestroyWindow(target);
    window.stop();
}

// A program that ends while the window's thread draws, by return from
// WinMain, exit, ExitProcess or the close box, ends with its own code and
// nothing that thread uses is gone before the thread.
TEST(WindowHost, AProgramEndingWhileTheHostDrawsEndsCleanlyWithItsCode)
{
    ASSERT_TRUE(std::getenv("DISPLAY")) << "run under run-under-xvfb.sh";
    struct Way {
        const char* line;
        int code;
    };
    for (const Way& way : { Way { "return 4", 4 }, Way { "exit 3", 3 }, Way { "ExitProcess 5", 5 }, Way { "close 6", 6 } }) {
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(std::string(way.line) + ", run " + std::to_string(run));
            const std::string log = (std::filesystem::temp_directory_path() / ("sv-exit-" + std::to_string(getpid()) + ".txt")).string();
            const std::string command = "HANDHELD_HOST=window HANDHELD_ZOOM=1 " + std::string(SV_EXIT_PROBE) + " " + way.line
                + " >" + log + " 2>&1";
            const int status = std::system(command.c_str());
            std::ifstream in(log);
            const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::filesystem::remove(log);
            ASSERT_TRUE(WIFEXITED(status)) << out;
            EXPECT_EQ(WEXITSTATUS(status), way.code) << out;
            EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
        }
    }
}

// At rest the window's thread sleeps; a change of the screen wakes it, and
// changes made in a burst are shown in few frames.
TEST(WindowHost, SleepsAtRestAndCoalescesTheFramesOfABurst)
{
    auto& screen = host::Screen::instance();
    screen.resize(240, 320);
    host::SdlHost window(kZoom, "idle");
    ASSERT_TRUE(window.start());
    ASSERT_TRUE(window.wait_presented(0, 5000));
    // Let the window system's own events of the new window pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::uint64_t wakes = window.wakes();
    std::uint64_t shown = window.presented();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(window.wakes() - wakes, 1u) << "a thread that looked every 16 ms would have woken about 30 times";
    EXPECT_EQ(window.presented(), shown);

    for (int i = 0; i < 200; ++i) {
        {
            std::lock_guard guard(screen.lock());
            screen.pixels()[i] = 0x00FFFFFF;
        }
        screen.changed({ 0, 0, 1, 1 });
    }
    ASSERT_TRUE(window.wait_presented(shown, 5000)) << "a change wakes the window";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(window.presented() - shown, 3u) << "a burst of 200 changes is shown in a few frames";
    host::set_pointer_shape(host::PointerShape::Wait);
    host::set_pointer_shape(host::PointerShape::Arrow);
    window.stop();
}

}
