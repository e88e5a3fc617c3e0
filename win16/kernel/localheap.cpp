// localheap.cpp -- KERNEL local heaps whose bytes lie in their segment.
//
// A heap covers bytes [start, end) of a global block. Its first 16 bytes
// are the heap's bookkeeping; the rest is the arena. Every block takes a
// 4-byte header (its size and flags, written into the segment) followed by
// its data rounded up to 4 bytes, so a heap is full exactly where the sum
// of those spans says. The data live in the segment itself: GlobalSize and
// the memory budget stay honest, and a segment that moves takes its heap
// with it (the heap keeps offsets, never addresses).
//
//   segment:  ... | start: bookkeeping 16 | hdr 4 | data | hdr 4 | data | ... | end ...
//
// Reproduced: moveable blocks that are not locked slide down when the heap
// is compacted, which happens when an allocation finds no gap large
// enough although the heap has the room; fixed and locked blocks never
// move. A new block goes behind the last one while there is room there,
// else into the smallest gap that holds it (the lowest of equal ones).
// Lock counts are kept for moveable blocks only. LocalFree refuses a
// locked block. A zero-byte moveable block is born discarded; unlocked
// discardable blocks are discarded when the heap is otherwise full.
// Handles are numbers of their heap (multiples of 4), never 0, and a freed
// number is not reused at once: it waits until 256 others were freed
// after it.
//
// The bookkeeping is kept beside the heap, in this file's tables, not
// parsed from the segment's bytes: a program that scribbles over its heap
// is caught by AddressSanitizer or by the tests, not emulated. The tables
// are flat arrays, so that a heap's bookkeeping stays small and close
// together however many heaps there are: the blocks by handle, the blocks
// that hold room in address order, and the gaps between them ordered by
// size, so that finding room, or knowing there is none, takes no walk over
// the blocks; only a compaction, which moves them, visits every block.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "win16/kernel/globalblock.h"
#include "win16/kernel/localheap.h"
#include "win16/kernel/memory.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

constexpr uint32_t kBookkeeping = 16;
constexpr uint32_t kHeader = 4;
constexpr DWORD kDefaultSegmentSize = 64000;
constexpr uint32_t kFirstHandle = 4;
constexpr uint32_t kLastHandle = 0xFFFC;
constexpr size_t kSlotCount = (kLastHandle - kFirstHandle) / 4 + 1;
constexpr size_t kFreedWaiting = 256;  // freed numbers held back from reuse
constexpr uint8_t kFreshByte = 0xCD;

struct LocalBlock {
    uint32_t offset = 0;  // of its header within the segment
    uint32_t size = 0;    // as asked for
    int lockCount = 0;
    bool live = false;    // the slot holds a block
    bool moveable = false;
    bool discardable = false;
    bool discarded = false;
};

// A gap: {size, offset} of free bytes between two placed blocks, or
// between the arena's start and the first block. The room behind the last
// block (the tail) is not a gap.
typedef std::pair<uint32_t, uint32_t> Gap;

// Slot i of a heap holds the block whose handle is 4 * (i + 1).
struct LocalHeap {
    uint32_t start = 0;  // bookkeeping begins here
    uint32_t end = 0;    // one past the last byte
    std::vector<LocalBlock> slots;
    std::deque<uint16_t> freed;    // free slots, the longest free first
    std::vector<uint16_t> placed;  // slots of the blocks that hold room, by offset
    std::vector<Gap> gaps;         // every gap, smallest first
    uint32_t used = 0;             // sum of the spans of the placed blocks
    uint32_t discardableUsed = 0;  // the part of `used` that may be discarded
};

struct LocalHeaps {
    std::map<HGLOBAL, LocalHeap> heaps;
    UINT current = 0;        // 0: the program's own segment
    HGLOBAL ownSegment = 0;  // made on first use
    // The heap found last: calls come in runs on one segment.
    HGLOBAL lastSegment = 0;
    LocalHeap* lastHeap = nullptr;
};

// Never destroyed, so that a block freed by a destructor at exit still
// finds its tables.
LocalHeaps& Heaps() {
    static LocalHeaps* heaps = new LocalHeaps;
    return *heaps;
}

uint32_t SpanOf(uint32_t size) { return ((size + 3) & ~3u) + kHeader; }

uint32_t ArenaStart(const LocalHeap& heap) { return heap.start + kBookkeeping; }

// The heap and its segment's bytes for a call; false when the current
// segment has no heap or has shrunk below it.
struct HeapAccess {
    LocalHeap* heap = nullptr;
    uint8_t* base = nullptr;
};

bool InitHeap(HGLOBAL segment, UINT start, UINT end);

HGLOBAL CurrentSegment() {
    LocalHeaps& all = Heaps();
    if (all.current != 0) {
        return all.current;
    }
    if (all.ownSegment == 0) {
        HGLOBAL made = AllocGlobalBlockUnchecked(GMEM_MOVEABLE | GMEM_ZEROINIT, kDefaultSegmentSize);
        if (made == 0) {
            return 0;
        }
        InitHeap(made, 0, kDefaultSegmentSize);
        all.ownSegment = made;
    }
    return all.ownSegment;
}

LocalHeap* FindHeap(HGLOBAL segment) {
    LocalHeaps& all = Heaps();
    if (segment != all.lastSegment || all.lastHeap == nullptr) {
        auto it = all.heaps.find(segment);
        all.lastSegment = segment;
        all.lastHeap = it == all.heaps.end() ? nullptr : &it->second;
    }
    return all.lastHeap;
}

void ForgetLastHeap() {
    Heaps().lastSegment = 0;
    Heaps().lastHeap = nullptr;
}

bool Access(HeapAccess* a) {
    HGLOBAL segment = CurrentSegment();
    a->heap = segment == 0 ? nullptr : FindHeap(segment);
    if (a->heap == nullptr) {
        return false;
    }
    a->base = GlobalBlockBytes(segment);
    return a->base != nullptr && GlobalSize(segment) >= a->heap->end;
}

HLOCAL HandleOfSlot(size_t slot) { return (HLOCAL)(kFirstHandle + 4 * slot); }

size_t SlotOf(HLOCAL h) { return (h - kFirstHandle) / 4; }

LocalBlock* FindLocal(const HeapAccess& a, HLOCAL h) {
    if (h < kFirstHandle || h % 4 != 0 || SlotOf(h) >= a.heap->slots.size()) {
        return nullptr;
    }
    LocalBlock& b = a.heap->slots[SlotOf(h)];
    return b.live ? &b : nullptr;
}

void WriteHeader(const HeapAccess& a, const LocalBlock& b) {
    uint8_t* p = a.base + b.offset;
    p[0] = (uint8_t)(b.size & 0xFF);
    p[1] = (uint8_t)(b.size >> 8);
    p[2] = (uint8_t)((b.moveable ? LMEM_MOVEABLE : 0) | (b.discardable ? 0x80 : 0));
    p[3] = 0;
}

uint8_t* DataOf(const HeapAccess& a, const LocalBlock& b) { return a.base + b.offset + kHeader; }

uint32_t EndOf(const LocalBlock& b) { return b.offset + SpanOf(b.size); }

const LocalBlock& PlacedAt(const LocalHeap& heap, size_t position) { return heap.slots[heap.placed[position]]; }

// The position in `placed` of the first block at or after `offset`.
size_t PlacedFrom(const LocalHeap& heap, uint32_t offset) {
    auto it = std::lower_bound(heap.placed.begin(), heap.placed.end(), offset,
                               [&heap](uint16_t slot, uint32_t o) { return heap.slots[slot].offset < o; });
    return (size_t)(it - heap.placed.begin());
}

// Where the room behind the last block begins.
uint32_t TailOf(const LocalHeap& heap) {
    return heap.placed.empty() ? ArenaStart(heap) : EndOf(PlacedAt(heap, heap.placed.size() - 1));
}

// The gap in front of the placed block at `position`; none (size 0) in
// front of the end of `placed`, which is the tail.
Gap GapBefore(const LocalHeap& heap, size_t position) {
    if (position >= heap.placed.size()) {
        return Gap{0, 0};
    }
    uint32_t from = position == 0 ? ArenaStart(heap) : EndOf(PlacedAt(heap, position - 1));
    return Gap{PlacedAt(heap, position).offset - from, from};
}

// Every change to the placed blocks takes the gaps it touches out of the
// index first (ForgetGapBefore) and enters them again, as they have
// become, afterwards (NoteGapBefore).
void ForgetGapBefore(LocalHeap& heap, size_t position) {
    Gap g = GapBefore(heap, position);
    if (g.first != 0) {
        auto it = std::lower_bound(heap.gaps.begin(), heap.gaps.end(), g);
        if (it != heap.gaps.end() && *it == g) {
            heap.gaps.erase(it);
        }
    }
}

void NoteGapBefore(LocalHeap& heap, size_t position) {
    Gap g = GapBefore(heap, position);
    if (g.first != 0) {
        heap.gaps.insert(std::lower_bound(heap.gaps.begin(), heap.gaps.end(), g), g);
    }
}

// Slides every block that may move (moveable, unlocked) down towards the
// start of the arena, keeping their order; pinned blocks stay, and the
// gaps in front of them are all the gaps left.
void Compact(const HeapAccess& a) {
    LocalHeap& heap = *a.heap;
    heap.gaps.clear();
    uint32_t to = ArenaStart(heap);
    for (uint16_t slot : heap.placed) {
        LocalBlock& b = heap.slots[slot];
        uint32_t span = SpanOf(b.size);
        if (b.moveable && b.lockCount == 0 && b.offset > to) {
            std::memmove(a.base + to, a.base + b.offset, span);
            b.offset = to;
        } else if (b.offset > to) {
            heap.gaps.push_back(Gap{b.offset - to, to});
        }
        to = b.offset + span;
    }
    std::sort(heap.gaps.begin(), heap.gaps.end());
}

// A gap of at least `span` bytes: behind the last block when there is room
// (so that filling a heap costs no search), else the smallest gap that is
// large enough; false when there is none.
bool FindGap(const LocalHeap& heap, uint32_t span, uint32_t* offset) {
    uint32_t tail = TailOf(heap);
    if (heap.end >= tail && heap.end - tail >= span) {
        *offset = tail;
        return true;
    }
    auto fit = std::lower_bound(heap.gaps.begin(), heap.gaps.end(), Gap{span, 0});
    if (fit == heap.gaps.end()) {
        return false;
    }
    *offset = fit->second;
    return true;
}

uint32_t LargestGap(const LocalHeap& heap) {
    uint32_t tail = TailOf(heap);
    uint32_t largest = heap.gaps.empty() ? 0 : heap.gaps.back().first;
    return std::max(largest, heap.end > tail ? heap.end - tail : 0);
}

// Adds (sign 1) or takes away (sign -1) a placed block's room.
void Account(LocalHeap& heap, const LocalBlock& b, int sign) {
    uint32_t span = SpanOf(b.size);
    heap.used += sign > 0 ? span : -span;
    if (b.discardable) {
        heap.discardableUsed += sign > 0 ? span : -span;
    }
}

void Unplace(LocalHeap& heap, LocalBlock& b) {
    size_t at = PlacedFrom(heap, b.offset);
    ForgetGapBefore(heap, at);
    ForgetGapBefore(heap, at + 1);
    heap.placed.erase(heap.placed.begin() + (ptrdiff_t)at);
    NoteGapBefore(heap, at);
    Account(heap, b, -1);
}

// Changes the size of a placed block that stays where it is.
void ResizePlaced(const HeapAccess& a, LocalBlock& b, uint32_t bytes) {
    LocalHeap& heap = *a.heap;
    size_t next = PlacedFrom(heap, b.offset) + 1;
    ForgetGapBefore(heap, next);
    Account(heap, b, -1);
    b.size = bytes;
    Account(heap, b, 1);
    NoteGapBefore(heap, next);
    WriteHeader(a, b);
}

void DiscardLocal(LocalHeap& heap, LocalBlock& b) {
    Unplace(heap, b);
    b.size = 0;
    b.discarded = true;
}

// `keep` (a block being moved, which holds no room meanwhile) is spared.
void DiscardUnlocked(const HeapAccess& a, HLOCAL keep) {
    if (a.heap->discardableUsed == 0) {
        return;  // nothing to discard: spare the walk
    }
    for (size_t slot = 0; slot < a.heap->slots.size(); ++slot) {
        LocalBlock& b = a.heap->slots[slot];
        if (b.live && HandleOfSlot(slot) != keep && b.discardable && !b.discarded && b.lockCount == 0) {
            DiscardLocal(*a.heap, b);
        }
    }
}

// Finds room for `span` bytes: a gap as it is, else after compacting,
// else after discarding what may be discarded.
bool FindRoom(const HeapAccess& a, uint32_t span, uint32_t* offset, HLOCAL keep = 0) {
    LocalHeap& heap = *a.heap;
    uint32_t arena = heap.end - ArenaStart(heap);
    if (arena - heap.used + heap.discardableUsed < span) {
        return false;  // not even discarding everything would make the room
    }
    if (FindGap(heap, span, offset)) {
        return true;
    }
    if (arena - heap.used >= span) {
        Compact(a);
        if (FindGap(heap, span, offset)) {
            return true;
        }
    }
    DiscardUnlocked(a, keep);
    Compact(a);
    return FindGap(heap, span, offset);
}

void Place(const HeapAccess& a, HLOCAL h, uint32_t offset) {
    LocalHeap& heap = *a.heap;
    LocalBlock& b = heap.slots[SlotOf(h)];
    b.offset = offset;
    size_t at = PlacedFrom(heap, offset);
    ForgetGapBefore(heap, at);
    heap.placed.insert(heap.placed.begin() + (ptrdiff_t)at, (uint16_t)SlotOf(h));
    NoteGapBefore(heap, at);
    NoteGapBefore(heap, at + 1);
    Account(heap, b, 1);
    WriteHeader(a, b);
}

// A free number, the one freed longest ago once enough are waiting; 0 when
// every number is taken. The slots it may add invalidate references into
// them.
HLOCAL NewLocalHandle(LocalHeap& heap) {
    size_t slot;
    if (heap.freed.size() > kFreedWaiting || (heap.slots.size() >= kSlotCount && !heap.freed.empty())) {
        slot = heap.freed.front();
        heap.freed.pop_front();
    } else if (heap.slots.size() < kSlotCount) {
        slot = heap.slots.size();
        heap.slots.emplace_back();
    } else {
        return 0;
    }
    heap.slots[slot] = LocalBlock{};
    heap.slots[slot].live = true;
    return HandleOfSlot(slot);
}

void FillFresh(uint8_t* p, uint32_t n, UINT flags) {
    std::memset(p, (flags & LMEM_ZEROINIT) ? 0 : kFreshByte, n);
}

bool Fits16Bits(UINT bytes) { return SpanOf(bytes) <= 0xFFFF; }

// Gives block `b` room for `bytes` elsewhere in the heap, keeping the
// first `keep` bytes of its data. Its old room is free meanwhile, so that
// a compaction may use it; when there is no room the block goes back.
bool Relocate(const HeapAccess& a, HLOCAL h, LocalBlock& b, uint32_t bytes, uint32_t keep, UINT flags) {
    std::vector<uint8_t> saved(DataOf(a, b), DataOf(a, b) + keep);
    uint32_t oldSize = b.size;
    Unplace(*a.heap, b);
    uint32_t offset = 0;
    bool found = FindRoom(a, SpanOf(bytes), &offset, h);
    b.size = found ? bytes : oldSize;
    if (!found) {
        FindRoom(a, SpanOf(oldSize), &offset, h);  // its own room is there at least
    }
    Place(a, h, offset);
    std::memcpy(DataOf(a, b), saved.data(), keep);
    if (found) {
        FillFresh(DataOf(a, b) + keep, bytes - keep, flags);
    }
    return found;
}

HLOCAL Grow(const HeapAccess& a, HLOCAL h, LocalBlock& b, UINT bytes, UINT flags) {
    LocalHeap& heap = *a.heap;
    size_t next = PlacedFrom(heap, b.offset) + 1;
    uint32_t roomEnd = next == heap.placed.size() ? heap.end : PlacedAt(heap, next).offset;
    if (roomEnd - b.offset >= SpanOf(bytes)) {
        uint32_t oldSize = b.size;
        ResizePlaced(a, b, bytes);
        FillFresh(DataOf(a, b) + oldSize, bytes - oldSize, flags);
        return h;
    }
    bool mayMove = b.lockCount == 0 && (b.moveable || (flags & LMEM_MOVEABLE));
    if (!mayMove) {
        return 0;
    }
    return Relocate(a, h, b, bytes, b.size, flags) ? h : 0;
}

}  // namespace

void ForgetLocalHeap(HGLOBAL segment) {
    LocalHeaps& all = Heaps();
    ForgetLastHeap();
    all.heaps.erase(segment);
    if (segment == all.ownSegment) {
        all.ownSegment = 0;
    }
}

namespace {

bool InitHeap(HGLOBAL segment, UINT start, UINT end) {
    uint8_t* base = GlobalBlockBytes(segment);
    if (base == nullptr || end > GlobalSize(segment) || end <= start || (uint32_t)(end - start) < kBookkeeping) {
        return false;
    }
    std::memset(base + start, 0, kBookkeeping);
    base[start] = (uint8_t)(end & 0xFF);  // the heap records where it ends
    base[start + 1] = (uint8_t)(end >> 8);
    ForgetLastHeap();
    Heaps().heaps.erase(segment);
    LocalHeap& heap = Heaps().heaps[segment];
    heap.start = start;
    heap.end = end;
    return true;
}

}  // namespace

BOOL LocalInit(UINT segment, UINT start, UINT end) {
    if (ShouldFailCall("LocalInit")) {
        return FALSE;
    }
    return InitHeap(segment == 0 ? CurrentSegment() : segment, start, end) ? TRUE : FALSE;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    HeapAccess a;
    if (ShouldFailCall("LocalAlloc") || !Access(&a) || !Fits16Bits(bytes)) {
        return 0;
    }
    LocalBlock b;
    b.moveable = (flags & LMEM_MOVEABLE) != 0;
    b.discardable = b.moveable && (flags & LMEM_DISCARDABLE) != 0;
    uint32_t offset = 0;
    if (bytes == 0 && b.moveable) {
        b.discarded = true;  // a zero-byte moveable block is born discarded
    } else if (!FindRoom(a, SpanOf(bytes), &offset)) {
        return 0;
    }
    HLOCAL h = NewLocalHandle(*a.heap);
    if (h == 0) {
        return 0;
    }
    b.size = bytes;
    b.live = true;
    LocalBlock& placed = a.heap->slots[SlotOf(h)] = b;
    if (!placed.discarded) {
        Place(a, h, offset);
        FillFresh(DataOf(a, placed), bytes, flags);
    }
    return h;
}

HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags) {
    HeapAccess a;
    if (ShouldFailCall("LocalReAlloc") || !Access(&a)) {
        return 0;
    }
    LocalBlock* b = FindLocal(a, block);
    if (b == nullptr || !Fits16Bits(bytes)) {
        return 0;
    }
    if (flags & LMEM_MODIFY) {
        if (!b->discarded) {
            Account(*a.heap, *b, -1);
        }
        b->discardable = b->moveable && (flags & LMEM_DISCARDABLE) != 0;
        if (!b->discarded) {
            Account(*a.heap, *b, 1);
            WriteHeader(a, *b);
        }
        return block;
    }
    if (bytes == 0 && (flags & LMEM_MOVEABLE) && b->moveable) {
        if (b->lockCount != 0) {
            return 0;
        }
        if (!b->discarded) {
            DiscardLocal(*a.heap, *b);
        }
        return block;
    }
    if (b->discarded) {
        uint32_t offset = 0;
        if (!FindRoom(a, SpanOf(bytes), &offset)) {
            return 0;
        }
        b->size = bytes;
        b->discarded = false;
        Place(a, block, offset);
        FillFresh(DataOf(a, *b), bytes, flags);
        return block;
    }
    if (bytes > b->size) {
        return Grow(a, block, *b, bytes, flags);
    }
    ResizePlaced(a, *b, bytes);
    return block;
}

HLOCAL LocalFree(HLOCAL block) {
    HeapAccess a;
    if (!Access(&a)) {
        return block;
    }
    LocalBlock* b = FindLocal(a, block);
    if (b == nullptr || b->lockCount != 0) {
        return block;  // a locked block cannot be freed
    }
    if (!b->discarded) {
        Unplace(*a.heap, *b);
    }
    b->live = false;
    a.heap->freed.push_back((uint16_t)SlotOf(block));
    return 0;
}

void* LocalLock(HLOCAL block) {
    HeapAccess a;
    if (!Access(&a)) {
        return nullptr;
    }
    LocalBlock* b = FindLocal(a, block);
    if (b == nullptr || b->discarded) {
        return nullptr;
    }
    if (b->moveable) {
        ++b->lockCount;
    }
    return DataOf(a, *b);
}

BOOL LocalUnlock(HLOCAL block) {
    HeapAccess a;
    if (!Access(&a)) {
        return FALSE;
    }
    LocalBlock* b = FindLocal(a, block);
    if (b == nullptr || b->lockCount == 0) {
        return FALSE;
    }
    --b->lockCount;
    return b->lockCount != 0;
}

UINT LocalSize(HLOCAL block) {
    HeapAccess a;
    if (!Access(&a)) {
        return 0;
    }
    LocalBlock* b = FindLocal(a, block);
    return b == nullptr ? 0 : (UINT)b->size;
}

UINT LocalFlags(HLOCAL block) {
    HeapAccess a;
    if (!Access(&a)) {
        return 0;
    }
    LocalBlock* b = FindLocal(a, block);
    if (b == nullptr) {
        return 0;
    }
    UINT flags = (UINT)(b->lockCount > 0xFF ? 0xFF : b->lockCount);
    if (b->discardable) {
        flags |= LMEM_DISCARDABLE;
    }
    if (b->discarded) {
        flags |= LMEM_DISCARDED;
    }
    return flags;
}

UINT LocalCompact(UINT minFree) {
    HeapAccess a;
    if (!Access(&a)) {
        return 0;
    }
    Compact(a);
    uint32_t gap = LargestGap(*a.heap);
    if (gap < SpanOf(minFree)) {
        DiscardUnlocked(a, 0);
        Compact(a);
        gap = LargestGap(*a.heap);
    }
    // The largest block that an allocation could get: the gap less a
    // header, in whole 4-byte units.
    return gap < kHeader ? 0 : (UINT)((gap - kHeader) & ~3u);
}

UINT SwitchLocalHeap(UINT segment) {
    UINT previous = Heaps().current;
    Heaps().current = segment;
    return previous;
}
