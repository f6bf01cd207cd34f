// What a scroll bar is, apart from its look: where its arrows, page areas and
// thumb lie, how SCROLLINFO changes it, and what one press on it reports. The
// window scroll bars (non-client) and the scroll bar control share this.
#pragma once

#include "platform/user/Window.h"
#include "platform/user/scroll.h"

namespace platform {

enum class ScrollPart { None, Arrow1, Page1, Thumb, Page2, Arrow2 };

struct ScrollGeometry {
    RECT bar {};
    bool vertical { false };
    RECT arrow1 {}; // up or left
    RECT arrow2 {}; // down or right
    RECT thumb {};  // empty when the bar has no room or nothing to scroll
    RECT page1 {};
    RECT page2 {};
    int track_start { 0 }; // pixels along the bar where the thumb may start
    int track_length { 0 };
    int thumb_length { 0 };
};

// The highest position the state allows: max - (page - 1).
int scroll_limit(const ScrollState& s);
bool scroll_can_move(const ScrollState& s);
ScrollGeometry scroll_geometry(const RECT& bar, bool vertical, const ScrollState& s);
ScrollPart scroll_part_at(const ScrollGeometry& g, POINT p);
// Applies the fields the mask names, keeping the position in range.
void apply_scroll_info(ScrollState& s, const SCROLLINFO& info);
void read_scroll_info(const ScrollState& s, SCROLLINFO& info);

// One press on a bar, from the stylus going down to it coming up. Reports go
// to target as message (WM_HSCROLL or WM_VSCROLL) with control as the long
// parameter (null for window bars). Held arrows and page areas repeat on a
// timer of the window that has the capture.
class ScrollPress {
public:
    static constexpr UINT_PTR kTimerId = 0x5C801;
    static constexpr UINT kFirstDelayMs = 400;
    static constexpr UINT kRepeatMs = 100;

    // Returns false when the point is on no part (or the bar cannot move), or
    // when the first report ended the bar.
    bool begin(HWND timer_window, HWND target, UINT message, HWND control, const ScrollGeometry& g,
        const ScrollState& s, POINT p);
    // The pointer moved: a dragged thumb reports SB_THUMBTRACK; the state's track follows.
    void move(const ScrollGeometry& g, ScrollState& s, POINT p);
    // Repeat timer.
    void repeat(const ScrollGeometry& g, const ScrollState& s);
    // The stylus came up: a dragged thumb reports SB_THUMBPOSITION, every press SB_ENDSCROLL.
    void end(ScrollState& s);

    bool active() const { return m_part != ScrollPart::None; }
    ScrollPart part() const { return m_part; }
    // The part as drawn pressed: none while the pointer is away from it.
    ScrollPart shown_pressed() const { return m_over ? m_part : ScrollPart::None; }

private:
    // False when the report ended the bar or its window: the press is then over.
    bool report(int code, int pos);
    int code_of(ScrollPart part) const;

    HWND m_timer_window { nullptr };
    HWND m_target { nullptr };
    UINT m_message { 0 };
    HWND m_control { nullptr };
    ScrollPart m_part { ScrollPart::None };
    bool m_over { false };
    POINT m_last {};
    int m_grab { 0 };      // pointer offset into the thumb
    int m_track { 0 };     // thumb position while dragging
};

// Keys of a focused bar (arrows, Page Up/Down, Home, End): the code to report, -1 for other keys.
int scroll_code_for_key(UINT virtual_key, bool vertical);

}
