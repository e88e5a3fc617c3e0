// recordheap.h -- the store of cached record copies.
//
// Tens of thousands of small record copies would exhaust Windows' global
// handles, so they live as local blocks in a few 64,000-byte global
// segments, each carrying a local heap. A copy is named by a CacheRef. The
// store grows a segment at a time, but never takes one of the last
// 128,000 bytes in one piece (the rest of the program needs them), except
// for its first segment. When it is full it evicts clean cached copies
// (the data file engine reads them again on their next use), then gives
// up the memory reserve with a warning, and at last stops the program.
//
// RecordHeap, one 8-byte entry per segment (written and read explicitly):
//   offset 0  int16  the segment's global handle
//   offset 2  int16  use count: local blocks allocated in it
//   offset 4  int16  0
//   offset 6  int16  0
// A segment is freed as soon as its use count drops to 0; segments stay
// unlocked between uses.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/types.h"

// Low word: the local handle within its segment; high word: the segment's
// global handle. 0 is no copy.
typedef uint32_t CacheRef;

constexpr DWORD kRecordHeapSegmentBytes = 64000;
constexpr DWORD kRecordHeapFreeForNewSegment = 128000;

extern Handle RecordHeap;           // null while there is no segment
extern int16_t RecordHeapSegments;  // entries of RecordHeap
extern int16_t RecordHeapCursor;    // the segment tried first

// The 64 KB block that start-up keeps aside; given up when memory is very
// low, made again (by the framework) when there is room.
extern Handle MemoryReserve;

// Stores `size` bytes of *source; a zero *cacheRef first gets a new copy
// (a copy keeps its size, so an existing one is overwritten). Returns true;
// every failure is fatal.
bool PutCachedRecord(int16_t ignored, Handle* source, CacheRef* cacheRef, int32_t size);
// Copies `size` bytes of the copy into *dest (made with NewHandle when
// null). Fatal 1147 when there is no copy to read.
bool GetCachedRecord(Handle* dest, CacheRef* cacheRef, int32_t size);
// Frees the copy and clears *cacheRef; a segment left without copies is
// freed.
void FreeCachedRecord(CacheRef* cacheRef);
// Frees every segment and the table (at shut-down).
void DisposeRecordHeap();
// Fatal 1146 when the copy was discarded; else false.
bool CheckCacheNotDiscarded(CacheRef* cacheRef);

// A new segment with its heap, or 0 (also when a segment exists and less
// than 128,000 bytes are free in one piece).
HGLOBAL NewRecordHeapSegment();
// Appends a new segment with use count 0; false when none could be made.
bool AddRecordHeapSegment();

// The local-heap calls on one segment: each locks the segment, makes it the
// current heap, calls, and switches and unlocks again. LockCachedRecord
// leaves the segment and the block locked, UnlockCachedRecord undoes both.
CacheRef LocalAllocIn(HGLOBAL segment, UINT flags, UINT bytes);
CacheRef LocalReAllocIn(HLOCAL block, HGLOBAL segment, UINT bytes, UINT flags);
void* LockCachedRecord(CacheRef cacheRef);
void UnlockCachedRecord(CacheRef cacheRef);
CacheRef LocalFreeIn(CacheRef cacheRef);  // 0 when freed
UINT LocalFlagsOf(CacheRef cacheRef);     // 0 for no copy

// Disposes MemoryReserve with the "DANGER:  Memory very low!" warning;
// false when there was none.
bool ReleaseMemoryReserve();
// "Out of memory." captioned "FATAL ERROR!", then exit code 1.
[[noreturn]] void FatalOutOfMemory();
