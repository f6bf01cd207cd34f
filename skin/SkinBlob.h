// The compiled skin database of a loaded skin, read in place. Every offset,
// length, text terminator and index in it is checked once when it is made, so
// a skin from anywhere (a user's alternative skin) can be refused whole
// instead of being read out of range later.
#pragma once

#include "skin/SkinFormat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skinner {

class SkinBlob {
public:
    SkinBlob() = default;
    // Takes the bytes as read and checks them; is_valid tells the outcome.
    explicit SkinBlob(std::vector<uint8_t> bytes);

    // The header checks and every structure check passed.
    bool is_valid() const { return m_valid; }
    // Why a blob with a good header was refused (for the log); empty when it
    // is valid or is no skin database at all.
    const std::string& problem() const { return m_problem; }
    size_t size() const { return m_bytes.size(); }
    // Steps the structure check took (units and records read, hashes compared).
    uint64_t check_work() const { return m_check_work; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

    // Header (valid blobs only).
    std::u16string skin_name() const;
    std::u16string device_letters() const;
    // Screen-size table entry i of format::ScreenEntries: width, height.
    int32_t screen_width(size_t i) const;
    int32_t screen_height(size_t i) const;
    uint32_t forms_root() const { return u32(format::FormsRootOffset); }
    uint32_t templates_root() const { return u32(format::TemplatesRootOffset); }
    size_t picture_count() const { return m_picture_names.size(); }
    size_t font_count() const { return m_font_texts.size(); }
    std::u16string picture_name(size_t i) const { return text(m_picture_names.at(i)); }
    std::u16string font_text(size_t i) const { return text(m_font_texts.at(i)); }

    // Records: offsets into the blob; 0 is none.
    uint32_t left(uint32_t record) const { return u32(record + format::RecordLeftOffset); }
    uint32_t right(uint32_t record) const { return u32(record + format::RecordRightOffset); }
    uint32_t record_name(uint32_t record) const { return u32(record + format::RecordNameOffset); }
    uint32_t controls_root(uint32_t form) const { return u32(form + format::FormControlsRootOffset); }
    uint32_t auto_count(uint32_t form) const { return u32(form + format::FormAutoCountOffset); }
    // (class name, control id) of entry index; two empty texts for an index beyond the count.
    std::pair<std::u16string, std::u16string> auto_entry(uint32_t form, uint32_t index) const;

    // Binary search tree from root by name; comparisons counts every name comparison.
    uint32_t find_record(uint32_t root, std::u16string_view name, uint32_t& comparisons) const;
    // The records of a tree in pre-order (record, left subtree, right subtree).
    std::vector<uint32_t> preorder(uint32_t root) const;
    // Binary search in the record's array of that kind; the node's offset or 0.
    uint32_t find_node(uint32_t record, format::NodeKind kind, std::u16string_view name, uint32_t& comparisons) const;

    // Node fields (node offsets from find_node).
    int32_t node_integer(uint32_t node) const { return static_cast<int32_t>(u32(node + format::IntegerValueOffset)); }
    int16_t node_x(uint32_t node) const { return static_cast<int16_t>(u16(node + format::PointXOffset)); }
    int16_t node_y(uint32_t node) const { return static_cast<int16_t>(u16(node + format::PointYOffset)); }
    uint8_t node_colour_byte(uint32_t node, int i) const { return u8(node + format::ColourBytesOffset + uint32_t(i)); }
    uint32_t node_string(uint32_t node) const { return u16(node + format::StringValueOffset); }
    uint16_t node_picture_coord(uint32_t node, int i) const { return u16(node + format::PictureCoordsOffset + 2 * uint32_t(i)); }
    uint8_t node_picture_index(uint32_t node) const { return u8(node + format::PictureIndexOffset); }
    bool node_picture_stretch(uint32_t node) const { return u8(node + format::PictureStretchOffset) != 0; }
    uint32_t node_font_index(uint32_t node) const { return u32(node + format::FontIndexOffset); }

    // Texts by offset; at most max_units of them.
    std::u16string text(uint32_t offset, size_t max_units = SIZE_MAX) const;
    int compare_text(std::u16string_view key, uint32_t offset) const;
    bool text_starts_with(uint32_t offset, std::u16string_view prefix) const;

private:
    bool check_header();
    bool check_structure();

    // Bounds-safe little-endian reads: 0 outside the blob.
    uint8_t u8(uint64_t at) const { return at < m_bytes.size() ? m_bytes[size_t(at)] : 0; }
    uint16_t u16(uint64_t at) const { return at + 2 <= m_bytes.size() ? format::get_u16(&m_bytes[size_t(at)]) : 0; }
    uint32_t u32(uint64_t at) const { return at + 4 <= m_bytes.size() ? format::get_u32(&m_bytes[size_t(at)]) : 0; }

    friend class SkinBlobChecker;

    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_picture_names;
    std::vector<uint32_t> m_font_texts;
    std::string m_problem;
    uint64_t m_check_work { 0 };
    bool m_valid { false };
};

}
