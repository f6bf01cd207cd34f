// The picture cache, where pictures are found, masks, alpha and pre-scaled sets,
// the engine's own BMP reader, and picture names that would leave the skin's folder.
#include "platform/imaging/tests/Fixtures.h"
#include "skin/Picture.h"
#include "skin/PictureArchive.h"
#include "skin/picture_loading.h"
#include "skin/tests/SkinFixtures.h"

#include "base/Paths.h"
#include "platform/core/wtext.h"
#include "platform/testkit/LogSwitch.h"

#include <gtest/gtest.h>

#include <map>

using namespace skinner;

namespace {

// Sets the alpha byte to full, so 0x112233 becomes 0xFF112233. Tests can then write a colour in
// the same 0xRRGGBB form that pixel_of gives back.
std::uint32_t solid(std::uint32_t c) { return 0xFF000000u | c; }

// An archive held in memory. Names must match a map key exactly, extension included, and an absent
// name gives nullopt, which lets the search go on instead of ending it.
class FakeArchive final : public PictureArchive {
public:
    explicit FakeArchive(std::map<std::u16string, std::vector<std::uint8_t>> entries)
        : m_entries(std::move(entries))
    {
    }
    std::optional<std::vector<std::uint8_t>> read_entry(const std::u16string& name) override
    {
        auto it = m_entries.find(name);
        if (it == m_entries.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::map<std::u16string, std::vector<std::uint8_t>> m_entries;
};

// Swaps in an opener that gives every path the same entries, and puts the former one back on
// destruction. Declare it before the pictures that should read from it. The entries are captured
// by value, so each archive opened gets its own copy.
struct ArchiveScope {
    explicit ArchiveScope(std::map<std::u16string, std::vector<std::uint8_t>> entries)
    {
        previous = set_picture_archive_opener([entries](const std::u16string&) { return std::make_unique<FakeArchive>(entries); });
    }
    ~ArchiveScope() { set_picture_archive_opener(previous); }
    PictureArchiveOpener previous;
};

// Reads one pixel as 0xRRGGBB. A COLORREF keeps red in the low byte, so the outer bytes are
// swapped: pure red arrives as 0x0000FF and leaves as 0xFF0000. The point must lie inside the
// bitmap, because GetPixel's CLR_INVALID would come out looking like white.
std::uint32_t pixel_of(HBITMAP bmp, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    COLORREF c = GetPixel(dc, x, y);
    // The bitmap has to leave the DC before the caller can delete it or select it into another
    // one.
    SelectObject(dc, old);
    DeleteDC(dc);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

Point bitmap_size(HBITMAP bmp)
{
    BITMAP bm {};
    GetObject(bmp, sizeof bm, &bm);
    return { bm.bmWidth, bm.bmHeight };
}

// Clears the picture files on both sides of each test, since pictures are found by name and a
// leftover "a_1" or "logo_x2" would change what a later test loads.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::remove_all(); }
    void TearDown() override { fixtures::remove_all(); }
};

}

TEST_F(PictureTest, PreScaledSetsWinAtTheirScale)
{
    fixtures::png("logo", 4, 3, [](int, int) { return solid(0x112233); });
    Picture stretched(fixtures::skin_file, u"logo", false, 2);
    EXPECT_EQ(bitmap_size(stretched.data()->colour), Point(8, 6));
    // The width stays that of the source, 4, although the bitmap behind it was stretched to 8 for
    // scale 2.
    EXPECT_EQ(stretched.data()->width, 4);
    EXPECT_EQ(pixel_of(stretched.data()->colour, 7, 5), 0x112233u);
    fixtures::png("logo2", 4, 3, [](int, int) { return solid(0x112233); });
    // 5 x 5 is neither the plain 4 x 3 nor its doubled 8 x 6, so the size alone tells which file
    // was used. The two masks differ in the same way, white for the pre-scaled set and black for
    // the plain one.
    fixtures::png("logo2_x2", 5, 5, [](int, int) { return solid(0x445566); });
    fixtures::png("logo2_x2_1", 5, 5, [](int, int) { return solid(0xFFFFFF); });
    fixtures::png("logo2_1", 4, 3, [](int, int) { return solid(0x000000); });
    Picture sharp(fixtures::skin_file, u"logo2", false, 2);
    EXPECT_EQ(bitmap_size(sharp.data()->colour), Point(5, 5)); // taken as it is
    EXPECT_EQ(sharp.data()->width, 5);
    EXPECT_EQ(pixel_of(sharp.data()->colour, 0, 0), 0x445566u);
    ASSERT_TRUE(sharp.data()->mask_or_alpha);
    EXPECT_EQ(pixel_of(sharp.data()->mask_or_alpha, 0, 0), 0xFFFFFFu); // its mask is logo2_x2_1
}

TEST_F(PictureTest, MasksAlphaAndWhichWins)
{
    // The suffix _1 marks a mask and _8 an alpha picture: a has only the first, b only the second
    // and c both.
    fixtures::png("a", 2, 2, [](int, int) { return solid(0x808080); });
    fixtures::png("a_1", 2, 2, [](int, int) { return solid(0xFFFFFF); });
    fixtures::png("b", 2, 2, [](int, int) { return solid(0x808080); });
    fixtures::png("b_8", 2, 2, [](int, int) { return solid(0x404040); });
    fixtures::png("c", 2, 2, [](int, int) { return solid(0x808080); });
    fixtures::png("c_1", 2, 2, [](int, int) { return solid(0xFFFFFF); });
    fixtures::png("c_8", 2, 2, [](int, int) { return solid(0x404040); });
    Picture a(fixtures::skin_file, u"a", false, 1), b(fixtures::skin_file, u"b", false, 1), c(fixtures::skin_file, u"c", false, 1);
    EXPECT_TRUE(a.data()->mask_or_alpha && !a.data()->alpha);
    EXPECT_TRUE(b.data()->mask_or_alpha && b.data()->alpha);
    // With both present the mask wins. The flag and the white pixel agree on that, since c_8 would
    // have given 0x404040.
    EXPECT_TRUE(c.data()->mask_or_alpha && !c.data()->alpha);
    EXPECT_EQ(pixel_of(c.data()->mask_or_alpha, 0, 0), 0xFFFFFFu);
}

TEST_F(PictureTest, TheCacheSharesEntriesAndLivesWhilePicturesDo)
{
    fixtures::png("shared", 3, 3, [](int, int) { return solid(0x0000FF); });
    // The counts are shared by the whole process, so the zeros checked further down mean something
    // only if no picture is alive here.
    ASSERT_EQ(Picture::live_count(), 0);
    {
        Picture one(fixtures::skin_file, u"shared", false, 1);
        Picture two(fixtures::skin_file, u"shared", false, 1);
        EXPECT_EQ(one.data(), two.data()); // decoded once
        // The skin file is part of the cache key, so the same name under another skin gets an
        // entry of its own, which makes two in the cache.
        Picture other_skin(u"\\skin\\other.skin", u"shared", false, 1);
        EXPECT_NE(other_skin.data(), one.data());
        EXPECT_EQ(Picture::cache_size(), 2);
        Picture copy = one;
        copy = two; // the same entry: nothing changes but the points
        EXPECT_EQ(copy.data(), one.data());
        copy = Picture();
        EXPECT_EQ(copy.data(), nullptr);
        EXPECT_EQ(one.size(), Point(3, 3));
        one.set_inner_top_left({ 1, 1 });
        one.set_inner_bottom_right({ 2, 1 });
        // The border is the size less the inner span: 3 - (2 - 1) = 2 across and 3 - (1 - 1) = 3
        // down.
        EXPECT_EQ(one.border_size(), Point(2, 3));
    }
    EXPECT_EQ(Picture::live_count(), 0);
    EXPECT_EQ(Picture::cache_size(), 0);
    // A picture that was not found stays in the cache like any other entry.
    Picture missing(fixtures::skin_file, u"nowhere", false, 1);
    Picture again(fixtures::skin_file, u"nowhere", false, 1);
    EXPECT_FALSE(missing.data()->has_bitmap());
    EXPECT_EQ(missing.data(), again.data());
}

TEST_F(PictureTest, ArchiveEntriesComeBeforeFilesAndHardErrorsEndTheSearch)
{
    std::vector<std::uint8_t> gif = fixtures::read(fixtures::make("entry.gif", "-size 3x2 xc:red GIF:"));
    ASSERT_FALSE(gif.empty());
    // Green on disk against red in the archive: the colour read back shows which source was used.
    fixtures::png("n", 3, 2, [](int, int) { return solid(0x00FF00); });
    {
        // Each block lets its picture go before the next one starts. Were it still alive, the
        // cache would answer for the same skin and name, and the new archive would never be asked.
        ArchiveScope archive({ { u"n.gif", gif } });
        Picture p(fixtures::skin_file, u"n", false, 1);
        ASSERT_TRUE(p.data()->has_bitmap());
        EXPECT_EQ(pixel_of(p.data()->colour, 0, 0), 0xFF0000u); // the archive's GIF wins
    }
    {
        // A corrupt archive GIF ends the search though the PNG beside it is fine.
        std::vector<std::uint8_t> broken(gif.begin(), gif.begin() + 12);
        // A GIF's signature and screen descriptor take 13 bytes, so 12 bytes break off inside the
        // header.
        ArchiveScope archive({ { u"n.gif", broken } });
        Picture p(fixtures::skin_file, u"n", false, 1);
        EXPECT_FALSE(p.data()->has_bitmap());
    }
    {
        // An entry that is merely absent is no hard error, so the search goes on to the PNG file.
        ArchiveScope archive({});
        Picture p(fixtures::skin_file, u"n", false, 1);
        EXPECT_EQ(pixel_of(p.data()->colour, 0, 0), 0x00FF00u);
    }
}

TEST_F(PictureTest, PicturesComeFromARealZipArchive)
{
    std::string bmp = fixtures::make("zipped.bmp", "-size 2x2 xc:blue BMP3:");
    std::string zip = fixtures::host_folder() + "/pictures.zip";
    // Changing to the folder first stores the entry under its bare name, and -0 stores it
    // uncompressed.
    std::string cmd = "cd '" + fixtures::folder() + "' && zip -q -0 '" + zip + "' zipped.bmp";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The zip itself is named as the skin file, and no fake opener is installed, so the regular
    // one has to read it.
    Picture p(u"\\skin\\pictures.zip", u"zipped", false);
    ASSERT_TRUE(p.data()->has_bitmap());
    EXPECT_EQ(pixel_of(p.data()->colour, 1, 1), 0x0000FFu);
}

TEST_F(PictureTest, NamesNeverLeaveTheSkinsFolder)
{
    // A picture outside the skin's folder exists, but a skin's name cannot reach it.
    std::string outside = host::device_root() + "/secret.png";
    // 2 x 2 pixels of four bytes each, all opaque white.
    std::vector<unsigned char> rgba(4 * 4, 0xFF);
    imaging::write_png(outside, 2, 2, rgba.data());
    // Parent steps with either slash, a name that goes down one folder and up two, rooted names,
    // an environment variable and a drive letter. Each is tried on the name check and on a real
    // load.
    for (const char16_t* name : { u"..\\secret", u"../secret", u"sub\\..\\..\\secret", u"\\secret", u"/secret",
             u"%windows%\\secret", u"c:secret" }) {
        EXPECT_FALSE(is_safe_picture_name(name));
        Picture p(fixtures::skin_file, name, false, 1);
        EXPECT_FALSE(p.data()->has_bitmap());
    }
    // Subfolders are allowed, and two dots are harmless inside a longer part such as "a..b".
    for (const char16_t* name : { u"button", u"sub\\button", u"a..b" })
        EXPECT_TRUE(is_safe_picture_name(name));
    std::filesystem::remove(outside);
}

TEST_F(PictureTest, OwnBmpReaderChecksTheEntry)
{
    // Rows are padded to four bytes, so three 24-bit pixels take 9 + 3 = 12. A negative height
    // means top-down, and bottom.bmp reverses the rows to show the same picture. Each bad file has
    // one defect: 300 colours where 8 bits can index 256, RLE compression, 4 bytes cut off, a
    // width of 10001 with its data complete, a height whose absolute value does not fit a signed
    // 32-bit integer, or a wrong signature.
    ASSERT_TRUE(fixtures::python(R"(
import struct, sys
d = sys.argv[1]
def bmp(w, h, bits, rows, palette=b'', compression=0, colours=0, offset=None):
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, bits, compression, 0, 0, 0, colours, 0)
    off = 14 + 40 + len(palette) if offset is None else offset
    data = b''.join(rows)
    return struct.pack('<2sIHHI', b'BM', 14 + 40 + len(palette) + len(data), 0, 0, off) + info + palette + data
# 3 x 2, 24 bits, top-down: first row red red blue
top = [bytes([0,0,255, 0,0,255, 255,0,0]) + b'\0' * 3, bytes([0,255,0]) * 3 + b'\0' * 3]
open(d + '/top.bmp', 'wb').write(bmp(3, -2, 24, top))
open(d + '/bottom.bmp', 'wb').write(bmp(3, 2, 24, list(reversed(top))))
pal = bytes([0,0,0,0, 255,255,255,0])
open(d + '/pal.bmp', 'wb').write(bmp(2, 1, 8, [bytes([1, 0, 0, 0])], pal, colours=2))
open(d + '/badpal.bmp', 'wb').write(bmp(2, 1, 8, [bytes([1, 0, 0, 0])], pal, colours=300))
open(d + '/rle.bmp', 'wb').write(bmp(2, 1, 8, [bytes([2, 1, 0, 1])], pal, compression=1, colours=2))
open(d + '/short.bmp', 'wb').write(bmp(3, 2, 24, top)[:-4])
open(d + '/huge.bmp', 'wb').write(bmp(10001, 1, 24, [b'\0' * 30004]))
open(d + '/negative.bmp', 'wb').write(bmp(3, -2147483648, 24, top))
open(d + '/sig.bmp', 'wb').write(b'XY' + bmp(3, 2, 24, top)[2:])
)"));
    testkit::set_log_switch(1);
    auto load = [](const char* name) { return load_zipped_image(fixtures::read(fixtures::folder() + "/" + name), u"x.bmp"); };
    for (const char* name : { "top.bmp", "bottom.bmp" }) {
        HBITMAP b = load(name);
        ASSERT_TRUE(b) << name;
        // Red at the left and blue at the right expose swapped channels, and green in the second
        // row exposes a flipped picture.
        EXPECT_EQ(pixel_of(b, 0, 0), 0xFF0000u) << name;
        EXPECT_EQ(pixel_of(b, 2, 0), 0x0000FFu) << name;
        EXPECT_EQ(pixel_of(b, 1, 1), 0x00FF00u) << name;
        // load_zipped_image hands over a plain bitmap handle that the caller must delete.
        DeleteObject(b);
    }
    const std::u16string last = u"load_zipped_image: x.bmp - 24\n";
    // Taken before the next load, because only the end of the log is compared and another load
    // could add to it.
    std::u16string log = testkit::log_text();
    EXPECT_TRUE(log.size() >= last.size() && log.compare(log.size() - last.size(), last.size(), last) == 0)
        << platform::to_host_utf8(log);
    HBITMAP p = load("pal.bmp");
    ASSERT_TRUE(p);
    // The first pixel is index 1, the palette's white entry. The last two of the row's four bytes
    // are padding.
    EXPECT_EQ(pixel_of(p, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(bitmap_size(p), Point(2, 1));
    DeleteObject(p);
    for (const char* name : { "badpal.bmp", "rle.bmp", "short.bmp", "huge.bmp", "negative.bmp", "sig.bmp" })
        EXPECT_EQ(load(name), nullptr) << name;
    testkit::delete_log_switch();
}

// The pictures of one skin load share one archive: its directory is read once,
// not once for every picture and every name tried.
TEST_F(PictureTest, ASessionOpensEachArchiveOnce)
{
    std::vector<std::uint8_t> gif = fixtures::read(fixtures::make("session.gif", "-size 2x2 xc:blue GIF:"));
    ASSERT_FALSE(gif.empty());
    std::map<std::u16string, std::vector<std::uint8_t>> entries { { u"p.gif", gif }, { u"q.gif", gif }, { u"r.gif", gif } };
    std::map<std::u16string, int> opened;
    // Counts the opens per path and has an archive for one skin only. Paths arrive expanded, so
    // the comparison and the lookups in opened must expand theirs too.
    auto previous = set_picture_archive_opener([&](const std::u16string& path) -> std::unique_ptr<PictureArchive> {
        ++opened[path];
        if (path != os::expand_path(fixtures::skin_file))
            return nullptr;
        return std::make_unique<FakeArchive>(entries);
    });
    {
        PictureArchiveSession session;
        // The names differ so that no picture is served from the cache, which would hide a second
        // open.
        Picture p(fixtures::skin_file, u"p", false, 1), q(fixtures::skin_file, u"q", false, 2);
        Picture other(u"\\skin\\other.skin", u"r", false, 1);
        // Loaded after a picture of another skin, to show that the session still holds the first
        // archive.
        Picture r(fixtures::skin_file, u"r", false, 1);
        EXPECT_TRUE(p.data()->has_bitmap());
        EXPECT_TRUE(q.data()->has_bitmap());
        EXPECT_TRUE(r.data()->has_bitmap());
        EXPECT_FALSE(other.data()->has_bitmap()) << "no archive there, nor a file";
        EXPECT_EQ(opened[os::expand_path(fixtures::skin_file)], 1);
        // The null answer counts as well: a path without an archive is asked once, whatever names
        // are tried.
        EXPECT_EQ(opened[os::expand_path(u"\\skin\\other.skin")], 1);
    }
    {
        // Outside a session every picture opens its own, as does a new session.
        Picture p(fixtures::skin_file, u"p", false, 3);
        PictureArchiveSession session;
        Picture q(fixtures::skin_file, u"q", false, 3);
        EXPECT_TRUE(p.data()->has_bitmap());
        EXPECT_TRUE(q.data()->has_bitmap());
        // One open from the first session, one for p outside any session and one for q in the new
        // session.
        EXPECT_EQ(opened[os::expand_path(fixtures::skin_file)], 3);
    }
    // The opener refers to the local map and counter, so it must not outlive this test.
    set_picture_archive_opener(previous);
}
