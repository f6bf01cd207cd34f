// Tap and hold: the stylus kept down and still on a point for a while is the
// context gesture (GN_CONTEXTMENU). SHRecognizeGesture is called on the
// stylus press and waits, on the one clock, for the release, a move or the
// hold; the pointer messages that end the wait stay in the queue.
#pragma once

#include "platform/core/windef.h"
#include "platform/user/messages.h"

#include <functional>

#define SHRG_RETURNCMD 0x00000001u
#define SHRG_NOTIFYPARENT 0x00000002u
#define SHRG_LONGDELAY 0x00000008u
#define SHRG_NOANIMATION 0x00000010u

#define GN_CONTEXTMENU 1000u

struct SHRGINFO {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown; // client coordinates of hwndClient
    DWORD dwFlags;
};
using PSHRGINFO = SHRGINFO*;

struct NMRGINFO {
    NMHDR hdr;
    POINT ptAction;
    DWORD dwItemSpec;
};

// GN_CONTEXTMENU for a hold (with SHRG_NOTIFYPARENT the parent of hwndClient
// also gets WM_NOTIFY with an NMRGINFO), 0 otherwise.
DWORD SHRecognizeGesture(SHRGINFO* info);

namespace platform {

// The stylus must stay this long (ms) within this many pixels (at 1x) of the press.
inline constexpr unsigned kHoldMs = 500;
inline constexpr int kHoldSlop = 5;

// Called once per recognition while it waits with nothing in the queue: tests
// move the clock or lift the stylus there. Under the manual clock a
// recognition that is still undecided after that (or without an observer)
// ends as a plain tap, since nothing could move the clock while it waits.
// Returns the previous observer.
using GestureObserver = std::function<void(HWND client, POINT screen)>;
GestureObserver set_gesture_observer(GestureObserver observer);

}
