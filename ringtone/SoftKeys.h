// What the panels give their soft keys: the placeholder text the skin engine
// shows as it likes, and the tags that put a key on the Smartphone's left
// (menu) or right (action) soft key.
#pragma once

inline constexpr char16_t kSoftKeyText[] = u":)";
inline constexpr char16_t kSoftKeyMenuTag[] = u"#smartphone_menu#";
inline constexpr char16_t kSoftKeyOkTag[] = u"#smartphone_ok#";
