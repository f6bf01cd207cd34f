// The stored-zip reader over any archive: the walk, every entry read whole and
// compared with the archive's own bytes there, finds by name, seeks and skips.
#include "base/ZipFile.h"
#include "platform/fuzzkit/FuzzKit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "zip reader: %s\n", what);
    std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string path = fuzzkit::put_file(u"\\input.zip", data, size);
    liba::ZipFile zip(path);
    std::vector<std::u16string> names;
    std::vector<std::uint8_t> bytes;
    for (std::u16string name = zip.next_entry(); !name.empty(); name = zip.next_entry()) {
        names.push_back(name);
        const int offset = zip.data_offset();
        const int length = zip.size();
        // Must come before the comparison, which reads from data + offset. The sum is made in
        // size_t, where two large ints cannot overflow.
        if (offset < 0 || length < 0 || static_cast<std::size_t>(offset) + length > size)
            fail("an entry outside the archive");
        // One byte more than the entry, so the read can ask for length + 1 and must still stop at
        // length.
        bytes.assign(static_cast<std::size_t>(length) + 1, 0);
        if (zip.read(bytes.data(), length + 1) != length || std::memcmp(bytes.data(), data + offset, length) != 0)
            fail("an entry reads other than it is stored");
        if (zip.read(bytes.data(), 1) != 0)
            fail("a read past the entry's end");
        // For length 5 the seek goes to 2, and a skip of 5 must then move only the 3 that are
        // left.
        if (zip.seek(length / 2) && zip.skip(length) != length - length / 2)
            fail("a skip past the entry's end");
        // Ends a walk that would otherwise go round the same entries for ever.
        if (names.size() > size)
            fail("more entries than bytes");
    }
    // When a name is listed twice, find may settle on either entry, so the byte is compared at the
    // offset reported now.
    for (const std::u16string& name : names) {
        if (!zip.find(name))
            fail("a listed entry is not found");
        std::uint8_t first = 0;
        if (zip.size() > 0 && (zip.read(&first, 1) != 1 || first != data[zip.data_offset()]))
            fail("a found entry reads other than it is stored");
    }
    // Any result will do here; the calls only have to return.
    zip.find(u"no such entry");
    zip.seek(-1);
    zip.read_u32();
    zip.read_u16();
    return 0;
}
