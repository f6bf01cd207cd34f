// A language file as the skin engine loads it: read and decoded (UTF-16 with its
// mark, else the narrow code page), parsed into the table, then looked up.
#include "base/StringTranslator.h"
#include "platform/fuzzkit/FuzzKit.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool is_line_end(char16_t c) { return c == u'\r' || c == u'\n'; }

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    liba::StringTranslator table;
    if (!table.load(fuzzkit::put_file(u"\\input.lng", data, size)))
        std::abort();
    for (const auto& [key, text] : table.entries()) {
        // A key is one word of its line and a text never runs on to the next line.
        bool broken = key.empty();
        for (char16_t c : key)
            broken = broken || is_line_end(c);
        for (char16_t c : text)
            broken = broken || is_line_end(c);
        if (broken || table.translate(key, u"-") != text) {
            std::fprintf(stderr, "language file: a broken entry\n");
            std::abort();
        }
    }
    table.translate(u"Menu_Exit", u"Exit");
    return 0;
}
