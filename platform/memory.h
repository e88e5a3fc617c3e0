// memory.h -- Handles, pointer blocks, and byte and bit utilities.
//
// A Handle is a plain pointer to the first byte of a moveable global block
// that stays locked from its allocation to its disposal, so the program
// holds pointers into it without double indirection. The block's logical
// size sits in its last 4 bytes (int32, native order), read and written at
// the block's Windows size minus 4:
//
//   offset 0            size               GlobalSize - 4    GlobalSize
//   | data (size bytes) | whatever Windows added | int32 size |
//
// Only a resize or a reallocation moves a block, and those write the new
// pointer back through the caller's Handle*. A null Handle is no block.
//
// Memory exhaustion never reaches a caller (but one of the Try calls):
// when Windows refuses a block the family asks the purge
// (gPlatformHooks.PurgeMemory) to free caches and tries again; when nothing
// more can be freed the program shows its fatal message and ends with exit
// code 1. The same happens to a block
// that reaches 64 KB when the caller did not allow a huge one.
#pragma once

#include <cstdint>

#include "win16/types.h"

typedef uint8_t* Handle;
typedef uint8_t* Ptr;

// Whether a block may reach 64 KB. A block that must stay under it can
// hold at most 65,531 bytes of data (the size trailer takes 4).
enum HugeRule : uint8_t {
    kKeepUnder64K = 0,
    kAllowHuge = 1,
};

// --- Handles ---------------------------------------------------------------
// A new Handle of `size` bytes, contents undefined. Never null.
Handle NewHandleHuge(int32_t size, HugeRule rule);
Handle NewHandle(int32_t size);
// Disposes *handle when not null and stores a new, zeroed Handle.
void NewClearedHandleHuge(Handle* handle, int32_t size, HugeRule rule);
void NewClearedHandle(Handle* handle, int32_t size);
// Resizes keeping the first min(old, new) bytes; *handle may change.
void SetHandleSizeHuge(Handle* handle, int32_t size, HugeRule rule);
void SetHandleSize(Handle* handle, int32_t size);
// As NewHandleHuge and SetHandleSizeHuge, except that a shortage the purge
// cannot relieve answers null (false, *handle as it was) instead of ending
// the program: for a step that can refuse and keep the user's work.
Handle TryNewHandleHuge(int32_t size, HugeRule rule);
bool TrySetHandleSizeHuge(Handle* handle, int32_t size, HugeRule rule);
// Resizes with no promise about the contents; a null *handle gets a new
// block.
void ReallocHandleHuge(Handle* handle, int32_t size, HugeRule rule);
void ReallocHandle(Handle* handle, int32_t size);
// The logical size; 0 for a null Handle.
int32_t GetHandleSize(Handle handle);
// Writes `size` into the block's size trailer.
void StoreHandleSize(Handle handle, int32_t size);
// Replaces *handle by a new Handle holding a copy of its contents; the
// original stays allocated for whoever else holds it.
void HandToHandHuge(Handle* handle, HugeRule rule);
void HandToHand(Handle* handle);
// *handle = a new Handle holding `size` bytes copied from source; 0.
int16_t PtrToHand(const void* source, Handle* handle, int32_t size);
void DisposHandle(Handle handle);
void DisposeAndClear(Handle* handle);
// True when Windows reports the block discarded.
bool HandlePurged(Handle handle);
// Does nothing: blocks are locked for their whole life.
void HLock(Handle handle);

// True while `handle` is a block that SetHandleSize or HandToHand is about
// to copy from. The purge may run inside them (when Windows refuses the
// new block); it must leave a pinned block alone, and DisposHandle refuses
// one meanwhile, so that the copy never reads a freed block.
bool HandleIsPinned(Handle handle);

// --- Windows global handles --------------------------------------------
// GlobalLock's pointer for a block (left usable: blocks of this program
// move only when resized). Fatal on a zero handle or a null pointer.
void* LockDerefUnlock(HGLOBAL block);
// The block's Windows size; fatal when it is 65,536 or more.
DWORD CheckNotHuge(HGLOBAL block);

// --- pointer blocks ------------------------------------------------------
// Every NewPtr block, by its Windows handle, in the order of allocation: a
// Handle holding an array of 16-bit handles (logical size 2 per entry).
extern Handle PointerList;

// A new locked block of exactly `count` bytes, without size trailer, whose
// handle is appended to PointerList. Never null.
Ptr NewPtr(int32_t count);
// Disposes a block by any pointer to its first byte (a Handle or a NewPtr
// block); a NewPtr block also leaves PointerList.
void DisposPtr(void* pointer);
// Releases every NewPtr block and disposes PointerList (at shut-down).
void DisposePointerList();
// A new Handle {int16 count, then `count` pointers}: 2 + count *
// sizeof(void*) bytes.
Handle PackPointerList(int16_t count, void* const* pointers);

// --- bytes and bits ------------------------------------------------------
// Copies `count` bytes; correct for overlapping ranges.
void BlockMove(const void* source, void* destination, int32_t count);
void FillBytes(void* destination, int32_t count, uint8_t value);
// 0 when the first `length` bytes are equal, else the first differing byte
// of a minus that of b (bytes unsigned).
int16_t CompareBytes(const void* a, const void* b, uint16_t length);
// Bit n is bit (n mod 8) of byte n / 8, least significant first.
bool TestBit(const uint8_t* bits, int32_t n);
void SetBit(uint8_t* bits, int32_t n);
void ClearBit(uint8_t* bits, int32_t n);
// Sets the bit of each of the `length` characters in a 256-bit set.
void AddCharsToSet(uint8_t* set, const char* chars, int16_t length);

// --- value stack ---------------------------------------------------------
// A Handle of 32-bit values, the last pushed at the end; null is empty.
// PushLong returns the value; PopLong returns 0 on an empty stack and
// disposes the Handle (leaving it null) when it takes the last value.
int32_t PushLong(Handle* stack, int32_t value);
int32_t PopLong(Handle* stack);
