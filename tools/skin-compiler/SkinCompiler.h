// The skin compiler as a library: description in, skin archive out.
#pragma once

#include "tools/skin-compiler/PictureFiles.h"
#include "tools/skin-compiler/SkinDescription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skincompiler {

struct CompiledSkin {
    std::vector<uint8_t> blob;
    std::vector<PictureSet> pictures;
};

// Parses, checks and lays out a description; pictures are looked up in the folders.
CompiledSkin compile_text(const std::string& text, const std::string& file_name, const std::vector<std::string>& folders,
                          Diagnostics& diagnostics);

// The archive: the blob as "<blob_entry>" first, then every picture file.
std::vector<uint8_t> make_archive(const CompiledSkin& skin, const std::string& blob_entry, Diagnostics& diagnostics);

struct CompileOptions {
    std::string description;
    std::vector<std::string> picture_folders; // empty: the description's folder
    std::string output;                       // the skin archive
    std::string blob_output;                  // optional: the bare blob as well
    std::string depfile;                      // optional: make-style list of every file read
};

// Writes nothing unless everything succeeded; each file is written to a
// temporary file beside it and renamed over the old one.
bool compile_skin(const CompileOptions& options, Diagnostics& diagnostics);

}
