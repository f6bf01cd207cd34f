/*
 * Copies a rectangle of the frame buffer into packed RGB bytes and either stores it as a PNG or
 * compares it with one, using libpng's simplified API. grab() and read() fill the same Picture
 * layout, so the comparison walks two byte arrays in step. In update mode the check succeeds
 * without reading the old picture.
 */
#include "platform/testkit/Golden.h"

#include "platform/host/Screen.h"
#include "platform/testkit/HostFiles.h"
#include "platform/testkit/ui.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace testkit {

namespace {

struct Picture {
    int w { 0 };
    int h { 0 };
    std::vector<unsigned char> rgb;
};

Picture grab(const RECT* area)
{
    auto& screen = host::Screen::instance();
    // Held from reading the size to the last pixel, so a writer that takes the same lock cannot
    // change the screen halfway.
    std::lock_guard guard(screen.lock());
    RECT all { 0, 0, screen.width(), screen.height() };
    RECT r = area ? *area : all;
    // Clipping keeps the pixel index inside the buffer: an area from left -5 to right 10 copies
    // columns 0 to 9.
    r.left = std::max(r.left, all.left);
    r.top = std::max(r.top, all.top);
    r.right = std::min(r.right, all.right);
    r.bottom = std::min(r.bottom, all.bottom);
    Picture p;
    // An area wholly off the screen gives a negative difference here; zero turns it into an empty
    // picture.
    p.w = std::max<int>(0, r.right - r.left);
    p.h = std::max<int>(0, r.bottom - r.top);
    p.rgb.reserve(static_cast<size_t>(p.w) * p.h * 3);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            std::uint32_t c = screen.pixels()[y * screen.width() + x];
            // Red lies in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts drop
            // higher bits, so 0xFF102030 gives 10 20 30.
            p.rgb.insert(p.rgb.end(), { static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                          static_cast<unsigned char>(c) });
        }
    return p;
}

bool write(const std::string& path, const Picture& p)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.w);
    image.height = static_cast<png_uint_32>(p.h);
    image.format = PNG_FORMAT_RGB;
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, p.rgb.data(), p.w * 3, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool read(const std::string& path, Picture& p)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set after the header is read, this makes libpng convert a palette or grey file to three
    // bytes a pixel as well.
    image.format = PNG_FORMAT_RGB;
    p.w = static_cast<int>(image.width);
    p.h = static_cast<int>(image.height);
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}

bool capture_screen_png(const std::string& path) { return write(path, grab(nullptr)); }

bool updating_golden() { return std::getenv("SV_UPDATE_GOLDEN") != nullptr; }

::testing::AssertionResult screen_matches_golden(const std::string& path, const RECT* area)
{
    const Picture actual = grab(area);
    if (updating_golden()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (!write(path, actual))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "golden picture written: " << path;
    }
    Picture golden;
    if (!read(path, golden))
        return ::testing::AssertionFailure() << "missing or unreadable " << path;
    // The loop below indexes both arrays by the actual picture's length, so the sizes must agree
    // first.
    if (golden.w != actual.w || golden.h != actual.h)
        return ::testing::AssertionFailure() << path << " is " << golden.w << " x " << golden.h << ", the screen "
                                             << actual.w << " x " << actual.h;
    int differing = 0;
    // Each step is one pixel, counted once however many of its three channels differ.
    for (size_t i = 0; i < actual.rgb.size(); i += 3)
        differing += !std::equal(&actual.rgb[i], &actual.rgb[i] + 3, &golden.rgb[i]);
    if (!differing)
        return ::testing::AssertionSuccess();
    const std::string out = make_temp_folder() + "/" + std::filesystem::path(path).stem().string() + "-actual.png";
    write(out, actual);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << path << "; this screen is in " << out;
}

}
