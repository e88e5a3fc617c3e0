// localheap.h -- KERNEL local heaps inside global segments.
//
// LocalInit sets up a heap in part of a global block. The Local* calls act
// on the current data segment, as on Windows; the program's own default
// segment is made on first use (64,000 bytes). A program switches the
// current segment with SwitchLocalHeap where a Win16 program loads DS.
//
// A heap has real capacity: every block costs its size rounded up to 4
// bytes plus a 4-byte header, and the heap's own bookkeeping takes 16
// bytes, so "segment full" comes where it would. Local handles are numbers
// of the heap that made them (not of the shared handle space), as on
// Windows where they are offsets into the segment.
#pragma once

#include "win16/types.h"

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED

#define LMEM_DISCARDED 0x4000
#define LMEM_LOCKCOUNT 0x00FF

// Sets up a local heap over bytes [start, end) of the global block whose
// handle is `segment`; start 0 means "from the start of the block".
BOOL LocalInit(UINT segment, UINT start, UINT end);

HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags);
HLOCAL LocalFree(HLOCAL block);  // NULL on success
void* LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
UINT LocalSize(HLOCAL block);
UINT LocalFlags(HLOCAL block);
UINT LocalCompact(UINT minFree);  // largest free block of the current heap

// Makes the heap of global block `segment` current (0: the program's own)
// and returns the segment that was current before.
UINT SwitchLocalHeap(UINT segment);
