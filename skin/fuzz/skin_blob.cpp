// A compiled skin database through its checks and then every lookup the engine
// makes in a skin that passed them: scales and fits for the screens the program
// runs on, the variant search of each form kind, and each record and node
// found again by its own name.
#include "skin/SkinBlob.h"
#include "skin/SkinChecks.h"
#include "platform/fuzzkit/FuzzKit.h"

#include <cstdio>
#include <cstdlib>

namespace {

using skinner::SkinBlob;
using skinner::format::NodeKind;

void fail(const char* what)
{
    std::fprintf(stderr, "skin database: %s\n", what);
    std::abort();
}

// The offset is 64 bits wide, so adding 2 to any 32-bit offset cannot wrap round and slip under
// the size test. An offset outside the blob reads as 0.
uint32_t u16_at(const SkinBlob& blob, uint64_t at)
{
    return at + 2 <= blob.size() ? skinner::format::get_u16(&blob.bytes()[at]) : 0;
}

uint32_t u32_at(const SkinBlob& blob, uint64_t at)
{
    return at + 4 <= blob.size() ? skinner::format::get_u32(&blob.bytes()[at]) : 0;
}

// Every record of the tree is found again by its name, and every node of it too.
void find_again(const SkinBlob& blob, uint32_t root)
{
    // The lookups take this counter by reference and it runs on across all of them; its value is
    // not examined here.
    uint32_t comparisons = 0;
    for (uint32_t record : blob.preorder(root)) {
        std::u16string name = blob.text(blob.record_name(record));
        // Offsets are compared, not names: if two records of the tree shared a name, a lookup
        // could return only one of them and the other would fail here.
        if (blob.find_record(root, name, comparisons) != record)
            fail("a record is not found by its name");
        for (int k = 0; k < skinner::format::NodeKindCount; ++k) {
            auto kind = static_cast<NodeKind>(k);
            uint32_t begin = u32_at(blob, record + skinner::format::array_begin_offset(kind));
            uint32_t end = u32_at(blob, record + skinner::format::array_end_offset(kind));
            // The nodes of one kind lie side by side from begin up to, but not including, end,
            // each node_size(kind) bytes long. Equal offsets mean that the record has no node of
            // the kind.
            for (uint32_t node = begin; node < end; node += skinner::format::node_size(kind)) {
                std::u16string node_name = blob.text(u16_at(blob, node));
                if (blob.find_node(record, kind, node_name, comparisons) != node)
                    fail("a node is not found by its name");
                // These readers run on every node whatever its kind, and their results are
                // dropped: what counts is that none of them reads out of bounds.
                blob.node_integer(node);
                blob.node_x(node);
                blob.node_colour_byte(node, 3);
                blob.text(blob.node_string(node));
                blob.node_picture_coord(node, 7);
                // An index at or past the count is skipped, so the name table is asked only for
                // entries it has.
                if (kind == NodeKind::Picture && blob.node_picture_index(node) < blob.picture_count())
                    blob.picture_name(blob.node_picture_index(node));
                if (kind == NodeKind::Font && blob.node_font_index(node) < blob.font_count())
                    blob.font_text(blob.node_font_index(node));
            }
        }
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SkinBlob blob(std::vector<uint8_t>(data, data + size));
    if (!blob.is_valid())
        return 0;
    blob.skin_name();
    blob.device_letters();
    static const int screens[][2] = { { 240, 320 }, { 320, 240 }, { 240, 240 }, { 480, 640 }, { 176, 220 }, { 0, 0 } };
    for (const auto& screen : screens) {
        for (bool smartphone : { false, true }) {
            int scale = 0;
            skinner::check_skin(blob, u"", screen[0], screen[1], smartphone, scale);
            skinner::choose_scale(blob, screen[0], screen[1], smartphone);
        }
    }
    const int scale = skinner::choose_scale(blob, 240, 320, false);
    skinner::VariantArea area { 240, 268, 240, 320, scale, false };
    find_again(blob, blob.forms_root());
    find_again(blob, blob.templates_root());
    for (uint32_t form : blob.preorder(blob.forms_root())) {
        std::u16string log;
        uint32_t comparisons = 0;
        skinner::search_variant(blob, blob.text(blob.record_name(form)), area, log, comparisons);
        // Goes one index past the count: a form with 2 entries is asked for 0, 1 and 2. The limit
        // of 64 bounds the work when the count is huge.
        for (uint32_t i = 0; i <= blob.auto_count(form) && i < 64; ++i)
            blob.auto_entry(form, i);
        find_again(blob, blob.controls_root(form));
    }
    return 0;
}
