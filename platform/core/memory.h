// The local allocator. A handle is the address of its block, moveable or not,
// so locking gives the handle back; the allocator knows its blocks, so a
// forged or freed handle is refused instead of reaching the heap.
#pragma once

#include "platform/core/types.h"

#define LMEM_FIXED 0x0000u
#define LMEM_MOVEABLE 0x0002u
#define LMEM_ZEROINIT 0x0040u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)

HLOCAL LocalAlloc(UINT flags, size_t bytes);
// Null on success, the handle itself when it was not a live block.
HLOCAL LocalFree(HLOCAL mem);
// 0 (ERROR_INVALID_HANDLE) for what is not a live block.
size_t LocalSize(HLOCAL mem);
LPVOID LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
// Keeps the contents up to the smaller size; may move the block.
HLOCAL LocalReAlloc(HLOCAL mem, size_t bytes, UINT flags);
