/*
 * Turns a picture name from a skin into bitmaps by trying sources in a fixed order, archive
 * entries before files in the skin's folder. load_picture_data is the way in: it checks the name,
 * gets an archive, loads the colour picture with its mask or alpha picture, and stretches the set
 * when no pre-scaled one exists. Archives come from a replaceable opener and are shared while a
 * PictureArchiveSession lives; otherwise each load opens its own. The bitmaps travel as plain GDI
 * handles, so each step that drops one must delete it.
 */
#include "skin/picture_loading.h"

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/SharedBuffer.h"
#include "base/TextInserters.h"
#include "base/ZipFile.h"
#include "platform/imaging/BmpLayout.h"
#include "platform/imaging/MemoryFeed.h"
#include "platform/imaging/YsRawPngDecoder.h"
#include "platform/imaging/imgdecmp.h"
#include "skin/HDCSelector.h"
#include "skin/PictureArchive.h"
#include "skin/ScreenDC.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace skinner {

using liba::operator<<;

namespace {

// The stored entries of a zip archive, through the base library's reader.
class ZipArchive final : public PictureArchive {
public:
    explicit ZipArchive(const std::u16string& path)
        : m_zip(path)
    {
    }
    // Asking for the first entry tells an archive from any other file, so a zip without entries
    // does not count as one.
    bool is_archive() { return m_zip.good() && !m_zip.next_entry().empty(); }
    std::optional<std::vector<std::uint8_t>> read_entry(const std::u16string& name) override
    {
        if (!m_zip.find(name))
            return std::nullopt;
        // A negative size is taken as 0, since it would turn into an enormous length when cast to
        // size_t.
        std::vector<std::uint8_t> bytes(static_cast<size_t>(std::max(0, m_zip.size())));
        int n = bytes.empty() ? 0 : m_zip.read(bytes.data(), static_cast<int>(bytes.size()));
        // Cut to what was really read. When the read fails, the entry comes back empty but
        // present, which callers tell apart from nullopt, the answer for a missing entry.
        bytes.resize(static_cast<size_t>(std::max(0, n)));
        return bytes;
    }

private:
    liba::ZipFile m_zip;
};

// A static inside a function is made on first use, so the default opener is ready whatever the
// order in which other statics are set up. It is returned by reference so that
// set_picture_archive_opener can replace it.
PictureArchiveOpener& opener()
{
    static PictureArchiveOpener o = [](const std::u16string& path) -> std::unique_ptr<PictureArchive> {
        auto zip = std::make_unique<ZipArchive>(path);
        if (!zip->is_archive())
            return nullptr;
        return zip;
    };
    return o;
}

// What one source gave: a bitmap, nothing (the next source is tried), or a hard error (the search ends).
enum class Found { Bitmap, Nothing, HardError };

// The decompressor's data callback; param must be an os::File that stays open for the whole call.
// A negative result becomes 0, because cast to DWORD it would look like a vast byte count.
DWORD read_file(LPSTR buffer, DWORD count, LPARAM param)
{
    int n = reinterpret_cast<os::File*>(param)->read(buffer, static_cast<int>(count));
    return n > 0 ? static_cast<DWORD>(n) : 0;
}

// Both the buffer and the source are used only during the call, so they may live on the stack. The
// caller owns the bitmap returned; null stands for any failure.
HBITMAP decompress(GETDATAFUNC read, LPARAM source, int depth)
{
    ScreenDC screen;
    BYTE buffer[4096];
    HBITMAP bmp = nullptr;
    DecompressImageInfo info {};
    info.dwSize = sizeof info;
    info.pbBuffer = buffer;
    info.dwBufferMax = sizeof buffer;
    info.dwBufferCurrent = 0;
    info.phBM = &bmp;
    info.ppImageRender = nullptr;
    // A depth of 0 asks for the screen's own colour depth.
    info.iBitDepth = depth ? depth : GetDeviceCaps(screen.dc(), BITSPIXEL);
    info.lParam = source;
    info.hdc = screen.dc();
    info.iScale = 100;
    info.iMaxWidth = imaging::max_picture_side;
    info.iMaxHeight = imaging::max_picture_side;
    info.pfnGetData = read;
    info.pfnImageProgress = nullptr;
    info.crTransparentOverride = CLR_INVALID;
    if (FAILED(DecompressImageIndirect(&info)))
        return nullptr;
    return bmp;
}

// A missing archive or entry lets the search go on, but an entry that is there and does not decode
// ends it: with a broken "p.gif" in the archive, a "p.png" beside the skin is not tried.
Found from_entry(PictureArchive* archive, const std::u16string& entry, int depth, HBITMAP& out)
{
    if (!archive)
        return Found::Nothing;
    auto bytes = archive->read_entry(entry);
    if (!bytes)
        return Found::Nothing;
    // The feed only points at bytes, which must therefore outlive the decompress call.
    imaging::MemoryFeed feed { &*bytes };
    out = decompress(imaging::read_memory, reinterpret_cast<LPARAM>(&feed), depth);
    return out ? Found::Bitmap : Found::HardError;
}

// A file shorter than its stated size is a hard error, while one that decodes to no width or
// height counts as nothing, so the other extensions still get their turn.
Found from_png_file(const std::u16string& path, HBITMAP& out)
{
    os::File file(path, 0);
    if (!file.good())
        return Found::Nothing;
    int size = file.size();
    liba::SharedBuffer buffer(size);
    if (file.read(buffer.writable_data(), size) < size)
        return Found::HardError;
    YsRawPngDecoder png;
    png.decode(buffer.data(), static_cast<size_t>(buffer.size()));
    if (png.width() == 0 || png.height() == 0)
        return Found::Nothing;
    // The negative height asks for top-down rows, the order in which the copy below writes them.
    BITMAPINFO bi {};
    bi.bmiHeader = { sizeof(BITMAPINFOHEADER), png.width(), -png.height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp)
        return Found::Nothing;
    // Red and blue change places; the PNG's alpha is carried but not used as transparency.
    const unsigned char* src = png.rgba();
    auto* dst = static_cast<std::uint8_t*>(bits);
    // Rows of 32-bit pixels need no padding, so one index runs through the whole picture. A source
    // pixel of bytes 10, 20, 30, 255 is stored as 30, 20, 10, 255.
    size_t n = static_cast<size_t>(png.width()) * png.height();
    for (size_t i = 0; i < n; ++i) {
        dst[4 * i] = src[4 * i + 2];
        dst[4 * i + 1] = src[4 * i + 1];
        dst[4 * i + 2] = src[4 * i];
        dst[4 * i + 3] = src[4 * i + 3];
    }
    out = bmp;
    return Found::Bitmap;
}

// Unlike an archive entry, a file that does not decode counts as nothing, so a bad "p.bmp" still
// lets "p.gif" be tried.
Found from_file(const std::u16string& path, HBITMAP& out)
{
    os::File file(path, 0);
    if (!file.good())
        return Found::Nothing;
    out = decompress(read_file, reinterpret_cast<LPARAM>(&file), 0);
    return out ? Found::Bitmap : Found::Nothing;
}

// The sources in their order; the first bitmap ends the search, and so does a hard error.
HBITMAP find_picture(PictureArchive* archive, const std::u16string& folder, const std::u16string& name, int depth)
{
    HBITMAP bmp = nullptr;
    Found f = from_entry(archive, name + u".gif", depth, bmp);
    if (f == Found::Nothing)
        f = from_entry(archive, name + u".bmp", depth, bmp);
    if (f == Found::Nothing && archive) {
        // The engine's own reader serves when the decompressor did not take the entry.
        if (auto bytes = archive->read_entry(name + u".bmp")) {
            bmp = load_zipped_image(*bytes, name + u".bmp");
            f = bmp ? Found::Bitmap : Found::Nothing;
        }
    }
    if (f == Found::Nothing)
        f = from_png_file(os::join_path(folder, name + u".png"), bmp);
    // The test inside the loop makes the remaining extensions pass by once a bitmap is found or a
    // hard error is met.
    for (const char16_t* ext : { u".bmp", u".gif", u".jpg" })
        if (f == Found::Nothing)
            f = from_file(os::join_path(folder, name + ext), bmp);
    return f == Found::Bitmap ? bmp : nullptr;
}

// Holds the handles without owning them: there is no destructor, so a set is either handed on or
// passed to delete_set.
struct Set {
    HBITMAP colour { nullptr };
    HBITMAP mask_or_alpha { nullptr };
    bool alpha { false };
    int width { 0 };
    int height { 0 };
};

// For "p" the mask is sought as "p_1", and only without one is "p_8" sought, as an alpha picture;
// archive entries of the latter are decoded at 24 bits. Without a colour picture the set stays
// empty and no mask is looked for.
Set load_set(PictureArchive* archive, const std::u16string& folder, const std::u16string& name)
{
    Set s;
    s.colour = find_picture(archive, folder, name, 0);
    if (!s.colour)
        return s;
    s.mask_or_alpha = find_picture(archive, folder, name + u"_1", 0);
    if (!s.mask_or_alpha) {
        s.mask_or_alpha = find_picture(archive, folder, name + u"_8", 24);
        s.alpha = s.mask_or_alpha != nullptr;
    }
    BITMAP bm {};
    GetObject(s.colour, sizeof bm, &bm);
    s.width = bm.bmWidth;
    s.height = bm.bmHeight;
    return s;
}

void delete_set(Set& s)
{
    if (s.colour)
        DeleteObject(s.colour);
    if (s.mask_or_alpha)
        DeleteObject(s.mask_or_alpha);
    // Clearing the handles keeps a second call from deleting them again.
    s = {};
}

// The source size matters only when stretching; at scale 1 the pixels are copied one to one. The
// caller owns the copy and still owns the original.
HBITMAP scaled_copy(HDC screen, HBITMAP from, int width, int height, int src_width, int src_height, int scale)
{
    HBITMAP to = CreateCompatibleBitmap(screen, width * scale, height * scale);
    if (!to)
        return nullptr;
    HDCSelector src(screen, from), dst(screen, to);
    if (scale == 1)
        BitBlt(dst.dc(), 0, 0, width, height, src.dc(), 0, 0, SRCCOPY);
    else
        StretchBlt(dst.dc(), 0, 0, width * scale, height * scale, src.dc(), 0, 0, src_width, src_height, SRCCOPY);
    return to;
}

// Replaces the bitmaps by copies scale times as large but keeps the recorded size: a 10 by 8
// picture at scale 2 gets 20 by 16 bitmaps while width and height stay 10 and 8. If a copy fails,
// the set ends up empty, as if the picture had not been found.
void scale_set(Set& s, int scale)
{
    BITMAP bm {};
    GetObject(s.colour, sizeof bm, &bm);
    auto& log = os::get_log();
    log << u"bmp: Width=" << int(bm.bmWidth) << u" Height=" << int(bm.bmHeight) << u" bmBitsPixel=" << int(bm.bmBitsPixel)
        << u" bmPlanes=" << int(bm.bmPlanes) << u"\n";
    ScreenDC screen;
    HBITMAP colour = scaled_copy(screen.dc(), s.colour, bm.bmWidth, bm.bmHeight, bm.bmWidth, bm.bmHeight, scale);
    HBITMAP other = nullptr;
    bool other_failed = false;
    if (s.mask_or_alpha) {
        BITMAP ba {};
        GetObject(s.mask_or_alpha, sizeof ba, &ba);
        log << u"bitmap_info_a: bmBitsPixel=" << int(ba.bmBitsPixel) << u" bmPlanes=" << int(ba.bmPlanes) << u"\n";
        // Stretched with the colour picture's size as its source size.
        other = scaled_copy(screen.dc(), s.mask_or_alpha, ba.bmWidth, ba.bmHeight, bm.bmWidth, bm.bmHeight, scale);
        other_failed = !other;
    }
    // Saved now because delete_set resets every field of the set.
    int width = s.width, height = s.height;
    bool alpha = s.alpha;
    delete_set(s);
    // A null second copy is a failure only if there was a mask or alpha picture to copy, hence the
    // separate flag.
    if (!colour || other_failed) {
        if (colour)
            DeleteObject(colour);
        if (other)
            DeleteObject(other);
        return;
    }
    s.colour = colour;
    s.mask_or_alpha = other;
    s.alpha = alpha;
    s.width = width;
    s.height = height;
}

}

// Returns the former opener so that a caller can put it back later. An empty function is allowed:
// open_picture_archive then gives null.
PictureArchiveOpener set_picture_archive_opener(PictureArchiveOpener o)
{
    PictureArchiveOpener old = std::move(opener());
    opener() = std::move(o);
    return old;
}

std::unique_ptr<PictureArchive> open_picture_archive(const std::u16string& path)
{
    return opener() ? opener()(path) : nullptr;
}

namespace {

// depth counts the PictureArchiveSession objects alive, so sessions may nest. A null entry is kept
// too, which saves opening the same unusable path again.
struct Session {
    int depth { 0 };
    // By base path after expansion; null where the path is no archive.
    std::map<std::u16string, std::unique_ptr<PictureArchive>> archives;
};

Session& session()
{
    static Session s;
    return s;
}

// The session's archive for the path, else one of the caller's own.
PictureArchive* archive_for(const std::u16string& path, std::unique_ptr<PictureArchive>& own)
{
    Session& s = session();
    // Outside a session the archive belongs to own, and the pointer returned is valid only as long
    // as the caller keeps that.
    if (s.depth == 0) {
        own = open_picture_archive(path);
        return own.get();
    }
    // Looked up first because the arguments of emplace are evaluated in any case, which would open
    // the archive again on every call.
    auto it = s.archives.find(path);
    if (it == s.archives.end())
        it = s.archives.emplace(path, open_picture_archive(path)).first;
    return it->second.get();
}

}

PictureArchiveSession::PictureArchiveSession()
{
    ++session().depth;
}

PictureArchiveSession::~PictureArchiveSession()
{
    // Only the end of the outermost session closes the archives; pointers from archive_for must
    // not be used after that.
    if (--session().depth == 0)
        session().archives.clear();
}

bool is_safe_picture_name(const std::u16string& name)
{
    // The first character decides here: a separator would make the name absolute, and a percent
    // sign would start a path macro.
    if (name.empty() || os::is_separator(name[0]) || name[0] == u'%')
        return false;
    size_t start = 0;
    // Runs one step past the last character so that the final part, which no separator follows, is
    // tested as well. Only a part that is exactly ".." is refused; "..a" or "a..b" passes.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] == u':')
            return false;
        if (i == name.size() || os::is_separator(name[i])) {
            std::u16string_view part(name.data() + start, i - start);
            if (part == u"..")
                return false;
            start = i + 1;
        }
    }
    return true;
}

HBITMAP load_zipped_image(const std::vector<std::uint8_t>& entry, const std::u16string& name)
{
    auto layout = imaging::parse_bmp(entry, imaging::max_picture_side, imaging::max_picture_side);
    // Run-length and other packed forms are refused because the pixels are copied below as they
    // stand.
    if (!layout || (layout->compression != BI_RGB && layout->compression != BI_BITFIELDS))
        return nullptr;
    // Room for the header and the largest colour table, 256 entries. The zero fill leaves the
    // unused entries black when the file's palette is shorter.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    std::memcpy(info.data(), &layout->info, sizeof(BITMAPINFOHEADER));
    // With BI_BITFIELDS the colour masks stand directly after the header, where a palette would
    // otherwise begin.
    if (layout->compression == BI_BITFIELDS)
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), layout->masks, sizeof layout->masks);
    else if (!layout->palette.empty())
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), layout->palette.data(), layout->palette.size() * sizeof(RGBQUAD));
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp)
        return nullptr;
    os::get_log() << u"load_zipped_image: " << name << u" - " << static_cast<unsigned long>(layout->pixel_bytes) << u"\n";
    // Rows lie in memory as in the file (top-down or bottom-up alike), inside the entry.
    std::memcpy(bits, entry.data() + layout->pixel_offset, static_cast<size_t>(layout->pixel_bytes));
    return bmp;
}

PictureData load_picture_data(int scale, const std::u16string& base_path, const std::u16string& name)
{
    PictureData d;
    d.scale = scale;
    if (!is_safe_picture_name(name)) {
        os::get_log() << u"picture name leaves the skin's folder: {" << name << u"}\n";
        return d;
    }
    std::u16string expanded = os::expand_path(base_path);
    // Declared out here so that an archive opened for this call alone stays open through both
    // load_set calls.
    std::unique_ptr<PictureArchive> own;
    PictureArchive* archive = archive_for(expanded, own);
    std::u16string folder = os::get_folder(base_path);
    Set set;
    bool prescaled = false;
    // At scale 2, "p" is first sought as "p_x2", with "p_x2_1" or "p_x2_8" as its companion. Such
    // a set is used as it is; only the plain set gets stretched.
    if (scale != 1) {
        std::u16string prescaled_name = name + u"_x";
        prescaled_name << scale;
        set = load_set(archive, folder, prescaled_name);
        prescaled = set.colour != nullptr;
    }
    if (!prescaled) {
        set = load_set(archive, folder, name);
        if (set.colour && scale != 1)
            scale_set(set, scale);
    }
    // The handles pass to the result. Set has no destructor, so nothing here deletes them
    // afterwards.
    d.colour = set.colour;
    d.mask_or_alpha = set.mask_or_alpha;
    d.alpha = set.alpha;
    d.width = set.width;
    d.height = set.height;
    return d;
}

}
