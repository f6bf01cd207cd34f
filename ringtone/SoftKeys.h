// What the panels give their soft keys: the placeholder text the skin engine
// shows as it likes, and the tags that put a key on the Smartphone's left
// (menu) or right (action) soft key.
#pragma once

#include "skin/SoftKeys.h"

inline constexpr char16_t kSoftKeyText[] = u":)";
inline constexpr const auto& kSoftKeyMenuTag = skinner::SoftKeyMenuTag;
inline constexpr const auto& kSoftKeyOkTag = skinner::SoftKeyOkTag;
