// Lays a checked skin description out as the compiled skin database: header,
// the texts that nodes name (all below 64 KiB), balanced record trees with
// sorted, aligned node arrays, record names and the name list.
#pragma once

#include "tools/skin-compiler/PictureFiles.h"
#include "tools/skin-compiler/SkinDescription.h"

#include <cstdint>
#include <vector>

namespace skincompiler {

// Checks every rule the engine relies on; an empty result when any failed
// (the reasons are in the diagnostics).
std::vector<uint8_t> build_blob(const SkinDescription& description, const std::vector<PictureSet>& pictures,
                                Diagnostics& diagnostics);

}
