// Layout of the compiled skin database (the blob): one definition for the
// engine that reads it in place and for the skin compiler that writes it.
// Numbers are little-endian; offsets count bytes from the start of the blob.
#pragma once

#include "platform/core/bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace skinner::format {

// Header.
inline constexpr size_t HeaderSize = 540;
inline constexpr size_t MagicOffset = 0;
inline constexpr std::array<char16_t, 4> Magic { 0x0421, 0x043A, 0x0438, 0x043D };
inline constexpr size_t SkinNameOffset = 8;
inline constexpr size_t NameFieldUnits = 32;
inline constexpr size_t FormsRootOffset = 72;
inline constexpr size_t TemplatesRootOffset = 76;
inline constexpr size_t PictureCountOffset = 80;
inline constexpr size_t FontCountOffset = 84;
inline constexpr size_t NameListOffset = 88;
inline constexpr size_t ScreenTableOffset = 92;
inline constexpr size_t ScreenEntries = 32;
inline constexpr size_t ScreenEntrySize = 12;
inline constexpr size_t DeviceLettersOffset = 476;
static_assert(ScreenTableOffset + ScreenEntries * ScreenEntrySize == DeviceLettersOffset);
static_assert(DeviceLettersOffset + NameFieldUnits * 2 == HeaderSize);

// Record: the element of every tree.
inline constexpr size_t RecordLeftOffset = 0;
inline constexpr size_t RecordRightOffset = 4;
inline constexpr size_t RecordNameOffset = 8;
inline constexpr size_t RecordArraysOffset = 12; // six (begin, end) pairs, one per node kind
inline constexpr size_t RecordSize = 60;
// A form record continues with its controls tree and its auto-controls.
inline constexpr size_t FormControlsRootOffset = 60;
inline constexpr size_t FormAutoCountOffset = 64;
inline constexpr size_t FormAutoEntriesOffset = 68;
inline constexpr size_t FormRecordSize = 68;
inline constexpr size_t AutoEntrySize = 4;

// Node kinds in the order of their arrays in a record.
enum class NodeKind : int { Integer = 0, Point = 1, String = 2, Picture = 3, Colour = 4, Font = 5 };
inline constexpr int NodeKindCount = 6;

// The nodes as they lie in the blob. Each begins with the 16-bit offset of its name.
struct IntegerNode {
    uint16_t name;
    uint16_t unused;
    int32_t value;
    static constexpr size_t Size = 8;
};
struct PointNode {
    uint16_t name;
    int16_t x;
    int16_t y;
    static constexpr size_t Size = 6;
};
struct ColorNode {
    uint16_t name;
    uint8_t bytes[4];
    static constexpr size_t Size = 6;
};
struct StringNode {
    uint16_t name;
    uint16_t value;
    static constexpr size_t Size = 4;
};
struct PictureNode {
    uint16_t name;
    uint16_t coords[8]; // outer top-left, inner top-left, inner bottom-right, outer bottom-right
    uint8_t index;
    uint8_t stretch;
    static constexpr size_t Size = 20;
};
struct FontNode {
    uint16_t name;
    uint16_t unused;
    uint32_t index;
    static constexpr size_t Size = 8;
};
static_assert(sizeof(IntegerNode) == IntegerNode::Size);
static_assert(sizeof(PointNode) == PointNode::Size);
static_assert(sizeof(ColorNode) == ColorNode::Size);
static_assert(sizeof(StringNode) == StringNode::Size);
static_assert(sizeof(PictureNode) == PictureNode::Size);
static_assert(sizeof(FontNode) == FontNode::Size);

// Field offsets inside nodes.
inline constexpr size_t IntegerValueOffset = 4;
inline constexpr size_t PointXOffset = 2;
inline constexpr size_t PointYOffset = 4;
inline constexpr size_t ColourBytesOffset = 2;
inline constexpr size_t StringValueOffset = 2;
inline constexpr size_t PictureCoordsOffset = 2;
inline constexpr size_t PictureIndexOffset = 18;
inline constexpr size_t PictureStretchOffset = 19;
inline constexpr size_t FontIndexOffset = 4;

inline constexpr size_t node_size(NodeKind kind)
{
    constexpr size_t sizes[NodeKindCount] { IntegerNode::Size, PointNode::Size, StringNode::Size,
                                            PictureNode::Size, ColorNode::Size, FontNode::Size };
    return sizes[static_cast<int>(kind)];
}

inline constexpr size_t array_begin_offset(NodeKind kind) { return RecordArraysOffset + 8 * static_cast<size_t>(kind); }
inline constexpr size_t array_end_offset(NodeKind kind) { return array_begin_offset(kind) + 4; }
static_assert(array_end_offset(NodeKind::Font) + 4 == RecordSize);

// Every text a node or an auto-control entry names lies below this limit.
inline constexpr size_t ShortOffsetLimit = 0x10000;
// Picture nodes hold an 8-bit picture index.
inline constexpr size_t MaxPictures = 256;

// The control classes the form's container can create by itself.
inline constexpr std::array<std::u16string_view, 4> AutoControlClasses { u"Auto.Button", u"Auto.Frame", u"Auto.Picture",
                                                                        u"Auto.Panel" };

// Names compare by their UTF-16 units as unsigned numbers; a prefix is less.
// Trees and node arrays are ordered by this comparison.
inline int compare_names(std::u16string_view a, std::u16string_view b)
{
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Little-endian access to the blob in place (no alignment assumed).
inline uint16_t get_u16(const uint8_t* p) { return platform::load_le16(p); }
inline uint32_t get_u32(const uint8_t* p) { return platform::load_le32(p); }
inline int16_t get_i16(const uint8_t* p) { return static_cast<int16_t>(get_u16(p)); }
inline int32_t get_i32(const uint8_t* p) { return static_cast<int32_t>(get_u32(p)); }

inline void put_u16(uint8_t* p, uint16_t v) { platform::store_le16(p, v); }
inline void put_u32(uint8_t* p, uint32_t v) { platform::store_le32(p, v); }

}
