// The screen compared pixel for pixel with a reviewed golden picture. With
// SV_UPDATE_GOLDEN set in the environment the picture is written instead
// (look at every changed one before committing it); on a mismatch the screen
// as it is goes to a temporary folder, named in the failure.
#pragma once

#include "platform/core/windef.h"

#include <gtest/gtest.h>

#include <string>

namespace testkit {

bool updating_golden();
// The frame buffer, or its part in area (screen coordinates), against the PNG at path.
::testing::AssertionResult screen_matches_golden(const std::string& path, const RECT* area = nullptr);

}
