/*
 * Matches each picture name of a skin description with files on disk and reads their sizes from
 * the file headers, without decoding any image. For each name the colour picture is looked up
 * first, because the sizes of its masks and scaled variants are judged against it. Problems go to
 * the diagnostics and the search carries on, so one run reports as many as it can. The result has
 * one set for each listed picture in the same order, and a set without files stands for a picture
 * that failed.
 */
#include "tools/skin-compiler/PictureFiles.h"

#include "platform/core/bytes.h"
#include "platform/core/wtext.h"

#include <filesystem>
#include <fstream>

namespace skincompiler {

namespace {

// Lower case matters: the lookup builds file names from these endings, and measure_picture
// compares against the same spellings.
constexpr const char* Extensions[] { ".gif", ".bmp", ".png", ".jpg" };

using platform::load_be16;
using platform::load_be32;
using platform::load_le16;
using platform::load_le32;

// Reads at most limit bytes from the start. A shorter file is no failure: the buffer shrinks to
// what was read, down to nothing for an empty file, so callers must check its size before
// indexing.
bool read_head(const std::string& path, std::vector<unsigned char>& bytes, size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.resize(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(limit));
    bytes.resize(size_t(in.gcount()));
    return true;
}

// Walks the segments after the two-byte start marker until it meets a frame header, which holds
// the size. It returns false when the bytes run out first, so a frame header beyond the part that
// was read is not found.
bool measure_jpeg(const std::vector<unsigned char>& b, int& width, int& height)
{
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF)
            return false;
        unsigned marker = b[at + 1];
        // A marker may be preceded by any number of 0xFF fill bytes; moving one byte at a time
        // finds the last of them.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        size_t length = load_be16(&b[at + 2]);
        // The frame headers are C0 to CF without C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditions), which share the range but hold no size.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size())
                return false;
            // After the marker (2 bytes), the length (2) and the sample precision (1) comes the
            // height at 5 and then the width at 7, nine bytes in all.
            height = load_be16(&b[at + 5]);
            width = load_be16(&b[at + 7]);
            return true;
        }
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2)
            return false;
        // The length leaves out the marker, hence the extra 2: a segment at 2 with length 16 is
        // followed by one at 20.
        at += 2 + length;
    }
    return false;
}

}

bool measure_picture(const std::string& path, int& width, int& height, std::string& reason)
{
    std::vector<unsigned char> b;
    // 64 KiB is far more than the fixed headers need; the JPEG walk needs the room, since its
    // frame header may come after long segments.
    if (!read_head(path, b, 1 << 16)) {
        reason = "cannot be read";
        return false;
    }
    std::string ext = std::filesystem::path(path).extension().string();
    if (ext == ".bmp") {
        // 54 bytes are the 14 of the file header and the 40 of the information header, which
        // covers each field read below.
        if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
            reason = "is no BMP file";
            return false;
        }
        int32_t w = int32_t(load_le32(&b[18]));
        int32_t h = int32_t(load_le32(&b[22]));
        unsigned bits = load_le16(&b[28]);
        uint32_t compression = load_le32(&b[30]);
        // In a BMP a negative height means that the rows are stored from the top down.
        if (h < 0) {
            reason = "is a top-down BMP; write it bottom-up";
            return false;
        }
        if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
            reason = "is a compressed BMP or of an unusual depth; write it uncompressed with 1, 4, 8, 24 or 32 bits";
            return false;
        }
        width = w;
        height = h;
    } else if (ext == ".png") {
        static const unsigned char signature[8] { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
        // The signature takes 8 bytes and the first chunk's length 4, so its type stands at 12,
        // followed by the width at 16 and the height at 20.
        if (b.size() < 24 || !std::equal(signature, signature + 8, b.begin()) || std::string(b.begin() + 12, b.begin() + 16) != "IHDR") {
            reason = "is no PNG file";
            return false;
        }
        width = int(load_be32(&b[16]));
        height = int(load_be32(&b[20]));
    } else if (ext == ".gif") {
        if (b.size() < 10 || std::string(b.begin(), b.begin() + 3) != "GIF") {
            reason = "is no GIF file";
            return false;
        }
        // This is the size of the GIF's logical screen, not that of a single frame.
        width = load_le16(&b[6]);
        height = load_le16(&b[8]);
    } else if (ext == ".jpg") {
        if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8 || !measure_jpeg(b, width, height)) {
            reason = "is no JPEG file whose size could be read";
            return false;
        }
    } else {
        reason = "is of a kind the engine does not read";
        return false;
    }
    // Shared by all formats. A PNG size too large for an int has turned negative by now and is
    // refused here as well. The output sizes are already assigned when this fails, so callers must
    // go by the result.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
        reason = "has an unusable size";
        return false;
    }
    return true;
}

namespace {

// The one file of this stem in the first folder that has any; two files of
// one stem in different formats would leave the engine's choice to chance.
enum class Lookup { Found, Missing, Bad };

// The first folder with a match decides, and later ones are not searched even if that match turns
// out bad. Bad has been reported here already; Missing is left to the caller, since only the
// colour picture is required. Use out only after Found.
Lookup find_stem(const std::string& stem, const std::vector<std::string>& folders, PictureFile& out, const SourcePos& pos,
                 Diagnostics& diagnostics)
{
    for (const std::string& folder : folders) {
        std::vector<std::string> found;
        for (const char* ext : Extensions) {
            std::filesystem::path p = std::filesystem::path(folder) / (stem + ext);
            // With the error code, a folder that does not exist or cannot be read counts as having
            // no such file instead of throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec))
                found.push_back(p.string());
        }
        if (found.empty())
            continue;
        if (found.size() > 1) {
            diagnostics.error(pos, "picture file " + stem + " exists in more than one format in " + folder);
            return Lookup::Bad;
        }
        std::string reason;
        out.path = found[0];
        out.entry_name = std::filesystem::path(found[0]).filename().string();
        std::string ext = std::filesystem::path(found[0]).extension().string();
        out.needs_copy_beside = ext == ".png" || ext == ".jpg";
        if (!measure_picture(out.path, out.width, out.height, reason)) {
            diagnostics.error(pos, "picture file " + out.path + " " + reason);
            return Lookup::Bad;
        }
        return Lookup::Found;
    }
    return Lookup::Missing;
}

// Only ASCII letters, digits, '_' and '-' pass, so a name can hold no dot or path separator that
// would change which file is looked up.
bool plain_name(std::u16string_view name)
{
    if (name.empty())
        return false;
    for (char16_t c : name) {
        bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        if (!ok)
            return false;
    }
    return true;
}

}

std::vector<PictureSet> find_pictures(const SkinDescription& description, const std::vector<std::string>& folders,
                                      Diagnostics& diagnostics)
{
    std::vector<PictureSet> sets;
    for (const PictureEntry& entry : description.pictures) {
        PictureSet set;
        set.name = entry.name;
        if (!plain_name(entry.name)) {
            diagnostics.error(entry.pos, "picture name '" + platform::to_host_utf8(entry.name)
                                  + "' must be letters, digits, '_' and '-' only (it names files)");
            // The empty set keeps its place in the result, because the blob writer finds a
            // picture's set by the picture's index in the list.
            sets.push_back(set);
            continue;
        }
        std::string stem = platform::to_host_utf8(entry.name);
        PictureFile colour;
        Lookup found = find_stem(stem, folders, colour, entry.pos, diagnostics);
        if (found != Lookup::Found) {
            if (found == Lookup::Missing)
                diagnostics.error(entry.pos, "picture " + stem + " is listed but no file " + stem
                                      + ".gif/.bmp/.png/.jpg was found");
            sets.push_back(set);
            continue;
        }
        set.width = colour.width;
        set.height = colour.height;
        set.files.push_back(colour);

        // Looks for the two companions of one picture. Missing ones are passed over silently and
        // bad ones are reported by find_stem. A file of the wrong size is reported and still
        // listed; the error is what marks the run as failed.
        auto add_companions = [&](const std::string& base, int w, int h) {
            for (const char* suffix : { "_1", "_8" }) {
                PictureFile f;
                if (find_stem(base + suffix, folders, f, entry.pos, diagnostics) != Lookup::Found)
                    continue;
                if (f.width != w || f.height != h) {
                    diagnostics.error(entry.pos, "picture file " + f.path + " is " + std::to_string(f.width) + "x"
                                          + std::to_string(f.height) + " but its colour picture is " + std::to_string(w) + "x"
                                          + std::to_string(h));
                }
                set.files.push_back(f);
            }
        };
        add_companions(stem, colour.width, colour.height);
        for (int scale = 2; scale <= 4; ++scale) {
            std::string scaled = stem + "_x" + std::to_string(scale);
            PictureFile f;
            if (find_stem(scaled, folders, f, entry.pos, diagnostics) != Lookup::Found)
                continue;
            // A 20x10 picture needs a 60x30 file for "_x3".
            if (f.width != scale * colour.width || f.height != scale * colour.height) {
                diagnostics.error(entry.pos, "pre-scaled picture file " + f.path + " must be exactly " + std::to_string(scale)
                                      + " times the size of " + colour.path);
            }
            set.files.push_back(f);
            // Companions of a scaled file are compared with that file's own size, not with the
            // colour picture at scale 1.
            add_companions(scaled, f.width, f.height);
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

}
