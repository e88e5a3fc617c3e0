// memory.h -- KERNEL global memory and the simulated memory budget.
//
// Blocks are native allocations behind 16-bit handles. In the sanitizer
// build a moveable block really moves whenever GlobalReAlloc grows it, so
// a pointer kept across a resize is caught by AddressSanitizer as it would
// misbehave on Windows; in other builds a grown block keeps room behind
// it and grows in place while that lasts. GlobalSize answers exactly the
// size that was asked for.
//
// The budget: every live block counts its size (never the room kept
// behind it) against a total that tests set (SetMemoryBudget). GlobalAlloc and GlobalReAlloc fail when a block
// would pass it; GlobalCompact and GetFreeSpace answer what is left. There
// is no fragmentation: the largest free block is all that is left.
#pragma once

#include "win16/types.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_LOWER GMEM_NOT_BANKED
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// GlobalFlags results
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
HGLOBAL GlobalFree(HGLOBAL block);  // NULL on success, as Windows
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);   // nonzero while still locked
DWORD GlobalSize(HGLOBAL block);
UINT GlobalFlags(HGLOBAL block);
// The block that holds `pointer` (any address inside it): its handle in the
// low word and, as Windows gives the selector, the same number in the high
// word; 0 when no block holds it.
DWORD GlobalHandle(LPCVOID pointer);
DWORD GlobalCompact(DWORD minFree);  // largest free block left
DWORD GetFreeSpace(UINT flags);      // bytes left in the budget

// --- stand-in controls for tests ---------------------------------------
// Total bytes that live global blocks may hold; GlobalAlloc fails beyond it.
// The default is 16 MB, as a well-equipped Windows 3.1 machine offers.
void SetMemoryBudget(DWORD bytes);
DWORD GetMemoryBudget();
DWORD GetMemoryInUse();  // sum of live block sizes
