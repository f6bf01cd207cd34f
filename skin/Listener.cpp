/*
 * Records the addresses of living listeners and relays events along a chain. Constructors add the
 * object and the destructor removes it, so exists can test a pointer without dereferencing it.
 * Each forwarding method asks next_listener for its target during the call and repeats the event
 * there unchanged.
 */
#include "skin/Listener.h"

#include <unordered_set>

namespace skinner {

namespace {

// Listeners live on the user-interface thread only.
std::unordered_set<const Listener*>& live_listeners()
{
    // Created on first use, so a listener constructed during static initialisation elsewhere finds
    // the set ready.
    static std::unordered_set<const Listener*> live;
    return live;
}

}

Listener::Listener() { live_listeners().insert(this); }

// A copy has its own address, so it must register separately.
Listener::Listener(const Listener&) { live_listeners().insert(this); }

Listener::~Listener() { live_listeners().erase(this); }

bool Listener::exists(const Listener* listener) { return listener && live_listeners().count(listener) != 0; }

// Declaring next in the condition calls next_listener once per event. The macro supplies the final
// semicolon, so the bodies below have none.
#define SKINNER_FORWARD(call)                   \
    if (Listener* next = next_listener())       \
        next->call;

void ForwardingListener::on_click(Control* s, const MouseEvent& e) { SKINNER_FORWARD(on_click(s, e)) }
void ForwardingListener::on_item_click(Control* s, const GridEvent& e) { SKINNER_FORWARD(on_item_click(s, e)) }
void ForwardingListener::on_item_context(Control* s, const GridEvent& e) { SKINNER_FORWARD(on_item_context(s, e)) }
void ForwardingListener::on_item_edit_end(Control* s, const GridEditEvent& e) { SKINNER_FORWARD(on_item_edit_end(s, e)) }
void ForwardingListener::on_scroll(Control* s) { SKINNER_FORWARD(on_scroll(s)) }
void ForwardingListener::on_command(const std::u16string& c) { SKINNER_FORWARD(on_command(c)) }
void ForwardingListener::on_track(Control* s, double p) { SKINNER_FORWARD(on_track(s, p)) }
void ForwardingListener::on_value_changed(Control* s) { SKINNER_FORWARD(on_value_changed(s)) }
void ForwardingListener::on_text_changed(Control* s) { SKINNER_FORWARD(on_text_changed(s)) }
void ForwardingListener::on_header_click(Control* s, const GridHeaderEvent& e) { SKINNER_FORWARD(on_header_click(s, e)) }
void ForwardingListener::on_header_context(Control* s, const GridHeaderEvent& e) { SKINNER_FORWARD(on_header_context(s, e)) }
void ForwardingListener::on_selection_changed(Control* s) { SKINNER_FORWARD(on_selection_changed(s)) }
void ForwardingListener::on_highlight_changed(Control* s) { SKINNER_FORWARD(on_highlight_changed(s)) }
void ForwardingListener::on_child_focused() { SKINNER_FORWARD(on_child_focused()) }
void ForwardingListener::on_menu_init(MenuItem& i) { SKINNER_FORWARD(on_menu_init(i)) }

#undef SKINNER_FORWARD

}
