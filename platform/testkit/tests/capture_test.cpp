// The test kit's screen capture, read back by ImageMagick.
#include "platform/host/Screen.h"
#include "platform/testkit/ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

// Each pixel gets a colour derived from its own position, so a swapped channel or a shifted row
// shows up as a mismatch: pixel (3, 5) becomes 0x030506, with 3 ^ 5 = 6 in blue.
TEST(Capture, TheScreenAsPngHoldsTheFrameBuffer)
{
    auto& screen = host::Screen::instance();
    {
        std::lock_guard guard(screen.lock());
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                screen.pixels()[y * screen.width() + x] = static_cast<std::uint32_t>((x << 16) | (y << 8) | ((x ^ y) & 0xFF));
    }
    // The process id keeps test runs in parallel from writing the same file.
    std::string path = (std::filesystem::temp_directory_path() / ("sv-capture-" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(testkit::capture_screen_png(path));
    std::string rgb;
    if (FILE* p = popen(("convert '" + path + "' -depth 8 rgb:-").c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, p))
            rgb.append(buffer, n);
        pclose(p);
    }
    std::filesystem::remove(path);
    // Must hold before the loop below, which reads three bytes a pixel unchecked; it also fails
    // here when convert gave no output.
    ASSERT_EQ(rgb.size(), static_cast<size_t>(screen.width()) * screen.height() * 3);
    int wrong = 0;
    for (int i = 0; i < screen.width() * screen.height(); ++i) {
        auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + i * 3;
        std::uint32_t got = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        // Only the low 24 bits count, as the RGB output has no fourth byte.
        wrong += got != (screen.pixels()[i] & 0xFFFFFF);
    }
    EXPECT_EQ(wrong, 0);
}

}
