// memory.cpp -- Handles over locked moveable global blocks, NewPtr blocks
// and PointerList, and the byte, bit and stack utilities.
//
// Allocation: GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, size + 4); while
// Windows refuses, the purge is asked for that many bytes and, when it
// freed anything, global memory is compacted and the request made again.
// Only when the purge frees nothing is the failure fatal (the Try calls
// answer null instead). The block is
// locked at once and stays locked until DisposHandle, so a Handle is the
// block's address; the Windows handle is found again from that address
// (GlobalHandle).
//
// A resize unlocks the block, reallocates it with no flags (it may move)
// and locks it again. When Windows refuses, a new block is taken (purging
// as above) and the contents copied. During that allocation the purge may
// run; the block being resized or copied is pinned meanwhile
// (HandleIsPinned), so neither the purge nor anyone else disposes it
// under the copy.
#include "platform/memory.h"

#include <cassert>
#include <cstring>

#include "platform/globals.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "win16/win16.h"

Handle PointerList = nullptr;

namespace {

constexpr DWORD kHugeBlockBytes = 65536;
constexpr int32_t kTrailerBytes = 4;

// The block whose contents a resize or copy still needs; DisposHandle
// leaves it alone.
Handle gPinned = nullptr;

// A new Handle while `keep` is pinned (the purge that the allocation may
// run must not dispose it); null when none can be had.
Handle NewHandleKeeping(Handle keep, int32_t size, HugeRule rule) {
    Handle previous = gPinned;
    gPinned = keep;
    Handle fresh = TryNewHandleHuge(size, rule);
    gPinned = previous;
    return fresh;
}

HGLOBAL BlockOf(const void* pointer) { return LOWORD(GlobalHandle(pointer)); }

// A block that could not be had, even after the purge, ends the program.
Handle HandleOrEnd(Handle fresh) {
    if (fresh == nullptr) {
        GlobalCompact(1);
        FatalMemoryMessage(kStrNoHandleFromAlloc);
    }
    return fresh;
}

bool PurgeFor(uint32_t bytes) {
    return gPlatformHooks.PurgeMemory != nullptr && gPlatformHooks.PurgeMemory(bytes);
}

// Steps 1 and 2 of an allocation: ask, purge, compact, ask again.
HGLOBAL AllocWithPurge(uint32_t bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, bytes);
    while (block == 0 && PurgeFor(bytes)) {
        GlobalCompact(1);
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, bytes);
    }
    return block;
}

uint32_t BlockBytesFor(int32_t size) {
    assert(size >= 0);
    return (uint32_t)size + kTrailerBytes;
}

// Locks a block that has just been made or reallocated and writes its size
// trailer; a block that may not be huge is checked first.
Handle LockNewBlock(HGLOBAL block, int32_t size, HugeRule rule) {
    if (rule == kKeepUnder64K) {
        CheckNotHuge(block);
    }
    Handle p = static_cast<Handle>(GlobalLock(block));
    if (p == nullptr) {
        FatalMemoryMessage(kStrNoPointerFromLock);
    }
    StoreHandleSize(p, size);
    return p;
}

// GlobalReAlloc of a Handle's block to `size` + 4 bytes; the new pointer,
// or nullptr (the block then stays where it was, unlocked).
Handle ReallocInPlace(Handle h, int32_t size, HugeRule rule) {
    HGLOBAL block = BlockOf(h);
    GlobalUnlock(block);
    HGLOBAL again = GlobalReAlloc(block, BlockBytesFor(size), 0);
    if (again == 0) {
        return nullptr;
    }
    return LockNewBlock(again, size, rule);
}

void FreeBlock(HGLOBAL block) {
    GlobalUnlock(block);
    GlobalFree(block);
}

int32_t PointerListEntries() { return GetHandleSize(PointerList) / 2; }

void AppendToPointerList(HGLOBAL block) {
    if (PointerList == nullptr) {
        PointerList = NewHandle(0);  // start-up normally makes it first
    }
    int32_t n = PointerListEntries();
    SetHandleSize(&PointerList, 2 * (n + 1));
    if (PointerListEntries() == n + 1) {
        uint16_t entry = block;
        std::memcpy(PointerList + 2 * n, &entry, 2);
    }
}

void RemoveFromPointerList(HGLOBAL block) {
    int32_t n = PointerListEntries();
    for (int32_t i = 0; i < n; ++i) {
        uint16_t entry;
        std::memcpy(&entry, PointerList + 2 * i, 2);
        if (entry == block) {
            BlockMove(PointerList + 2 * (i + 1), PointerList + 2 * i, 2 * (n - 1 - i));
            SetHandleSize(&PointerList, 2 * (n - 1));
            return;
        }
    }
}

}  // namespace

// --- Handles ---------------------------------------------------------------
Handle TryNewHandleHuge(int32_t size, HugeRule rule) {
    HGLOBAL block = AllocWithPurge(BlockBytesFor(size));
    return block == 0 ? nullptr : LockNewBlock(block, size, rule);
}

Handle NewHandleHuge(int32_t size, HugeRule rule) { return HandleOrEnd(TryNewHandleHuge(size, rule)); }

Handle NewHandle(int32_t size) { return NewHandleHuge(size, kKeepUnder64K); }

void NewClearedHandleHuge(Handle* handle, int32_t size, HugeRule rule) {
    DisposeAndClear(handle);
    *handle = NewHandleHuge(size, rule);
    FillBytes(*handle, size, 0);
}

void NewClearedHandle(Handle* handle, int32_t size) { NewClearedHandleHuge(handle, size, kKeepUnder64K); }

bool TrySetHandleSizeHuge(Handle* handle, int32_t size, HugeRule rule) {
    if (*handle == nullptr) {
        *handle = TryNewHandleHuge(size, rule);  // nothing to keep
        return *handle != nullptr;
    }
    int32_t oldSize = GetHandleSize(*handle);
    Handle moved = ReallocInPlace(*handle, size, rule);
    if (moved != nullptr) {
        *handle = moved;
        return true;
    }
    Handle old = *handle;
    Handle fresh = NewHandleKeeping(old, size, rule);
    if (fresh == nullptr) {
        GlobalLock(BlockOf(old));  // it stays, locked as every Handle is
        return false;
    }
    BlockMove(old, fresh, oldSize < size ? oldSize : size);
    FreeBlock(BlockOf(old));
    *handle = fresh;
    return true;
}

void SetHandleSizeHuge(Handle* handle, int32_t size, HugeRule rule) {
    if (!TrySetHandleSizeHuge(handle, size, rule)) HandleOrEnd(nullptr);
}

void SetHandleSize(Handle* handle, int32_t size) { SetHandleSizeHuge(handle, size, kKeepUnder64K); }

void ReallocHandleHuge(Handle* handle, int32_t size, HugeRule rule) {
    if (*handle != nullptr) {
        Handle moved = ReallocInPlace(*handle, size, rule);
        if (moved != nullptr) {
            *handle = moved;
            return;
        }
        // The contents need not survive: give the old block back before
        // asking for the new one, and let nobody see it meanwhile.
        HGLOBAL old = BlockOf(*handle);
        *handle = nullptr;
        FreeBlock(old);
    }
    *handle = NewHandleHuge(size, rule);
}

void ReallocHandle(Handle* handle, int32_t size) { ReallocHandleHuge(handle, size, kKeepUnder64K); }

int32_t GetHandleSize(Handle handle) {
    if (handle == nullptr) {
        return 0;
    }
    DWORD windowsSize = GlobalSize(BlockOf(handle));
    if (windowsSize < (DWORD)kTrailerBytes) {
        return 0;
    }
    int32_t size;
    std::memcpy(&size, handle + windowsSize - kTrailerBytes, sizeof size);
    return size;
}

void StoreHandleSize(Handle handle, int32_t size) {
    DWORD windowsSize = GlobalSize(BlockOf(handle));
    assert(windowsSize >= (DWORD)kTrailerBytes);
    std::memcpy(handle + windowsSize - kTrailerBytes, &size, sizeof size);
}

void HandToHandHuge(Handle* handle, HugeRule rule) {
    Handle original = *handle;
    int32_t size = GetHandleSize(original);
    Handle copy = HandleOrEnd(NewHandleKeeping(original, size, rule));
    BlockMove(original, copy, size);
    *handle = copy;
}

void HandToHand(Handle* handle) { HandToHandHuge(handle, kKeepUnder64K); }

int16_t PtrToHand(const void* source, Handle* handle, int32_t size) {
    *handle = NewHandle(size);
    BlockMove(source, *handle, size);
    return 0;
}

void DisposHandle(Handle handle) {
    if (handle == nullptr || HandleIsPinned(handle)) {
        return;
    }
    HGLOBAL block = BlockOf(handle);
    if (block != 0) {
        FreeBlock(block);
    }
}

void DisposeAndClear(Handle* handle) {
    if (*handle != nullptr) {
        DisposHandle(*handle);
        *handle = nullptr;
    }
}

bool HandlePurged(Handle handle) {
    return handle != nullptr && (GlobalFlags(BlockOf(handle)) & GMEM_DISCARDED) != 0;
}

void HLock(Handle) {}

bool HandleIsPinned(Handle handle) { return handle != nullptr && handle == gPinned; }

// --- Windows global handles --------------------------------------------
void* LockDerefUnlock(HGLOBAL block) {
    if (block == 0) {
        FatalMemoryMessage(kStrZeroHandleToLockDeref);
    }
    void* p = GlobalLock(block);
    if (p == nullptr) {
        FatalMemoryMessage(kStrZeroPointerInLockDeref);
    }
    GlobalUnlock(block);
    return p;
}

DWORD CheckNotHuge(HGLOBAL block) {
    DWORD size = GlobalSize(block);
    if (size >= kHugeBlockBytes) {
        FatalMemoryMessage(kStrHugeData);
    }
    return size;
}

// --- pointer blocks ------------------------------------------------------
Ptr NewPtr(int32_t count) {
    assert(count >= 0);
    // A zero-byte moveable block would be born discarded and never lock.
    DWORD bytes = count == 0 ? 1 : (DWORD)count;
    HGLOBAL block;
    while ((block = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, bytes)) == 0) {
        if (!PurgeBeforeRetry()) {
            ReportCallFailure(kStrCallNewPtr);
        }
    }
    Ptr p;
    while ((p = static_cast<Ptr>(GlobalLock(block))) == nullptr) {
        if (!PurgeBeforeRetry()) {
            ReportCallFailure(kStrCallNewPtr);
        }
    }
    AppendToPointerList(block);
    return p;
}

void DisposPtr(void* pointer) {
    HGLOBAL block = BlockOf(pointer);
    if (block == 0 || HandleIsPinned(static_cast<Handle>(pointer))) {
        return;
    }
    // A NewPtr block leaves the list, so that shut-down does not free its
    // handle a second time (by then perhaps another block's).
    if (PointerList != nullptr && pointer != PointerList) {
        RemoveFromPointerList(block);
    }
    FreeBlock(block);
}

void DisposePointerList() {
    int32_t n = PointerListEntries();
    for (int32_t i = 0; i < n; ++i) {
        uint16_t entry;
        std::memcpy(&entry, PointerList + 2 * i, 2);
        FreeBlock(entry);
    }
    DisposeAndClear(&PointerList);
}

Handle PackPointerList(int16_t count, void* const* pointers) {
    assert(count >= 0);
    int32_t bytes = (int32_t)(2 + count * sizeof(void*));
    Handle h = NewHandle(bytes);
    std::memcpy(h, &count, 2);
    BlockMove(pointers, h + 2, (int32_t)(count * sizeof(void*)));
    return h;
}

// --- bytes and bits ------------------------------------------------------
// Addresses are flat, so one overlap-safe move covers any range, across
// any 64 KB boundary and in either direction.
void BlockMove(const void* source, void* destination, int32_t count) {
    if (count > 0) {
        std::memmove(destination, source, (size_t)count);
    }
}

void FillBytes(void* destination, int32_t count, uint8_t value) {
    if (count > 0) {
        std::memset(destination, value, (size_t)count);
    }
}

int16_t CompareBytes(const void* a, const void* b, uint16_t length) {
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    for (uint16_t i = 0; i < length; ++i) {
        if (x[i] != y[i]) {
            return (int16_t)(x[i] - y[i]);
        }
    }
    return 0;
}

bool TestBit(const uint8_t* bits, int32_t n) { return (bits[n >> 3] >> (n & 7)) & 1; }

void SetBit(uint8_t* bits, int32_t n) { bits[n >> 3] |= (uint8_t)(1u << (n & 7)); }

void ClearBit(uint8_t* bits, int32_t n) { bits[n >> 3] &= (uint8_t) ~(1u << (n & 7)); }

void AddCharsToSet(uint8_t* set, const char* chars, int16_t length) {
    for (int16_t i = 0; i < length; ++i) {
        SetBit(set, (uint8_t)chars[i]);
    }
}

// --- value stack ---------------------------------------------------------
int32_t PushLong(Handle* stack, int32_t value) {
    if (*stack == nullptr) {
        NewClearedHandle(stack, 4);
    } else {
        SetHandleSize(stack, GetHandleSize(*stack) + 4);
    }
    if (*stack == nullptr) {
        AbortFlag = 1;
        return value;
    }
    std::memcpy(*stack + GetHandleSize(*stack) - 4, &value, 4);
    return value;
}

int32_t PopLong(Handle* stack) {
    int32_t count = GetHandleSize(*stack) / 4;
    if (count < 1) {
        return 0;
    }
    int32_t value;
    std::memcpy(&value, *stack + 4 * (count - 1), 4);
    if (count == 1) {
        DisposeAndClear(stack);
    } else {
        SetHandleSize(stack, 4 * (count - 1));
    }
    return value;
}
