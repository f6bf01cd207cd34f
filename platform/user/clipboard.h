// The clipboard: one per process, opened by one thread at a time. Data handles
// are local memory blocks (platform/core/memory.h) owned by the clipboard.
#pragma once

#include "platform/core/windef.h"

#define CF_TEXT 1u
#define CF_BITMAP 2u
#define CF_DIB 8u
#define CF_RIFF 11u
#define CF_UNICODETEXT 13u

// Fails while another thread holds the clipboard open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees what the clipboard holds; the clipboard must be open.
BOOL EmptyClipboard();
// The clipboard takes the block (freeing what it held in that format).
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
