// Bitmaps of resource module files: a BMP resource becomes a bitmap of its pixels.
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/host/DeviceProfile.h"
#include "platform/imaging/resources.h"
#include "platform/testkit/HostFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Low byte first, as BMP fields are stored: 0x1234 becomes 34 12. put32 writes its low half first
// for the same reason.
void put16(std::string& s, unsigned v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); }
void put32(std::string& s, std::uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }

// A 24-bit bottom-up BMP of w x h whose pixel (x, y) is colour(x, y) (0xRRGGBB).
std::string bmp(int w, int h, std::uint32_t (*colour)(int, int))
{
    // BMP rows are padded to a multiple of 4 bytes: for w = 5, 15 bytes become (15 + 3) & ~3 = 16.
    int stride = (w * 3 + 3) & ~3;
    std::string s = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
    // pixels.
    put32(s, 54 + stride * h), put32(s, 0), put32(s, 54);
    put32(s, 40), put32(s, w), put32(s, h), put16(s, 1), put16(s, 24), put32(s, 0), put32(s, stride * h);
    put32(s, 0), put32(s, 0), put32(s, 0), put32(s, 0);
    // A positive height in the header means that the bottom row is stored first.
    for (int y = h - 1; y >= 0; --y) {
        int n = 0;
        for (int x = 0; x < w; ++x, n += 3) {
            std::uint32_t c = colour(x, y);
            // Blue, green, red: the reverse of how 0xRRGGBB reads.
            s += char(c & 0xFF), s += char(c >> 8 & 0xFF), s += char(c >> 16 & 0xFF);
        }
        for (; n < stride; ++n)
            s += '\0';
    }
    return s;
}

std::string module_of(WORD id, const std::string& data)
{
    std::string s = "SVRM";
    // The header takes 4 + 4 * 2 + 2 * 4 = 20 bytes, which is the 20 written here as the place
    // where the data begins.
    put16(s, 1), put16(s, 1), put16(s, 2), put16(s, id), put32(s, 20), put32(s, static_cast<std::uint32_t>(data.size()));
    return s + data;
}

// Writes the module into the program's own folder, then loads it by its bare name. The caller
// frees the module.
HMODULE load(const std::u16string& name, const std::string& bytes)
{
    const std::u16string& exe = host::program_path();
    std::u16string path = exe.substr(0, exe.find_last_of(u'\\') + 1) + name;
    std::string host = platform::host_path(path);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    testkit::write_host_file(host, bytes);
    return LoadLibraryW(name.c_str());
}

TEST(ResourceBitmaps, ABmpResourceBecomesABitmapOfItsPixels)
{
    // Red in the top right corner, blue along the bottom row and white elsewhere: a picture turned
    // upside down, mirrored or with red and blue swapped would fail the pixel checks.
    HMODULE m = load(u"pictures.dll", module_of(400, bmp(5, 3, [](int x, int y) -> std::uint32_t {
        return x == 4 && y == 0 ? 0xFF0000u : (y == 2 ? 0x0000FFu : 0xFFFFFFu);
    })));
    ASSERT_NE(m, nullptr);
    HBITMAP b = LoadBitmapW(m, MAKEINTRESOURCEW(400));
    ASSERT_NE(b, nullptr);
    BITMAP info {};
    GetObjectW(b, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 4, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    // The bitmap has to leave the context before either of them is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
    HANDLE again = LoadImageW(m, MAKEINTRESOURCEW(400), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    EXPECT_NE(again, nullptr);
    DeleteObject(again);
    EXPECT_EQ(LoadBitmapW(m, MAKEINTRESOURCEW(401)), nullptr);
    EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(400)), nullptr) << "no module, no bitmap";
    FreeLibrary(m);
}

TEST(ResourceBitmaps, ABrokenPictureGivesNoBitmap)
{
    // The data has the BM mark but is only 15 bytes long, less than the headers, so the module
    // loads and the picture fails.
    HMODULE m = load(u"broken-picture.dll", module_of(3, "BMnot a picture"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(LoadBitmapW(m, MAKEINTRESOURCEW(3)), nullptr);
    // Read before FreeLibrary, which might set an error of its own.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT));
    FreeLibrary(m);
}

}
