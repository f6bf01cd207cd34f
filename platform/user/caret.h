// The caret: one per thread, in one of its windows, blinking on the one clock by
// inverting its rectangle. It starts hidden; ShowCaret and HideCaret nest.
#pragma once

#include "platform/core/windef.h"

// bitmap is not used (the caret is always solid); width or height 0 take the border width.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);

namespace platform {

// Paint of the caret's window: the caret is taken off before and put back after.
void caret_before_paint(HWND hwnd);
void caret_after_paint(HWND hwnd);
void forget_caret_of(HWND hwnd);

}
