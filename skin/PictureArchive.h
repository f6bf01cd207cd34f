// Where the picture loader finds archive entries: the base path of a picture
// names a zip archive (the skin file, or an archive of pictures), read with the
// base library's zip reader unless a test installs an opener of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skinner {

class PictureArchive {
public:
    virtual ~PictureArchive() = default;
    // The bytes of the entry of that name (matched as the zip reader's find
    // matches names); none when the archive has no such entry. A short read
    // gives the bytes that could be read.
    virtual std::optional<std::vector<std::uint8_t>> read_entry(const std::u16string& name) = 0;
};

// Given the base path after path expansion; null when it is no archive.
using PictureArchiveOpener = std::function<std::unique_ptr<PictureArchive>(const std::u16string& path)>;
PictureArchiveOpener set_picture_archive_opener(PictureArchiveOpener opener);
std::unique_ptr<PictureArchive> open_picture_archive(const std::u16string& path);

// While one lives, an archive opened for pictures stays open and serves every
// picture of the same base path, so that the pictures of a skin read its
// directory once, not once per picture. The engine's thread only; nested
// sessions share the outermost one's archives.
class PictureArchiveSession {
public:
    PictureArchiveSession();
    ~PictureArchiveSession();
    PictureArchiveSession(const PictureArchiveSession&) = delete;
    PictureArchiveSession& operator=(const PictureArchiveSession&) = delete;
};

}
