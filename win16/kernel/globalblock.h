// globalblock.h -- what the rest of the stand-in may do with global blocks
// behind the program's back.
//
// The program only ever sees GlobalAlloc and its family (memory.h). Other
// parts of the stand-in need a little more: the local heaps read and write
// the bytes of their segment without taking a lock (on Windows they go
// through the data segment register, not GlobalLock), and the program's
// own data segment must be made without fault injection getting in the
// way. Nothing here counts as a call of the Windows function, so a test
// that fails "GlobalLock" fails only the program's own calls.
#pragma once

#include "win16/types.h"

// The current bytes of a live block, or nullptr when `block` is not a
// global block or is discarded. The address changes when the block moves.
uint8_t* GlobalBlockBytes(HGLOBAL block);

// GlobalAlloc without fault injection (the budget still applies).
HGLOBAL AllocGlobalBlockUnchecked(UINT flags, DWORD bytes);

// Defined by the local heaps (localheap.cpp): forgets the heap that lived
// in `segment`, called when the block is freed or discarded.
void ForgetLocalHeap(HGLOBAL segment);
