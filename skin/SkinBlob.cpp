#include "skin/SkinBlob.h"

namespace skinner {

using namespace format;

namespace {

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

// Walks everything the lookups will ever read, once.
class SkinBlobChecker {
public:
    explicit SkinBlobChecker(SkinBlob& blob)
        : m_blob(blob)
        , m_size(blob.m_bytes.size())
        , m_text_state(blob.m_bytes.size(), 0)
        , m_visited(blob.m_bytes.size(), false)
    {
    }

    bool run()
    {
        return name_list() && tree(m_blob.forms_root(), true, "forms") && tree(m_blob.templates_root(), false, "templates");
    }

private:
    bool fail(std::string problem)
    {
        if (m_blob.m_problem.empty())
            m_blob.m_problem = std::move(problem);
        return false;
    }

    static std::string at(uint64_t offset) { return " at " + std::to_string(offset); }

    // A text is good when it starts inside the blob and its 0 unit comes before the end.
    bool text(uint64_t offset, const char* what)
    {
        if (offset + 2 > m_size)
            return fail(std::string(what) + " offset out of range" + at(offset));
        uint8_t& state = m_text_state[size_t(offset)];
        if (state == 0) {
            state = 2;
            for (uint64_t o = offset; o + 2 <= m_size; o += 2) {
                if (m_blob.u16(o) == 0) {
                    state = 1;
                    break;
                }
            }
        }
        return state == 1 || fail(std::string(what) + " without terminator" + at(offset));
    }

    // Compares two texts of the blob (both known good).
    int compare(uint32_t a, uint32_t b) const
    {
        for (;; a += 2, b += 2) {
            uint16_t x = m_blob.u16(a);
            uint16_t y = m_blob.u16(b);
            if (x != y)
                return x < y ? -1 : 1;
            if (!x)
                return 0;
        }
    }

    bool name_list()
    {
        uint64_t pictures = m_blob.u32(PictureCountOffset);
        uint64_t fonts = m_blob.u32(FontCountOffset);
        uint64_t o = m_blob.u32(NameListOffset);
        for (uint64_t i = 0; i < pictures + fonts; ++i) {
            if (!text(o, "name list entry"))
                return false;
            (i < pictures ? m_blob.m_picture_names : m_blob.m_font_texts).push_back(uint32_t(o));
            while (m_blob.u16(o) != 0)
                o += 2;
            o += 2;
        }
        return true;
    }

    bool nodes(uint32_t record)
    {
        for (int k = 0; k < NodeKindCount; ++k) {
            NodeKind kind = static_cast<NodeKind>(k);
            uint64_t begin = m_blob.u32(record + array_begin_offset(kind));
            uint64_t end = m_blob.u32(record + array_end_offset(kind));
            uint64_t size = node_size(kind);
            if (begin > end || end > m_size || (end - begin) % size != 0)
                return fail("node array out of range or of a broken length" + at(record + array_begin_offset(kind)));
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
        }
        return true;
    }

    // Every record in range, reached once, in search order, with its nodes.
    bool tree(uint32_t root, bool forms, const char* which)
    {
        struct Pending {
            uint32_t record;
            uint32_t above;
            uint32_t below;
            bool has_above;
            bool has_below;
        };
        std::vector<Pending> stack;
        if (root)
            stack.push_back(Pending { root, 0, 0, false, false });
        while (!stack.empty()) {
            Pending p = stack.back();
            stack.pop_back();
            uint64_t r = p.record;
            uint64_t record_size = forms ? FormRecordSize + uint64_t(AutoEntrySize) * m_blob.u32(r + FormAutoCountOffset) : RecordSize;
            if (r + (forms ? FormRecordSize : RecordSize) > m_size || r + record_size > m_size)
                return fail(std::string("record of the ") + which + " tree out of range" + at(r));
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
                for (uint32_t i = 0; i < m_blob.auto_count(p.record); ++i) {
                    uint64_t e = r + FormAutoEntriesOffset + uint64_t(AutoEntrySize) * i;
                    if (!text(m_blob.u16(e), "auto-control class") || !text(m_blob.u16(e + 2), "auto-control id"))
                        return false;
                }
                if (!tree(m_blob.controls_root(p.record), false, "controls"))
                    return false;
            }
            if (uint32_t l = m_blob.left(p.record))
                stack.push_back(Pending { l, p.above, name, p.has_above, true });
            if (uint32_t rr = m_blob.right(p.record))
                stack.push_back(Pending { rr, name, p.below, true, p.has_below });
        }
        return true;
    }

    SkinBlob& m_blob;
    uint64_t m_size;
    std::vector<uint8_t> m_text_state; // per offset: 0 unknown, 1 good text, 2 broken
    std::vector<bool> m_visited;
};

SkinBlob::SkinBlob(std::vector<uint8_t> bytes)
    : m_bytes(std::move(bytes))
{
    m_valid = check_header() && check_structure();
    if (!m_valid) {
        m_picture_names.clear();
        m_font_texts.clear();
    }
}

bool SkinBlob::check_header()
{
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
    return checker.run();
}

std::u16string SkinBlob::skin_name() const { return m_valid ? field_text(m_bytes, SkinNameOffset) : std::u16string(); }

std::u16string SkinBlob::device_letters() const { return m_valid ? field_text(m_bytes, DeviceLettersOffset) : std::u16string(); }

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

std::u16string SkinBlob::text(uint32_t offset) const
{
    std::u16string s;
    for (uint64_t o = offset; o + 2 <= m_bytes.size(); o += 2) {
        char16_t c = u16(o);
        if (!c)
            break;
        s += c;
    }
    return s;
}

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
