// Tests of the record heap: segments, use counts, the 128,000-byte rule,
// eviction and the last resorts, under a small memory budget.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/hooks.h"
#include "platform/memory.h"
#include "platform/recordheap.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"
#include "win16/win16.h"

namespace {

constexpr int32_t kRecordSize = 100;
// A segment's heap holds 63,968 bytes of blocks at 104 bytes a record.
constexpr int kRecordsPerSegment = 63968 / 104;

// A stand-in for the data file engine's directories: every entry's cache
// reference, whether it is dirty or checked out.
struct FakeEntry {
    CacheRef ref = 0;
    bool dirty = false;
    bool held = false;
};
std::vector<FakeEntry> gDirectory;

bool WalkEvictable(bool (*visit)(uint32_t* cacheRef, void* context), void* context) {
    for (FakeEntry& e : gDirectory) {
        if (!e.dirty && !e.held && e.ref != 0 && visit(&e.ref, context)) return true;
    }
    return false;
}

class RecordHeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        ClearMessageBoxJournal();
        gPlatformHooks = PlatformHooks{};
        gPlatformHooks.ForEachEvictableRecord = WalkEvictable;
        gDirectory.clear();
        savedBudget_ = GetMemoryBudget();
        source_ = NewHandle(kRecordSize);
    }
    void TearDown() override {
        DisposeRecordHeap();
        DisposeAndClear(&MemoryReserve);
        DisposeAndClear(&source_);
        gPlatformHooks = PlatformHooks{};
        ClearInjectedFaults();
        SetMemoryBudget(savedBudget_);
    }
    void AllowRoom(DWORD room) { SetMemoryBudget(GetMemoryInUse() + room); }

    // Caches a record whose bytes all hold `tag`; returns its entry.
    size_t Put(uint8_t tag, bool dirty = true) {
        FillBytes(source_, kRecordSize, tag);
        FakeEntry e;
        e.dirty = dirty;
        PutCachedRecord(0, &source_, &e.ref, kRecordSize);
        gDirectory.push_back(e);
        return gDirectory.size() - 1;
    }
    uint8_t TagOf(size_t entry) {
        Handle copy = nullptr;
        GetCachedRecord(&copy, &gDirectory[entry].ref, kRecordSize);
        uint8_t tag = copy[0];
        bool same = true;
        for (int i = 0; i < kRecordSize; ++i) same = same && copy[i] == tag;
        DisposHandle(copy);
        return same ? tag : 0xEE;
    }
    // Caches dirty records until `segments` segments are full.
    void FillSegments(int segments) {
        while (gDirectory.size() < (size_t)(segments * kRecordsPerSegment)) {
            Put((uint8_t)(gDirectory.size() % 200 + 1));
        }
    }

    Handle source_ = nullptr;

private:
    DWORD savedBudget_ = 0;
};

int16_t UseCount(int16_t segment) {
    int16_t count;
    std::memcpy(&count, RecordHeap + 8 * segment + 2, 2);
    return count;
}

HGLOBAL Segment(int16_t segment) {
    uint16_t h;
    std::memcpy(&h, RecordHeap + 8 * segment, 2);
    return h;
}

}  // namespace

TEST_F(RecordHeapTest, CopiesGoInAndComeOut) {
    size_t a = Put(0x11);
    size_t b = Put(0x22);
    EXPECT_EQ(RecordHeapSegments, 1);
    EXPECT_EQ(HIWORD(gDirectory[a].ref), Segment(0));
    EXPECT_EQ(TagOf(a), 0x11);
    EXPECT_EQ(TagOf(b), 0x22);
    int16_t count = UseCount(0);
    FillBytes(source_, kRecordSize, 0x33);
    CacheRef before = gDirectory[a].ref;
    PutCachedRecord(0, &source_, &gDirectory[a].ref, kRecordSize);
    EXPECT_EQ(gDirectory[a].ref, before) << "an existing copy is overwritten in place";
    EXPECT_EQ(UseCount(0), count) << "overwriting changes no use count";
    EXPECT_EQ(TagOf(a), 0x33);
    uint8_t entry[8];
    std::memcpy(entry, RecordHeap, 8);
    EXPECT_EQ(entry[4] | entry[5] | entry[6] | entry[7], 0) << "the spare words stay 0";
}

TEST_F(RecordHeapTest, FirstSegmentIsMadeWhateverTheFreeMemory) {
    AllowRoom(70000);
    ASSERT_LT(GlobalCompact(0), kRecordHeapFreeForNewSegment);
    Put(1);
    EXPECT_EQ(RecordHeapSegments, 1);
    EXPECT_EQ(UseCount(0), 1);
}

// A second segment needs 128,000 bytes free in one piece. Short of it, the
// store evicts a clean copy instead.
TEST_F(RecordHeapTest, SecondSegmentNeeds128000BytesFree) {
    struct Case { DWORD room; int16_t segments; bool evicted; };
    const Case kCases[] = {
        {kRecordHeapFreeForNewSegment - 1, 1, true},
        {kRecordHeapFreeForNewSegment, 2, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.room);
        size_t clean = Put(0x5C, false);
        FillSegments(1);  // the first segment is now full
        ASSERT_EQ(RecordHeapSegments, 1);
        AllowRoom(c.room);
        size_t extra = Put(0x77);
        EXPECT_EQ(RecordHeapSegments, c.segments);
        EXPECT_EQ(gDirectory[clean].ref == 0, c.evicted);
        EXPECT_EQ(TagOf(extra), 0x77);
        SetMemoryBudget(GetMemoryBudget() + 1000000);
        DisposeRecordHeap();
        gDirectory.clear();
    }
}

TEST_F(RecordHeapTest, FreeingTheLastCopyOfASegmentFreesIt) {
    FillSegments(1);
    size_t second = Put(0x42);
    ASSERT_EQ(RecordHeapSegments, 2);
    HGLOBAL secondSegment = Segment(1);
    EXPECT_EQ(RecordHeapCursor, 1);
    int globalsBefore = CountStandInHandles(HandleKind::Global);
    for (int i = 0; i < kRecordsPerSegment; ++i) FreeCachedRecord(&gDirectory[i].ref);
    EXPECT_EQ(RecordHeapSegments, 1);
    EXPECT_EQ(Segment(0), secondSegment) << "later entries move up";
    EXPECT_EQ(RecordHeapCursor, 0);
    EXPECT_EQ(CountStandInHandles(HandleKind::Global), globalsBefore - 1);
    EXPECT_EQ(TagOf(second), 0x42);
    FreeCachedRecord(&gDirectory[second].ref);
    EXPECT_EQ(gDirectory[second].ref, 0u);
    EXPECT_EQ(RecordHeapSegments, 0);
    EXPECT_EQ(RecordHeap, nullptr) << "no segment, no table";
}

// Eviction frees a copy in one segment while the cursor stands at another:
// the new block and its use count belong to the segment that gave it, so
// no segment is ever freed while it still holds a copy.
TEST_F(RecordHeapTest, EvictionCountsTheBlockWhereItWasMade) {
    size_t clean = Put(0x5C, false);  // in segment 0
    FillSegments(2);
    ASSERT_EQ(RecordHeapSegments, 2);
    ASSERT_EQ(RecordHeapCursor, 1);
    int16_t first = UseCount(0);
    int16_t second = UseCount(1);
    AllowRoom(kRecordHeapFreeForNewSegment - 1);  // no third segment
    size_t evicting = Put(0x99);
    EXPECT_EQ(gDirectory[clean].ref, 0u) << "the clean copy was evicted";
    EXPECT_EQ(HIWORD(gDirectory[evicting].ref), Segment(0));
    EXPECT_EQ(RecordHeapCursor, 0);
    EXPECT_EQ(UseCount(0), first);
    EXPECT_EQ(UseCount(1), second);
    // Free every other copy of segment 0: it must stay until the last one.
    HGLOBAL segment0 = Segment(0);
    for (size_t i = 0; i < gDirectory.size(); ++i) {
        if (i != evicting && HIWORD(gDirectory[i].ref) == segment0) FreeCachedRecord(&gDirectory[i].ref);
    }
    ASSERT_EQ(RecordHeapSegments, 2) << "segment 0 still holds the evicting copy";
    EXPECT_EQ(UseCount(0), 1);
    EXPECT_EQ(TagOf(evicting), 0x99);
}

TEST_F(RecordHeapTest, DirtyAndHeldCopiesAreNeverEvicted) {
    size_t held = Put(0x48, false);
    gDirectory[held].held = true;
    FillSegments(1);
    MemoryReserve = NewHandleHuge(65536, kAllowHuge);
    AllowRoom(70000);  // 135,540 bytes once the reserve is given up
    size_t extra = Put(0x11);
    EXPECT_EQ(MemoryReserve, nullptr) << "the reserve was given up";
    EXPECT_EQ(RecordHeapSegments, 2) << "and a new segment made with its room";
    EXPECT_NE(gDirectory[held].ref, 0u);
    EXPECT_EQ(TagOf(extra), 0x11);
    ASSERT_EQ(GetMessageBoxJournal().size(), 1u);
    const MessageBoxRecord& box = GetMessageBoxJournal()[0];
    EXPECT_EQ(box.owner, 0);
    EXPECT_EQ(box.caption, "DANGER:  Memory very low!");
    EXPECT_EQ(box.text, "Please close all windows and save as soon as possible");
    EXPECT_EQ(box.style & MB_ICONMASK, (UINT)MB_ICONEXCLAMATION);
}

TEST_F(RecordHeapTest, NoRoomAndNoReserveIsFatal) {
    FillSegments(1);
    MemoryReserve = NewHandle(10000);  // too small to make room for a segment
    AllowRoom(100000);
    EXPECT_EXIT(Put(0x11), ::testing::ExitedWithCode(1),
                "DANGER:  Memory very low!: Please close all windows(.|\n)*"
                "FATAL ERROR!: Out of memory\\.");
}

TEST_F(RecordHeapTest, NoFirstSegmentIsFatal) {
    AllowRoom(1000);
    EXPECT_EXIT(Put(1), ::testing::ExitedWithCode(1), "FATAL ERROR!: Out of memory\\.");
}

TEST_F(RecordHeapTest, BrokenCopiesAreFatal) {
    size_t a = Put(1);
    EXPECT_FALSE(CheckCacheNotDiscarded(&gDirectory[a].ref));
    EXPECT_EQ(LocalFlagsOf(0), 0u);
    CacheRef none = 0;
    Handle dest = nullptr;
    EXPECT_EXIT(GetCachedRecord(&dest, &none, kRecordSize), ::testing::ExitedWithCode(1), "1147");
    FailNextCalls("GlobalLock", 1);
    EXPECT_EXIT(PutCachedRecord(0, &source_, &gDirectory[a].ref, kRecordSize),
                ::testing::ExitedWithCode(1), "1145");
}

// A block that LocalFree refuses (it is locked) loses its reference all the
// same, and its segment keeps its count.
TEST_F(RecordHeapTest, RefusedFreeClearsTheReference) {
    size_t a = Put(1);
    CacheRef ref = gDirectory[a].ref;
    ASSERT_NE(LockCachedRecord(ref), nullptr);
    FreeCachedRecord(&gDirectory[a].ref);
    EXPECT_EQ(gDirectory[a].ref, 0u);
    EXPECT_EQ(UseCount(0), 1);
    UnlockCachedRecord(ref);
    EXPECT_EQ(LocalFreeIn(ref), 0u);
}
