// Finds the picture files of a skin's picture list and measures them, so the
// compiler can check rectangles and ship every file the engine will look for.
#pragma once

#include "tools/skin-compiler/SkinDescription.h"

#include <string>
#include <vector>

namespace skincompiler {

struct PictureFile {
    std::string path;       // where it was found
    std::string entry_name; // its name in the skin archive, e.g. "button_1.bmp"
    int width { 0 };
    int height { 0 };
    // PNG and JPEG files are read by the engine only from the skin's folder.
    bool needs_copy_beside { false };
};

struct PictureSet {
    std::u16string name;
    int width { 0 };  // of the colour picture at scale 1
    int height { 0 };
    std::vector<PictureFile> files; // colour picture first, then masks and pre-scaled variants
};

// Width and height of a BMP, GIF, PNG or JPEG file; false with a reason when
// the file cannot be read or is of a kind the engine does not decode.
bool measure_picture(const std::string& path, int& width, int& height, std::string& reason);

// For every listed picture: the colour file (required), and the mask ("_1"),
// alpha ("_8") and pre-scaled ("_x2" .. "_x4", each with its own "_1"/"_8")
// files when present, looked up in the folders in order.
std::vector<PictureSet> find_pictures(const SkinDescription& description, const std::vector<std::string>& folders,
                                      Diagnostics& diagnostics);

}
