/*
 * Finds an ID3v1 tag near the end of a file and cuts its 125-byte body at fixed offsets into text,
 * track and genre. The present flag is set last, so a failed open, search or read returns the
 * empty record.
 */
#include "audio/ID3v1Tag.h"

#include "base/File.h"
#include "base/TextConversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace audio {

namespace {

constexpr int kBodySize = 125;
constexpr int kSearchSize = 1000;

// Drops trailing zeros and spaces, then cuts at the first zero still inside, so leftovers behind a
// terminator stay out of the text.
std::u16string text_field(const std::uint8_t* bytes, int size)
{
    int end = size;
    while (end > 0 && (bytes[end - 1] == 0 || bytes[end - 1] == ' '))
        --end;
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(bytes, 0, static_cast<size_t>(end)));
    if (zero)
        end = static_cast<int>(zero - bytes);
    std::u16string out;
    os::ansi_to_wide(reinterpret_cast<const char*>(bytes), end, out);
    return out;
}

// Where the tag body starts: after "TAG" 128 bytes before the end, where the tag
// belongs; else after the last "TAG" among the last 1000 bytes.
int find_body(os::File& file, int size)
{
    int n = std::min(size, kSearchSize);
    std::vector<std::uint8_t> tail(static_cast<size_t>(n));
    if (n < 3 || !file.seek(size - n) || file.read(tail.data(), n) != n)
        return -1;
    // In a 5000-byte file n is 1000: the marker is expected at tail[872] and the body starts at
    // file offset 4875.
    if (n >= kBodySize + 3 && std::memcmp(&tail[static_cast<size_t>(n - kBodySize - 3)], "TAG", 3) == 0)
        return size - kBodySize;
    for (int i = n - 3; i >= 0; --i)
        if (std::memcmp(&tail[static_cast<size_t>(i)], "TAG", 3) == 0)
            return size - n + i + 3;
    return -1;
}

}

ID3v1Tag read_id3v1(const std::u16string& path)
{
    ID3v1Tag tag;
    os::File file(path, 0);
    if (!file.good())
        return tag;
    int body_at = find_body(file, file.size());
    std::uint8_t body[kBodySize];
    if (body_at < 0 || !file.seek(body_at) || file.read(body, kBodySize) != kBodySize)
        return tag;
    tag.title = text_field(body, 30);
    tag.artist = text_field(body + 30, 30);
    tag.album = text_field(body + 60, 30);
    tag.year = text_field(body + 90, 4);
    tag.comment = text_field(body + 94, 30);
    // A zero in the comment's 29th byte with a nonzero 30th marks a track number; text_field has
    // already stopped the comment at that zero.
    if (body[122] == 0 && body[123] != 0)
        tag.track = body[123];
    tag.genre = body[124];
    tag.present = true;
    return tag;
}

}
