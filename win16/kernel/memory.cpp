// memory.cpp -- KERNEL global memory over native allocations.
//
// Each block is one native allocation of exactly the size asked for,
// reached through a 16-bit handle of kind Global. What it reproduces:
//   - lock counts: GlobalLock counts for moveable blocks only (a fixed
//     block's count stays 0); GlobalFree refuses a locked block;
//   - moving: a moveable, unlocked block (or any block when GlobalReAlloc
//     is given GMEM_MOVEABLE) moves to a new allocation when it grows, and
//     the old bytes are freed, so a stale pointer is a use after free for
//     AddressSanitizer. A block that may not move cannot grow: the stand-in
//     has no room behind a block. Shrinking stays in place; the cut-off
//     tail is poisoned for AddressSanitizer;
//   - discarding: a zero-byte moveable block is born discarded; unlocked
//     GMEM_DISCARDABLE blocks are discarded, least recently locked first,
//     when an allocation or GlobalCompact needs their room;
//   - the budget: live blocks may hold at most the budget in total.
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

struct GlobalBlock {
    uint8_t* bytes = nullptr;  // nullptr while discarded
    DWORD size = 0;            // as asked for; 0 while discarded
    DWORD capacity = 0;        // bytes of the allocation (>= size, >= 1)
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

// Allocates `size` bytes (at least one, so that every block has its own
// address) and enters them in the address map.
bool TakeBytes(GlobalBlock* b, HGLOBAL h, DWORD size) {
    DWORD capacity = size == 0 ? 1 : size;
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
    if (!MakeRoom(bytes, h) || !TakeBytes(b, h, bytes)) {
        return 0;
    }
    FillFresh(b->bytes, bytes, flags);
    b->size = bytes;
    b->discarded = false;
    Heap().inUse += bytes;
    return h;
}

HGLOBAL Grow(HGLOBAL h, GlobalBlock* b, DWORD bytes, UINT flags) {
    bool mayMove = (b->moveable && b->lockCount == 0) || (flags & GMEM_MOVEABLE) != 0;
    if (!mayMove) {
        return 0;  // it could only grow in place, and there is no room behind it
    }
    DWORD oldSize = b->size;
    if (!MakeRoom(bytes - oldSize, h)) {
        return 0;
    }
    uint8_t* oldBytes = b->bytes;
    DWORD oldCapacity = b->capacity;
    b->bytes = nullptr;
    if (!TakeBytes(b, h, bytes)) {
        b->bytes = oldBytes;
        b->capacity = oldCapacity;
        return 0;
    }
    std::memcpy(b->bytes, oldBytes, oldSize);
    FillFresh(b->bytes + oldSize, bytes - oldSize, flags);
    Heap().byAddress.erase(reinterpret_cast<uintptr_t>(oldBytes));
    UNPOISON_BYTES(oldBytes, oldCapacity);
    delete[] oldBytes;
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
    } else if (!TakeBytes(b, h, bytes)) {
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
