// The image decompressor: BMP, GIF and JPEG data, read through the caller's
// callback, become a bitmap of the requested depth.
#pragma once

#include "platform/gdi/gdi.h"

class IImageRender;

// Reads up to `count` bytes into `buffer`; returns how many were read (0 at the end).
using GETDATAFUNC = DWORD (*)(LPSTR buffer, DWORD count, LPARAM param);
using PROGRESSFUNC = void (*)(IImageRender* render, BOOL complete, LPARAM param);

struct DecompressImageInfo {
    DWORD dwSize;                   // size of this block
    LPBYTE pbBuffer;                // the read buffer handed to the callback
    DWORD dwBufferMax;              // its capacity
    DWORD dwBufferCurrent;          // bytes in it (0 at the start)
    HBITMAP* phBM;                  // receives the bitmap
    IImageRender** ppImageRender;   // progressive rendering: not offered, left none
    int iBitDepth;                  // 1, 4, 8, 16, 24 or 32; 0 for the depth of hdc
    LPARAM lParam;                  // handed to the callbacks
    HDC hdc;                        // the context the bitmap is meant for
    int iScale;                     // percent
    int iMaxWidth;                  // larger pictures are refused
    int iMaxHeight;
    GETDATAFUNC pfnGetData;
    PROGRESSFUNC pfnImageProgress;  // called once when done, when given
    COLORREF crTransparentOverride; // not used; CLR_INVALID
};

HRESULT DecompressImageIndirect(DecompressImageInfo* info);
