/*
 * Keeps a skin's bytes as they were read and answers lookups by offset into them. Construction
 * checks the header and then lets SkinBlobChecker walk the name list, the forms with their
 * controls, and the templates; m_valid holds the outcome. The lookups rely on that walk:
 * find_record descends a search tree and find_node halves a sorted array, and both end and find
 * their names only because the checker has proved the order. Record offset 0 stands for no record
 * throughout.
 */
#include "skin/SkinBlob.h"

#include "base/Converter.h"

#include <algorithm>

namespace skinner {

using namespace format;

namespace {

// True when the field has a 0 unit and nothing but 0 after it. In a field of four units "ab"
// followed by two zeros passes, while "abcd" and "ab", 0, "c" fail.
bool field_padded(const std::vector<uint8_t>& b, size_t offset)
{
    size_t i = 0;
    while (i < NameFieldUnits && get_u16(&b[offset + 2 * i]) != 0)
        ++i;
    if (i == NameFieldUnits)
        return false;
    for (; i < NameFieldUnits; ++i) {
        if (get_u16(&b[offset + 2 * i]) != 0)
            return false;
    }
    return true;
}

std::u16string field_text(const std::vector<uint8_t>& b, size_t offset)
{
    std::u16string s;
    for (size_t i = 0; i < NameFieldUnits; ++i) {
        char16_t c = get_u16(&b[offset + 2 * i]);
        if (!c)
            break;
        s += c;
    }
    return s;
}

}

// Walks everything the lookups will ever read, once, at a cost linear in the
// size of the blob however its texts overlap: each unit is scanned for a
// terminator once, and texts with a long common start are compared through
// hashes of their prefixes instead of unit by unit.
class SkinBlobChecker {
public:
    explicit SkinBlobChecker(SkinBlob& blob)
        : m_blob(blob)
        , m_size(blob.m_bytes.size())
        , m_end(blob.m_bytes.size(), Unknown)
        , m_visited(blob.m_bytes.size(), false)
    {
    }

    // The name list must come first: it fills the picture and font lists whose sizes bound the
    // indices checked in the trees.
    bool run()
    {
        return name_list() && tree(m_blob.forms_root(), true, "forms") && tree(m_blob.templates_root(), false, "templates");
    }

    uint64_t work() const { return m_work; }

private:
    // Markers for m_end and m_runs. They share the range of real offsets, so they work only for
    // blobs smaller than these values; the loader's limit of 64 MiB keeps far below them.
    static constexpr uint32_t Unknown = 0xFFFFFFFFu;
    static constexpr uint32_t Broken = 0xFFFFFFFEu;
    // Units compared one by one before the prefix hashes take over.
    static constexpr uint32_t DirectUnits = 32;

    // Keeps the first problem only, and returns false so that a check can fail and report in one
    // expression.
    bool fail(std::string problem)
    {
        if (m_blob.m_problem.empty())
            m_blob.m_problem = std::move(problem);
        return false;
    }

    static std::string at(uint64_t offset)
    {
        liba::Converter<unsigned long> number(static_cast<unsigned long>(offset));
        return " at " + std::string(number.begin(), number.end());
    }

    // The offset of the 0 unit that ends the text at offset, or Broken. Every
    // offset on the way learns the same answer, so no unit is walked twice.
    uint32_t text_end(uint64_t offset)
    {
        if (offset + 2 > m_size)
            return Broken;
        uint64_t o = offset;
        // Stops at a 0 unit, at the blob's end, or at an offset whose answer is already known.
        // Steps of 2 keep texts at odd and at even offsets apart.
        while (o + 2 <= m_size && m_end[size_t(o)] == Unknown && m_blob.u16(o) != 0) {
            o += 2;
            ++m_work;
        }
        uint32_t end = o + 2 > m_size ? Broken : m_end[size_t(o)] != Unknown ? m_end[size_t(o)] : uint32_t(o);
        // With "ab" at 10 and its terminator at 14, offsets 10, 12 and 14 all learn 14; a later
        // text starting at 12 is answered without a walk.
        for (uint64_t k = offset; k <= o && k + 2 <= m_size; k += 2)
            m_end[size_t(k)] = end;
        return end;
    }

    // A text is good when it starts inside the blob and its 0 unit comes before the end.
    bool text(uint64_t offset, const char* what)
    {
        if (offset + 2 > m_size)
            return fail(std::string(what) + " offset out of range" + at(offset));
        return text_end(offset) != Broken || fail(std::string(what) + " without terminator" + at(offset));
    }

    // Compares two texts of the blob (both known good).
    int compare(uint32_t a, uint32_t b)
    {
        // Relies on m_end holding real ends for both offsets, so each text must have passed text()
        // or good_text() before it is compared.
        uint32_t length_a = (m_end[a] - a) / 2, length_b = (m_end[b] - b) / 2;
        uint32_t shorter = std::min(length_a, length_b);
        uint32_t same = 0;
        while (same < shorter && same < DirectUnits && m_blob.u16(a + 2 * uint64_t(same)) == m_blob.u16(b + 2 * uint64_t(same)))
            ++same;
        m_work += same + 1;
        // Only texts that agree on all 32 direct units and go on beyond them pay for the hashes.
        if (same == DirectUnits && same < shorter)
            same = common_prefix(a, b, shorter);
        // At the shorter text's length one of the units is its terminator.
        uint16_t x = m_blob.u16(a + 2 * uint64_t(same));
        // Units are compared as unsigned numbers and a shorter text sorts before its extension,
        // because its terminator is 0. compare_text must keep the same order, or lookups would
        // miss records that passed the check.
        uint16_t y = m_blob.u16(b + 2 * uint64_t(same));
        if (x != y)
            return x < y ? -1 : 1;
        return 0;
    }

    // Prefix hashes of the units at even and at odd offsets, modulo 2^61 - 1.
    static constexpr uint64_t Modulus = (uint64_t(1) << 61) - 1;
    static constexpr uint64_t Base = 0x5DEECE66Dull;

    // Since 2^61 is 1 modulo 2^61 - 1, the high part of the product can simply be added to the low
    // 61 bits. For factors below the modulus the sum stays under twice the modulus, so one
    // subtraction is enough.
    static uint64_t mul(uint64_t x, uint64_t y)
    {
        unsigned __int128 p = static_cast<unsigned __int128>(x) * y;
        uint64_t r = uint64_t(p & Modulus) + uint64_t(p >> 61);
        return r >= Modulus ? r - Modulus : r;
    }

    void build_hashes()
    {
        size_t units = m_size / 2 + 1;
        m_powers.assign(units + 1, 1);
        for (size_t i = 1; i <= units; ++i)
            m_powers[i] = mul(m_powers[i - 1], Base);
        for (int parity = 0; parity < 2; ++parity) {
            std::vector<uint64_t>& h = m_prefix[parity];
            h.assign(1, 0);
            // Entry i of a vector is the hash of the first i units of that parity, starting from 0
            // for none. The sum before reduction is below twice the modulus, as in mul.
            for (uint64_t o = uint64_t(parity); o + 2 <= m_size; o += 2) {
                uint64_t next = mul(h.back(), Base) + m_blob.u16(o) + 1;
                h.push_back(next >= Modulus ? next - Modulus : next);
            }
        }
        m_work += m_size;
    }

    // The hash of count units from offset.
    uint64_t hash(uint32_t offset, uint32_t count) const
    {
        // For offset 7 and count 3 this takes the odd vector with first = 3, and subtracts h[3]
        // times Base^3 from h[6], leaving the units at 7, 9 and 11.
        const std::vector<uint64_t>& h = m_prefix[offset & 1];
        size_t first = offset / 2;
        uint64_t whole = h[first + count];
        uint64_t before = mul(h[first], m_powers[count]);
        // The modulus is added before subtracting, as the values are unsigned and would wrap.
        return whole >= before ? whole - before : whole + Modulus - before;
    }

    // How many units a and b have in common from the start, up to limit:
    // doubling steps, then halving ones, one hash comparison each.
    uint32_t common_prefix(uint32_t a, uint32_t b, uint32_t limit)
    {
        // The hashes are built on first need; a blob without long common starts never pays for
        // them.
        if (m_prefix[0].empty())
            build_hashes();
        uint32_t same = 0;
        uint32_t step = 1;
        // With 40 units in common and a limit of 100, steps 1, 2, 4, 8 and 16 succeed and reach
        // 31, and step 32 fails. The halving loop then adds 8 and 1 to arrive at 40.
        while (step <= limit - same && hash(a + 2 * same, step) == hash(b + 2 * same, step)) {
            same += step;
            step *= 2;
            ++m_work;
        }
        for (; step > 0; step /= 2) {
            ++m_work;
            if (step <= limit - same && hash(a + 2 * same, step) == hash(b + 2 * same, step))
                same += step;
        }
        return same;
    }

    // The texts lie end to end, pictures first and then fonts, each starting right after the
    // terminator of the one before. A count that is too large ends in a failure at the blob's end,
    // as each entry takes at least two bytes.
    bool name_list()
    {
        uint64_t pictures = m_blob.u32(PictureCountOffset);
        uint64_t fonts = m_blob.u32(FontCountOffset);
        uint64_t o = m_blob.u32(NameListOffset);
        for (uint64_t i = 0; i < pictures + fonts; ++i) {
            if (!text(o, "name list entry"))
                return false;
            (i < pictures ? m_blob.m_picture_names : m_blob.m_font_texts).push_back(uint32_t(o));
            o = uint64_t(m_end[size_t(o)]) + 2;
        }
        return true;
    }

    // Runs of entries: node arrays (one slot per node kind) and auto-control
    // entries. Records may share or overlap their arrays, so how far a run of
    // good entries reaches from each offset is learnt once, as for texts.
    static constexpr int AutoSlot = NodeKindCount;

    static uint64_t stride(int slot) { return slot == AutoSlot ? AutoEntrySize : node_size(static_cast<NodeKind>(slot)); }

    bool good_text(uint64_t offset) { return offset + 2 <= m_size && text_end(offset) != Broken; }

    // The entry alone, without reporting.
    bool good_entry(int slot, uint64_t e)
    {
        if (e + stride(slot) > m_size)
            return false;
        if (slot == AutoSlot)
            return good_text(m_blob.u16(e)) && good_text(m_blob.u16(e + 2));
        NodeKind kind = static_cast<NodeKind>(slot);
        uint32_t n = uint32_t(e);
        // Node names are 16-bit offsets into the blob. The name is tested first, and a string,
        // picture or font node must also have a good value.
        return good_text(m_blob.u16(e)) && (kind != NodeKind::String || good_text(m_blob.node_string(n)))
            && (kind != NodeKind::Picture || m_blob.node_picture_index(n) < m_blob.m_picture_names.size())
            && (kind != NodeKind::Font || m_blob.node_font_index(n) < m_blob.m_font_texts.size());
    }

    // Nodes of an array are in strictly ascending order of name.
    bool linked(int slot, uint64_t e, uint64_t next)
    {
        return slot == AutoSlot || compare(m_blob.u16(e), m_blob.u16(next)) < 0;
    }

    // The end of the run of good, linked entries that starts at from (from itself when that entry is bad).
    uint64_t run_end(int slot, uint64_t from)
    {
        std::vector<uint32_t>& memo = m_runs[slot];
        if (memo.empty())
            memo.assign(size_t(m_size), Unknown);
        if (memo[size_t(from)] != Unknown)
            return memo[size_t(from)];
        // A run that ends where it starts marks a bad entry; the test known != next below depends
        // on this.
        if (!good_entry(slot, from)) {
            memo[size_t(from)] = uint32_t(from);
            return from;
        }
        uint64_t q = from;
        uint64_t result = 0;
        for (;;) {
            ++m_work;
            uint64_t next = q + stride(slot);
            // No room for another whole entry, so the run ends after q.
            if (next + stride(slot) > m_size) {
                result = next;
                break;
            }
            uint32_t known = memo[size_t(next)];
            if (known != Unknown) {
                // Joins the run already known from next, provided next is good and its name
                // follows that of q; otherwise the run stops at next.
                result = known != next && linked(slot, q, next) ? known : next;
                break;
            }
            if (!good_entry(slot, next)) {
                memo[size_t(next)] = uint32_t(next);
                result = next;
                break;
            }
            if (!linked(slot, q, next)) {
                result = next;
                break;
            }
            q = next;
        }
        // Every entry passed learns the same end, so arrays that share entries do not have them
        // walked again.
        for (uint64_t k = from; k <= q; k += stride(slot))
            memo[size_t(k)] = uint32_t(result);
        return result;
    }

    // Entry by entry, for the problem of a run found broken.
    bool report_nodes(NodeKind kind, uint64_t begin, uint64_t end)
    {
        uint64_t size = node_size(kind);
        uint32_t previous = 0;
        for (uint64_t n = begin; n < end; n += size) {
            uint32_t name = m_blob.u16(n);
            if (!text(name, "node name"))
                return false;
            if (n > begin && compare(previous, name) >= 0)
                return fail("node array not sorted" + at(n));
            previous = name;
            if (kind == NodeKind::String && !text(m_blob.node_string(uint32_t(n)), "string value"))
                return false;
            if (kind == NodeKind::Picture && m_blob.node_picture_index(uint32_t(n)) >= m_blob.m_picture_names.size())
                return fail("picture index out of range" + at(n + PictureIndexOffset));
            if (kind == NodeKind::Font && m_blob.node_font_index(uint32_t(n)) >= m_blob.m_font_texts.size())
                return fail("font index out of range" + at(n + FontIndexOffset));
        }
        return fail("node array broken" + at(begin));
    }

    // The bounds and the whole number of nodes are tested before run_end, which indexes its memo
    // by the start offset. An empty array passes without a look at any node.
    bool nodes(uint32_t record)
    {
        for (int k = 0; k < NodeKindCount; ++k) {
            NodeKind kind = static_cast<NodeKind>(k);
            uint64_t begin = m_blob.u32(record + array_begin_offset(kind));
            uint64_t end = m_blob.u32(record + array_end_offset(kind));
            uint64_t size = node_size(kind);
            if (begin > end || end > m_size || (end - begin) % size != 0)
                return fail("node array out of range or of a broken length" + at(record + array_begin_offset(kind)));
            if (begin < end && run_end(k, begin) < end)
                return report_nodes(kind, begin, end);
        }
        return true;
    }

    // The entries lie directly behind the form record; tree() has already made sure that they all
    // fit in the blob.
    bool auto_entries(uint64_t record)
    {
        uint64_t first = record + FormAutoEntriesOffset;
        uint64_t end = first + uint64_t(AutoEntrySize) * m_blob.auto_count(uint32_t(record));
        if (first == end || run_end(AutoSlot, first) >= end)
            return true;
        for (uint64_t e = first; e < end; e += AutoEntrySize) {
            if (!text(m_blob.u16(e), "auto-control class") || !text(m_blob.u16(e + 2), "auto-control id"))
                return false;
        }
        return fail("auto-control entries broken" + at(first));
    }

    // Every record in range, reached once, in search order, with its nodes.
    bool tree(uint32_t root, bool forms, const char* which)
    {
        // The names between which this record's name must lie, both exclusive: it has to sort
        // after above and before below. The flags tell a missing bound from a name at offset 0.
        struct Pending {
            uint32_t record;
            uint32_t above;
            uint32_t below;
            bool has_above;
            bool has_below;
        };
        // An explicit stack keeps a tree that is one long chain from using up the call stack. The
        // function calls itself only from a form to its controls, which is one level deep.
        std::vector<Pending> stack;
        if (root)
            stack.push_back(Pending { root, 0, 0, false, false });
        while (!stack.empty()) {
            Pending p = stack.back();
            stack.pop_back();
            ++m_work;
            uint64_t r = p.record;
            uint64_t record_size = forms ? FormRecordSize + uint64_t(AutoEntrySize) * m_blob.u32(r + FormAutoCountOffset) : RecordSize;
            if (r + (forms ? FormRecordSize : RecordSize) > m_size || r + record_size > m_size)
                return fail(std::string("record of the ") + which + " tree out of range" + at(r));
            // The marks are shared by all trees, so a loop ends here, and so does a record used by
            // two forms.
            if (m_visited[size_t(r)])
                return fail(std::string("record reached twice in the ") + which + " tree" + at(r));
            m_visited[size_t(r)] = true;
            uint32_t name = m_blob.record_name(p.record);
            if (!text(name, "record name"))
                return false;
            if ((p.has_above && compare(p.above, name) >= 0) || (p.has_below && compare(name, p.below) >= 0))
                return fail(std::string("record out of search order in the ") + which + " tree" + at(r));
            if (!nodes(p.record))
                return false;
            if (forms) {
                if (!auto_entries(r))
                    return false;
                if (!tree(m_blob.controls_root(p.record), false, "controls"))
                    return false;
            }
            // A child inherits its parent's bounds and narrows one of them. Under a root "m" with
            // left child "f", the right child of "f" must sort between "f" and "m".
            if (uint32_t l = m_blob.left(p.record))
                stack.push_back(Pending { l, p.above, name, p.has_above, true });
            if (uint32_t rr = m_blob.right(p.record))
                stack.push_back(Pending { rr, name, p.below, true, p.has_below });
        }
        return true;
    }

    SkinBlob& m_blob;
    uint64_t m_size;
    std::vector<uint32_t> m_end; // per offset: where the text from there ends, Broken or Unknown
    std::vector<bool> m_visited;
    std::vector<uint32_t> m_runs[NodeKindCount + 1]; // per slot and offset: where the run from there ends
    std::vector<uint64_t> m_prefix[2];
    std::vector<uint64_t> m_powers;
    uint64_t m_work { 0 };
};

SkinBlob::SkinBlob(std::vector<uint8_t> bytes)
    : m_bytes(std::move(bytes))
{
    // The structure is read only once the header has passed; a header that fails sets no problem
    // text.
    m_valid = check_header() && check_structure();
    if (!m_valid) {
        // The checker fills these lists as it goes, so a failed check could leave part of them
        // behind.
        m_picture_names.clear();
        m_font_texts.clear();
    }
}

bool SkinBlob::check_header()
{
    // The size comes first, as the tests below read fixed offsets within the header.
    if (m_bytes.size() < HeaderSize)
        return false;
    if (!field_padded(m_bytes, SkinNameOffset) || !field_padded(m_bytes, DeviceLettersOffset))
        return false;
    for (size_t i = 0; i < Magic.size(); ++i) {
        if (u16(MagicOffset + 2 * i) != Magic[i])
            return false;
    }
    return true;
}

bool SkinBlob::check_structure()
{
    SkinBlobChecker checker(*this);
    bool ok = checker.run();
    m_check_work = checker.work();
    return ok;
}

std::u16string SkinBlob::skin_name() const { return m_valid ? field_text(m_bytes, SkinNameOffset) : std::u16string(); }

std::u16string SkinBlob::device_letters() const { return m_valid ? field_text(m_bytes, DeviceLettersOffset) : std::u16string(); }

// Each table entry holds the width in its first four bytes and the height in the next four; an
// index beyond the table gives 0.
int32_t SkinBlob::screen_width(size_t i) const
{
    return i < ScreenEntries ? static_cast<int32_t>(u32(ScreenTableOffset + ScreenEntrySize * i)) : 0;
}

int32_t SkinBlob::screen_height(size_t i) const
{
    return i < ScreenEntries ? static_cast<int32_t>(u32(ScreenTableOffset + ScreenEntrySize * i + 4)) : 0;
}

std::pair<std::u16string, std::u16string> SkinBlob::auto_entry(uint32_t form, uint32_t index) const
{
    if (index >= auto_count(form))
        return {};
    uint64_t e = uint64_t(form) + FormAutoEntriesOffset + uint64_t(AutoEntrySize) * index;
    return { text(u16(e)), text(u16(e + 2)) };
}

// Adds one to the caller's counter for each record compared. The descent ends because the checker
// rejects loops.
uint32_t SkinBlob::find_record(uint32_t root, std::u16string_view name, uint32_t& comparisons) const
{
    uint32_t r = root;
    while (r) {
        ++comparisons;
        int c = compare_text(name, record_name(r));
        if (c == 0)
            return r;
        r = c < 0 ? left(r) : right(r);
    }
    return 0;
}

std::vector<uint32_t> SkinBlob::preorder(uint32_t root) const
{
    std::vector<uint32_t> out;
    std::vector<uint32_t> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        uint32_t r = stack.back();
        stack.pop_back();
        out.push_back(r);
        // Right is pushed before left so that left is popped first: a root "m" with children "f"
        // and "t" gives m, f, t.
        if (uint32_t x = right(r))
            stack.push_back(x);
        if (uint32_t x = left(r))
            stack.push_back(x);
    }
    return out;
}

uint32_t SkinBlob::find_node(uint32_t record, NodeKind kind, std::u16string_view name, uint32_t& comparisons) const
{
    uint32_t begin = u32(record + array_begin_offset(kind));
    uint32_t end = u32(record + array_end_offset(kind));
    uint32_t size = static_cast<uint32_t>(node_size(kind));
    if (end < begin)
        return 0;
    // The name can only be in positions lo to hi - 1. With five nodes the first probe is 2; a
    // greater name leaves 3 and 4.
    uint32_t lo = 0;
    uint32_t hi = (end - begin) / size;
    while (lo != hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t node = begin + mid * size;
        ++comparisons;
        int c = compare_text(name, u16(node));
        if (c == 0)
            return node;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return 0;
}

std::u16string SkinBlob::text(uint32_t offset, size_t max_units) const
{
    std::u16string s;
    for (uint64_t o = offset; o + 2 <= m_bytes.size() && s.size() < max_units; o += 2) {
        char16_t c = u16(o);
        if (!c)
            break;
        s += c;
    }
    return s;
}

// Orders the key against a stored text: "ab" against "abc" gives -1, "abc" against "ab" gives 1.
// The blob's end counts as a terminator.
int SkinBlob::compare_text(std::u16string_view key, uint32_t offset) const
{
    uint64_t o = offset;
    for (size_t i = 0;; ++i, o += 2) {
        uint16_t t = o + 2 <= m_bytes.size() ? u16(o) : 0;
        if (i == key.size())
            return t == 0 ? 0 : -1;
        if (t == 0)
            return 1;
        uint16_t k = key[i];
        if (k != t)
            return k < t ? -1 : 1;
    }
}

// A prefix longer than the text fails at the terminator, so "ab" does not start with "abc"; an
// empty prefix always matches.
bool SkinBlob::text_starts_with(uint32_t offset, std::u16string_view prefix) const
{
    uint64_t o = offset;
    for (size_t i = 0; i < prefix.size(); ++i, o += 2) {
        uint16_t t = u16(o);
        if (o + 2 > m_bytes.size() || t == 0 || t != prefix[i])
            return false;
    }
    return true;
}

}
