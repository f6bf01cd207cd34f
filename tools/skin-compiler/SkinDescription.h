// The readable skin description: what the skin compiler reads (see
// assets/skins/README.md for the text format) before it lays out the blob.
#pragma once

#include "skin/SkinFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skincompiler {

struct SourcePos {
    std::string file;
    int line { 0 };
    int column { 0 };
};

// Errors carry the place in the description they are about.
struct Diagnostics {
    void error(const SourcePos& pos, const std::string& message);
    void error(const std::string& message);
    bool ok() const { return messages.empty(); }

    std::vector<std::string> messages;
};

struct PictureValue {
    std::u16string picture;
    std::optional<std::array<int, 4>> rect;   // outer x0 y0 x1 y1 (x1, y1 exclusive)
    std::optional<std::array<int, 4>> border; // left top right bottom
    std::optional<std::array<int, 4>> inner;  // inner x0 y0 x1 y1
    bool stretch { false };
};

struct Property {
    skinner::format::NodeKind kind { skinner::format::NodeKind::Integer };
    std::u16string name;
    int32_t integer { 0 };
    int x { 0 };
    int y { 0 };
    std::u16string text;
    std::array<uint8_t, 4> colour {};
    PictureValue picture;
    std::u16string font; // label in the font list
    SourcePos pos;
};

struct Record {
    std::u16string name;
    std::vector<Property> properties;
    SourcePos pos;
};

struct AutoControl {
    std::u16string class_name;
    std::u16string id;
    SourcePos pos;
};

struct FormVariant {
    std::u16string kind;
    std::u16string variant;
    Record record; // its name is kind + variant
    std::vector<Record> controls;
    std::vector<AutoControl> autos;
};

struct PictureEntry {
    std::u16string name;
    SourcePos pos;
};

struct FontEntry {
    std::u16string label;
    std::u16string text; // height bold italic underline face
    SourcePos pos;
};

struct SkinDescription {
    std::u16string name;
    std::u16string devices;
    std::vector<std::pair<int, int>> screens;
    std::vector<PictureEntry> pictures;
    std::vector<FontEntry> fonts;
    std::vector<Record> templates;
    std::vector<FormVariant> forms;
};

// Reads a description from UTF-8 text; syntax errors go to the diagnostics.
SkinDescription parse_description(const std::string& text, const std::string& file_name, Diagnostics& diagnostics);

}
