// recordheap.cpp -- cached record copies in local heaps of global segments.
//
// Room for a new copy, in this order (NewCachedBlock):
//   1. no segment: add one (whatever the free memory), else after giving up
//      the reserve, else out of memory;
//   2. rotation: every segment once, from the cursor on; the cursor stays
//      at the segment that gave the block;
//   3. a new segment, when 128,000 bytes are free in one piece;
//   4. eviction: clean, cached, not checked-out copies of the loaded tables
//      are freed one by one, each time trying the segment that held it;
//   5. the reserve: given up, then a new segment;
//   6. out of memory.
// The use count that a new block adds always goes to the segment that gave
// it (the cursor is moved there first), so a segment's count is the number
// of copies it holds and it is freed only when it holds none.
//
// While the table itself is being grown, an allocation may run the purge,
// which may free copies: a segment emptied then stays in the table with
// count 0 instead of being removed under the growth.
#include "platform/recordheap.h"

#include <cstring>

#include "platform/alert.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "win16/win16.h"

Handle RecordHeap = nullptr;
int16_t RecordHeapSegments = 0;
int16_t RecordHeapCursor = 0;
Handle MemoryReserve = nullptr;

namespace {

constexpr int32_t kEntryBytes = 8;
constexpr UINT kHeapTailBytes = 16;  // the heap ends this far below the segment's end

// The fatal errors of the record heap.
constexpr int16_t kFatalCopyNotStored = 1145;   // a copy cannot be stored
constexpr int16_t kFatalCopyDiscarded = 1146;   // a block was found discarded
constexpr int16_t kFatalCopyNotFetched = 1147;  // a cached copy cannot be fetched

bool gTableBusy = false;

int16_t ReadInt16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void WriteInt16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

HGLOBAL SegmentAt(int16_t i) { return (HGLOBAL)ReadInt16(RecordHeap + kEntryBytes * i); }

int16_t UseCountAt(int16_t i) { return ReadInt16(RecordHeap + kEntryBytes * i + 2); }

void SetUseCount(int16_t i, int16_t count) { WriteInt16(RecordHeap + kEntryBytes * i + 2, count); }

// The index of `segment` in the table, searching from the last back; -1.
int16_t IndexOfSegment(HGLOBAL segment) {
    for (int16_t i = RecordHeapSegments - 1; i >= 0; --i) {
        if (SegmentAt(i) == segment) {
            return i;
        }
    }
    return -1;
}

CacheRef MakeCacheRef(HLOCAL block, HGLOBAL segment) {
    return block == 0 ? 0 : (CacheRef)MAKELONG(block, segment);
}

void RemoveSegment(int16_t i) {
    GlobalFree(SegmentAt(i));
    int16_t count = RecordHeapSegments - 1;
    BlockMove(RecordHeap + kEntryBytes * (i + 1), RecordHeap + kEntryBytes * i,
              kEntryBytes * (count - i));
    RecordHeapSegments = count;
    if (RecordHeapCursor >= count) {
        RecordHeapCursor = 0;
    }
    if (count == 0) {
        DisposeAndClear(&RecordHeap);
    } else {
        SetHandleSize(&RecordHeap, kEntryBytes * count);
    }
}

// Allocates in the segment at `i` and, on success, makes it the cursor
// and counts the block there.
CacheRef AllocateAt(int16_t i, int32_t size) {
    CacheRef ref = LocalAllocIn(SegmentAt(i), LMEM_MOVEABLE, (UINT)size);
    if (ref != 0) {
        RecordHeapCursor = i;
        SetUseCount(i, UseCountAt(i) + 1);
    }
    return ref;
}

CacheRef AllocateInNewSegment(int32_t size) {
    return AddRecordHeapSegment() ? AllocateAt(RecordHeapSegments - 1, size) : 0;
}

CacheRef AllocateByRotation(int32_t size) {
    if (RecordHeapCursor < 0 || RecordHeapCursor >= RecordHeapSegments) {
        RecordHeapCursor = 0;
    }
    int16_t start = RecordHeapCursor;
    int16_t i = start;
    do {
        CacheRef ref = AllocateAt(i, size);
        if (ref != 0) {
            return ref;
        }
        i = (int16_t)((i + 1) % RecordHeapSegments);
    } while (i != start);
    return 0;
}

struct Eviction {
    int32_t size;
    CacheRef result;
};

// One evictable copy: free it, then try the segment that held it (or, when
// that segment went with it, a new one).
bool EvictAndTry(uint32_t* entryRef, void* context) {
    Eviction* eviction = static_cast<Eviction*>(context);
    int16_t i = IndexOfSegment(HIWORD(*entryRef));
    if (i < 0) {
        return false;
    }
    int16_t before = RecordHeapSegments;
    FreeCachedRecord(entryRef);
    eviction->result = RecordHeapSegments < before ? AllocateInNewSegment(eviction->size)
                                                   : AllocateAt(i, eviction->size);
    return eviction->result != 0;
}

CacheRef AllocateByEviction(int32_t size) {
    Eviction eviction{size, 0};
    if (gPlatformHooks.ForEachEvictableRecord == nullptr) {
        return 0;
    }
    gPlatformHooks.ForEachEvictableRecord(EvictAndTry, &eviction);
    return eviction.result;
}

CacheRef NewCachedBlock(int32_t size) {
    if (RecordHeapSegments == 0 && !AddRecordHeapSegment() &&
        !(ReleaseMemoryReserve() && AddRecordHeapSegment())) {
        FatalOutOfMemory();
    }
    CacheRef ref = AllocateByRotation(size);
    if (ref == 0) {
        ref = AllocateInNewSegment(size);
    }
    if (ref == 0) {
        ref = AllocateByEviction(size);
    }
    if (ref == 0 && ReleaseMemoryReserve()) {
        ref = AllocateInNewSegment(size);
    }
    if (ref == 0) {
        FatalOutOfMemory();
    }
    return ref;
}

void StoreCopy(Handle source, CacheRef ref, int32_t size) {
    void* copy = source == nullptr ? nullptr : LockCachedRecord(ref);
    if (copy == nullptr) {
        FatalError(kFatalCopyNotStored);
    }
    BlockMove(source, copy, size);
    UnlockCachedRecord(ref);
}

}  // namespace

bool PutCachedRecord(int16_t ignored, Handle* source, CacheRef* cacheRef, int32_t size) {
    if (*source != nullptr && HandlePurged(*source)) {
        ReallocHandle(source, size);
    }
    if (*cacheRef == 0) {
        *cacheRef = NewCachedBlock(size);
    }
    StoreCopy(*source, *cacheRef, size);
    return true;
}

bool GetCachedRecord(Handle* dest, CacheRef* cacheRef, int32_t size) {
    bool madeHere = false;
    if (*dest == nullptr) {
        *dest = NewHandle(size);
        madeHere = true;
    } else if (HandlePurged(*dest)) {
        ReallocHandle(dest, size);
    }
    void* copy = RecordHeapSegments == 0 || *cacheRef == 0 ? nullptr : LockCachedRecord(*cacheRef);
    if (copy == nullptr) {
        if (madeHere) {
            DisposeAndClear(dest);
        }
        FatalError(kFatalCopyNotFetched);
    }
    BlockMove(copy, *dest, size);
    UnlockCachedRecord(*cacheRef);
    return true;
}

void FreeCachedRecord(CacheRef* cacheRef) {
    CacheRef ref = *cacheRef;
    *cacheRef = 0;
    if (ref == 0 || LocalFreeIn(ref) != 0) {
        return;  // a block that LocalFree refuses is forgotten all the same
    }
    int16_t i = IndexOfSegment(HIWORD(ref));
    if (i < 0) {
        return;
    }
    int16_t count = UseCountAt(i);
    if (count > 0) {
        --count;
    }
    SetUseCount(i, count);
    if (count == 0 && !gTableBusy) {
        RemoveSegment(i);
    }
}

void DisposeRecordHeap() {
    for (int16_t i = 0; i < RecordHeapSegments; ++i) {
        GlobalFree(SegmentAt(i));
    }
    DisposeAndClear(&RecordHeap);
    RecordHeapSegments = 0;
    RecordHeapCursor = 0;
}

bool CheckCacheNotDiscarded(CacheRef* cacheRef) {
    if (LocalFlagsOf(*cacheRef) & LMEM_DISCARDED) {
        FatalError(kFatalCopyDiscarded);
    }
    return false;
}

HGLOBAL NewRecordHeapSegment() {
    if (RecordHeapSegments > 0 && GlobalCompact(0) < kRecordHeapFreeForNewSegment) {
        return 0;
    }
    HGLOBAL segment = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kRecordHeapSegmentBytes);
    if (segment == 0) {
        return 0;
    }
    bool ready = GlobalLock(segment) != nullptr &&
                 LocalInit(segment, 0, (UINT)(GlobalSize(segment) - kHeapTailBytes));
    GlobalUnlock(segment);
    if (!ready) {
        GlobalFree(segment);
        return 0;
    }
    return segment;
}

bool AddRecordHeapSegment() {
    HGLOBAL segment = NewRecordHeapSegment();
    if (segment == 0) {
        return false;
    }
    gTableBusy = true;
    int16_t i = RecordHeapSegments;
    SetHandleSize(&RecordHeap, kEntryBytes * (i + 1));
    gTableBusy = false;
    FillBytes(RecordHeap + kEntryBytes * i, kEntryBytes, 0);
    WriteInt16(RecordHeap + kEntryBytes * i, (int16_t)segment);
    RecordHeapSegments = (int16_t)(i + 1);
    return true;
}

// --- calls on one segment --------------------------------------------------
CacheRef LocalAllocIn(HGLOBAL segment, UINT flags, UINT bytes) {
    if (GlobalLock(segment) == nullptr) {
        return 0;
    }
    UINT previous = SwitchLocalHeap(segment);
    HLOCAL block = LocalAlloc(flags, bytes);
    SwitchLocalHeap(previous);
    GlobalUnlock(segment);
    return MakeCacheRef(block, segment);
}

CacheRef LocalReAllocIn(HLOCAL block, HGLOBAL segment, UINT bytes, UINT flags) {
    if (GlobalLock(segment) == nullptr) {
        return 0;
    }
    UINT previous = SwitchLocalHeap(segment);
    HLOCAL again = LocalReAlloc(block, bytes, flags);
    SwitchLocalHeap(previous);
    GlobalUnlock(segment);
    return MakeCacheRef(again, segment);
}

void* LockCachedRecord(CacheRef cacheRef) {
    HGLOBAL segment = HIWORD(cacheRef);
    if (cacheRef == 0 || GlobalLock(segment) == nullptr) {
        return nullptr;
    }
    UINT previous = SwitchLocalHeap(segment);
    void* p = LocalLock(LOWORD(cacheRef));
    SwitchLocalHeap(previous);
    if (p == nullptr) {
        GlobalUnlock(segment);
    }
    return p;
}

void UnlockCachedRecord(CacheRef cacheRef) {
    HGLOBAL segment = HIWORD(cacheRef);
    UINT previous = SwitchLocalHeap(segment);
    LocalUnlock(LOWORD(cacheRef));
    SwitchLocalHeap(previous);
    GlobalUnlock(segment);
}

CacheRef LocalFreeIn(CacheRef cacheRef) {
    HGLOBAL segment = HIWORD(cacheRef);
    if (cacheRef == 0 || GlobalLock(segment) == nullptr) {
        return cacheRef;
    }
    UINT previous = SwitchLocalHeap(segment);
    HLOCAL left = LocalFree(LOWORD(cacheRef));
    SwitchLocalHeap(previous);
    GlobalUnlock(segment);
    return left == 0 ? 0 : cacheRef;
}

UINT LocalFlagsOf(CacheRef cacheRef) {
    HGLOBAL segment = HIWORD(cacheRef);
    if (cacheRef == 0 || GlobalLock(segment) == nullptr) {
        return 0;
    }
    UINT previous = SwitchLocalHeap(segment);
    UINT flags = LocalFlags(LOWORD(cacheRef));
    SwitchLocalHeap(previous);
    GlobalUnlock(segment);
    return flags;
}

// --- the last resorts ----------------------------------------------------
bool ReleaseMemoryReserve() {
    if (MemoryReserve == nullptr) {
        return false;
    }
    DisposeAndClear(&MemoryReserve);
    MessageBeep(MB_ICONEXCLAMATION);
    HINSTANCE instance = GetProgramInstance();
    char text[257] = "";
    char caption[257] = "";
    LoadString(instance, kStrCloseAndSave, text, sizeof text);
    LoadString(instance, kStrMemoryVeryLow, caption, sizeof caption);
    MessageBox(0, text, caption, MB_ICONEXCLAMATION);
    return true;
}

void FatalOutOfMemory() {
    MessageBeep(MB_ICONHAND);
    MessageBox(0, "Out of memory.", "FATAL ERROR!", MB_ICONHAND);
    ExitWithError();
}
