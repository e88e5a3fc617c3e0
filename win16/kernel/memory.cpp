// memory.cpp -- KERNEL global memory over native allocations.
//
// Each block is one native allocation, reached through a 16-bit handle of
// kind Global. What it reproduces:
//   - lock counts: GlobalLock counts for moveable blocks only (a fixed
//     block's count stays 0); GlobalFree refuses a locked block;
//   - moving: only a moveable, unlocked block (or any block when
//     GlobalReAlloc is given GMEM_MOVEABLE) may grow; a block that may not
//     move cannot grow, whatever room lies behind it, so a call answers
//     the same in every build. Where it lands differs by build:
//       sanitizer build: every growth moves to a new allocation of exactly
//         the new size and the old bytes are freed, so a pointer kept
//         across a resize is a use after free for AddressSanitizer;
//       other builds: a block that must move takes room for half as much
//         again behind it, and later growths within that room stay in
//         place, so a block grown step by step is copied a logarithmic
//         number of times, not once per step.
//     Shrinking stays in place; the cut-off tail is poisoned for
//     AddressSanitizer;
//   - discarding: a zero-byte moveable block is born discarded; unlocked
//     GMEM_DISCARDABLE blocks are discarded, least recently locked first,
//     when an allocation or GlobalCompact needs their room;
//   - the budget: live blocks may hold at most the budget in total. It
//     counts the sizes asked for, never the room kept behind a grown
//     block, so the budget, and every low-memory path it leads to, is the
//     same in the sanitizer build and the others.
// Fresh bytes without GMEM_ZEROINIT are filled with 0xCD, so code that
// relies on fresh memory being zero shows itself.
//
// Left out: fragmentation (the largest free block is all that is left),
// selectors and huge-pointer arithmetic (addresses are flat), GMEM_SHARE,
// GMEM_NOTIFY and discard notification.
#include "win16/kernel/memory.h"

#include <cstring>
#include <map>
#include <new>
#include <set>

#include "win16/kernel/globalblock.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POISON_BYTES(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON_BYTES(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POISON_BYTES(p, n) ((void)(p), (void)(n))
#define UNPOISON_BYTES(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr DWORD kDefaultBudget = 16u * 1024 * 1024;
constexpr uint8_t kFreshByte = 0xCD;

#if defined(MVTX_SANITIZE) || defined(__SANITIZE_ADDRESS__)
constexpr bool kEveryGrowthMoves = true;
#else
constexpr bool kEveryGrowthMoves = false;
#endif

struct GlobalBlock {
    uint8_t* bytes = nullptr;  // nullptr while discarded
    DWORD size = 0;            // as asked for; 0 while discarded
    DWORD capacity = 0;        // bytes of the allocation (>= size, >= 1);
                               // only bytes [0, size) are counted or usable
    bool moveable = false;
    bool discardable = false;  // only ever true for moveable blocks
    bool discarded = false;
    int lockCount = 0;         // moveable blocks only
    uint64_t lastLock = 0;     // for least-recently-locked discarding
};

struct GlobalHeap {
    DWORD budget = kDefaultBudget;
    DWORD inUse = 0;
    uint64_t lockClock = 0;
    std::map<uintptr_t, HGLOBAL> byAddress;  // live allocations by start
    std::set<HGLOBAL> discardables;          // blocks that may be discarded
    std::set<GlobalBlock*> live;             // every block not yet freed
};

// Never destroyed: blocks that the program still holds at exit (as every
// Windows program does) stay reachable, so they are not reported as leaks.
GlobalHeap& Heap() {
    static GlobalHeap* heap = new GlobalHeap;
    return *heap;
}

GlobalBlock* FindBlock(HGLOBAL h) {
    return static_cast<GlobalBlock*>(StandInHandleObject(h, HandleKind::Global));
}

DWORD FreeBytes() {
    const GlobalHeap& heap = Heap();
    return heap.inUse >= heap.budget ? 0 : heap.budget - heap.inUse;
}

void ReleaseBytes(GlobalBlock* b) {
    if (b->bytes == nullptr) {
        return;
    }
    Heap().byAddress.erase(reinterpret_cast<uintptr_t>(b->bytes));
    UNPOISON_BYTES(b->bytes, b->capacity);
    delete[] b->bytes;
    b->bytes = nullptr;
    b->capacity = 0;
}

// Allocates room for `capacity` bytes (at least `size`, and at least one,
// so that every block has its own address) and enters them in the address
// map; the bytes past `size` stay poisoned until the block grows into them.
bool TakeBytes(GlobalBlock* b, HGLOBAL h, DWORD size, DWORD capacity) {
    if (capacity < size) {
        capacity = size;
    }
    if (capacity == 0) {
        capacity = 1;
    }
    uint8_t* bytes = new (std::nothrow) uint8_t[capacity];
    if (bytes == nullptr) {
        return false;
    }
    b->bytes = bytes;
    b->capacity = capacity;
    if (size < capacity) {
        POISON_BYTES(bytes + size, capacity - size);
    }
    Heap().byAddress[reinterpret_cast<uintptr_t>(bytes)] = h;
    return true;
}

void Discard(HGLOBAL h, GlobalBlock* b) {
    ForgetLocalHeap(h);
    ReleaseBytes(b);
    Heap().inUse -= b->size;
    b->size = 0;
    b->discarded = true;
}

// Discards unlocked discardable blocks, least recently locked first, until
// `wanted` bytes are free or none is left; `keep` is never discarded.
void DiscardForRoom(DWORD wanted, HGLOBAL keep) {
    GlobalHeap& heap = Heap();
    while (FreeBytes() < wanted) {
        HGLOBAL victim = 0;
        uint64_t oldest = UINT64_MAX;
        for (HGLOBAL h : heap.discardables) {
            GlobalBlock* b = FindBlock(h);
            if (h != keep && !b->discarded && b->lockCount == 0 && b->lastLock < oldest) {
                victim = h;
                oldest = b->lastLock;
            }
        }
        if (victim == 0) {
            return;
        }
        Discard(victim, FindBlock(victim));
    }
}

bool MakeRoom(DWORD wanted, HGLOBAL keep) {
    if (FreeBytes() < wanted) {
        DiscardForRoom(wanted, keep);
    }
    return FreeBytes() >= wanted;
}

void FillFresh(uint8_t* p, DWORD n, UINT flags) {
    std::memset(p, (flags & GMEM_ZEROINIT) ? 0 : kFreshByte, n);
}

void SetDiscardable(HGLOBAL h, GlobalBlock* b, bool discardable) {
    b->discardable = discardable && b->moveable;
    if (b->discardable) {
        Heap().discardables.insert(h);
    } else {
        Heap().discardables.erase(h);
    }
}

// Gives a discarded block `bytes` fresh bytes again.
HGLOBAL Restore(HGLOBAL h, GlobalBlock* b, DWORD bytes, UINT flags) {
    if (!MakeRoom(bytes, h) || !TakeBytes(b, h, bytes, bytes)) {
        return 0;
    }
    FillFresh(b->bytes, bytes, flags);
    b->size = bytes;
    b->discarded = false;
    Heap().inUse += bytes;
    return h;
}

// The room a block that must move for `bytes` takes: exactly that in the
// sanitizer build, else half as much again, so that the next growths of
// a block grown step by step stay in place.
DWORD CapacityFor(DWORD bytes) {
    if (kEveryGrowthMoves) {
        return bytes;
    }
    uint64_t roomy = (uint64_t)bytes + bytes / 2;
    return roomy > UINT32_MAX ? UINT32_MAX : (DWORD)roomy;
}

// Moves the block's bytes to a new allocation of `capacity` bytes that
// holds `size` of them; false (the block untouched) when there is none.
bool MoveBytes(HGLOBAL h, GlobalBlock* b, DWORD size, DWORD capacity) {
    uint8_t* oldBytes = b->bytes;
    DWORD oldCapacity = b->capacity;
    b->bytes = nullptr;
    if (!TakeBytes(b, h, size, capacity)) {
        b->bytes = oldBytes;
        b->capacity = oldCapacity;
        return false;
    }
    std::memcpy(b->bytes, oldBytes, b->size);
    Heap().byAddress.erase(reinterpret_cast<uintptr_t>(oldBytes));
    UNPOISON_BYTES(oldBytes, oldCapacity);
    delete[] oldBytes;
    return true;
}

HGLOBAL Grow(HGLOBAL h, GlobalBlock* b, DWORD bytes, UINT flags) {
    bool mayMove = (b->moveable && b->lockCount == 0) || (flags & GMEM_MOVEABLE) != 0;
    if (!mayMove) {
        return 0;  // a block that may not move cannot grow
    }
    DWORD oldSize = b->size;
    if (!MakeRoom(bytes - oldSize, h)) {
        return 0;
    }
    if (kEveryGrowthMoves || bytes > b->capacity) {
        // Where the room to spare cannot be had, the exact size may still.
        if (!MoveBytes(h, b, bytes, CapacityFor(bytes)) && !MoveBytes(h, b, bytes, bytes)) {
            return 0;
        }
    } else {
        UNPOISON_BYTES(b->bytes + oldSize, bytes - oldSize);
    }
    FillFresh(b->bytes + oldSize, bytes - oldSize, flags);
    b->size = bytes;
    Heap().inUse += bytes - oldSize;
    return h;
}

void Shrink(GlobalBlock* b, DWORD bytes) {
    POISON_BYTES(b->bytes + bytes, b->size - bytes);
    Heap().inUse -= b->size - bytes;
    b->size = bytes;
}

}  // namespace

HGLOBAL AllocGlobalBlockUnchecked(UINT flags, DWORD bytes) {
    bool moveable = (flags & GMEM_MOVEABLE) != 0;
    if (!MakeRoom(bytes, 0)) {
        return 0;
    }
    GlobalBlock* b = new GlobalBlock;
    b->moveable = moveable;
    HGLOBAL h = NewStandInHandle(HandleKind::Global, b);
    if (h == 0) {
        delete b;
        return 0;
    }
    Heap().live.insert(b);
    if (bytes == 0 && moveable) {
        b->discarded = true;  // a zero-byte moveable block is born discarded
    } else if (!TakeBytes(b, h, bytes, bytes)) {
        FreeStandInHandle(h, HandleKind::Global);
        Heap().live.erase(b);
        delete b;
        return 0;
    } else {
        FillFresh(b->bytes, bytes, flags);
        b->size = bytes;
        Heap().inUse += bytes;
    }
    SetDiscardable(h, b, (flags & GMEM_DISCARDABLE) != 0);
    return h;
}

uint8_t* GlobalBlockBytes(HGLOBAL block) {
    GlobalBlock* b = FindBlock(block);
    return b == nullptr ? nullptr : b->bytes;
}

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (ShouldFailCall("GlobalAlloc")) {
        return 0;
    }
    return AllocGlobalBlockUnchecked(flags, bytes);
}

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags) {
    if (ShouldFailCall("GlobalReAlloc")) {
        return 0;
    }
    GlobalBlock* b = FindBlock(block);
    if (b == nullptr) {
        return 0;
    }
    if (flags & GMEM_MODIFY) {
        // Only the attributes change: a fixed block may become moveable, a
        // moveable one discardable or not; the size is not looked at.
        if (flags & GMEM_MOVEABLE) {
            b->moveable = true;
        }
        SetDiscardable(block, b, (flags & GMEM_DISCARDABLE) != 0);
        return block;
    }
    if (bytes == 0 && (flags & GMEM_MOVEABLE) && b->moveable) {
        if (b->lockCount != 0) {
            return 0;
        }
        Discard(block, b);  // a zero size with GMEM_MOVEABLE discards it
        return block;
    }
    if (b->discarded) {
        return Restore(block, b, bytes, flags);
    }
    if (bytes > b->size) {
        return Grow(block, b, bytes, flags);
    }
    Shrink(b, bytes);
    return block;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    GlobalBlock* b = FindBlock(block);
    if (b == nullptr || b->lockCount != 0) {
        return block;  // a locked block cannot be freed
    }
    ForgetLocalHeap(block);
    ReleaseBytes(b);
    Heap().inUse -= b->size;
    Heap().discardables.erase(block);
    FreeStandInHandle(block, HandleKind::Global);
    Heap().live.erase(b);
    delete b;
    return 0;
}

void* GlobalLock(HGLOBAL block) {
    if (ShouldFailCall("GlobalLock")) {
        return nullptr;
    }
    GlobalBlock* b = FindBlock(block);
    if (b == nullptr || b->discarded) {
        return nullptr;
    }
    if (b->moveable) {
        ++b->lockCount;
        b->lastLock = ++Heap().lockClock;
    }
    return b->bytes;
}

BOOL GlobalUnlock(HGLOBAL block) {
    GlobalBlock* b = FindBlock(block);
    if (b == nullptr || b->lockCount == 0) {
        return FALSE;  // an unlock too many answers 0, as the retail system
    }
    --b->lockCount;
    return b->lockCount != 0;
}

DWORD GlobalSize(HGLOBAL block) {
    GlobalBlock* b = FindBlock(block);
    return b == nullptr ? 0 : b->size;
}

UINT GlobalFlags(HGLOBAL block) {
    GlobalBlock* b = FindBlock(block);
    if (b == nullptr) {
        return 0;
    }
    UINT flags = (UINT)(b->lockCount > 0xFF ? 0xFF : b->lockCount);
    if (b->discardable) {
        flags |= GMEM_DISCARDABLE;
    }
    if (b->discarded) {
        flags |= GMEM_DISCARDED;
    }
    return flags;
}

DWORD GlobalHandle(LPCVOID pointer) {
    const GlobalHeap& heap = Heap();
    uintptr_t p = reinterpret_cast<uintptr_t>(pointer);
    auto it = heap.byAddress.upper_bound(p);
    if (pointer == nullptr || it == heap.byAddress.begin()) {
        return 0;
    }
    --it;
    GlobalBlock* b = FindBlock(it->second);
    bool inside = p < it->first + b->size || p == it->first;
    return inside ? (DWORD)MAKELONG(it->second, it->second) : 0;
}

DWORD GlobalCompact(DWORD minFree) {
    if (FreeBytes() < minFree) {
        DiscardForRoom(minFree, 0);
    }
    return FreeBytes();
}

DWORD GetFreeSpace(UINT flags) { return FreeBytes(); }

void SetMemoryBudget(DWORD bytes) { Heap().budget = bytes; }

DWORD GetMemoryBudget() { return Heap().budget; }

DWORD GetMemoryInUse() { return Heap().inUse; }
