// Input as the host sees it: a stylus on the screen and the device keys, in
// screen pixels and the platform's virtual-key codes. The windowed host and the
// test kit both hand their input to the one sink that the window layer installs.
#pragma once

#include <cstdint>
#include <functional>

namespace host {

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Char, CloseRequest };

    Kind kind { Kind::PointerDown };
    int x { 0 };
    int y { 0 };
    unsigned virtual_key { 0 };
    char16_t character { 0 };
    bool repeat { false };
};

// What the stylus pointer looks like on a host that shows one.
enum class PointerShape { Arrow, Wait, Hidden };
void set_pointer_shape(PointerShape shape);
PointerShape pointer_shape();
// Called (on the changing thread) when the shape changes; a host that shows the pointer installs it.
void set_pointer_listener(std::function<void()> listener);

void set_input_sink(std::function<void(const InputEvent&)> sink);
// Any thread. Dropped while no sink is installed.
void deliver_input(const InputEvent& event);

}
