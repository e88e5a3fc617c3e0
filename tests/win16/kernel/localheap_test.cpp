// Conformance tests of KERNEL local heaps inside global segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "win16/kernel/localheap.h"
#include "win16/kernel/memory.h"
#include "win16/standin/faults.h"

namespace {

constexpr DWORD kSegmentSize = 64000;
constexpr UINT kHeapEnd = kSegmentSize - 16;        // as the record heap sets it up
constexpr UINT kArena = kHeapEnd - 16;              // less the heap's bookkeeping

// One 64,000-byte segment with a heap over all but its last 16 bytes,
// current for the test.
class LocalHeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        segment_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kSegmentSize);
        ASSERT_NE(segment_, 0);
        ASSERT_TRUE(LocalInit(segment_, 0, kHeapEnd));
        previous_ = SwitchLocalHeap(segment_);
    }
    void TearDown() override {
        ClearInjectedFaults();
        SwitchLocalHeap(previous_);
        GlobalFree(segment_);
    }
    uint8_t* LockBytes(HLOCAL h) { return static_cast<uint8_t*>(LocalLock(h)); }

    HGLOBAL segment_ = 0;
    UINT previous_ = 0;
};

// Allocates blocks of `size` until the heap refuses; returns them.
std::vector<HLOCAL> FillHeap(UINT flags, UINT size) {
    std::vector<HLOCAL> blocks;
    for (HLOCAL h; (h = LocalAlloc(flags, size)) != 0;) blocks.push_back(h);
    return blocks;
}

}  // namespace

// Each block costs its size rounded up to 4 plus a 4-byte header, so the
// heap is full exactly when the arena has no room for one more span.
TEST_F(LocalHeapTest, HeapFillsWhereItsCapacitySays) {
    struct Case { UINT size; size_t expected; };
    const Case kCases[] = {
        {100, kArena / 104},  // 100 + 4 = 104 per block
        {101, kArena / 108},          // 101 rounds up to 104, + 4
        {1, kArena / 8},
        {4000, kArena / 4004},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.size);
        std::vector<HLOCAL> blocks = FillHeap(LMEM_MOVEABLE, c.size);
        EXPECT_EQ(blocks.size(), c.expected);
        for (HLOCAL h : blocks) ASSERT_EQ(LocalFree(h), 0);
    }
}

TEST_F(LocalHeapTest, LastGapIsUsedExactly) {
    std::vector<HLOCAL> blocks = FillHeap(LMEM_MOVEABLE, 100);
    UINT left = kArena - (UINT)blocks.size() * 104;
    EXPECT_EQ(LocalCompact(0), left - 4) << "the largest block an allocation could get";
    HLOCAL last = LocalAlloc(LMEM_FIXED, left - 4);
    ASSERT_NE(last, 0);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 0), 0) << "not even a header is left";
    EXPECT_EQ(LocalCompact(0), 0u);
    LocalFree(last);
    for (HLOCAL h : blocks) LocalFree(h);
    EXPECT_EQ(LocalCompact(0), kArena - 4);
}

// The heap's bytes are the segment's own bytes.
TEST_F(LocalHeapTest, BlocksLieInsideTheSegment) {
    HLOCAL h = LocalAlloc(LHND, 40);
    uint8_t* p = LockBytes(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(LOWORD(GlobalHandle(p)), segment_);
    EXPECT_EQ(LOWORD(GlobalHandle(p + 39)), segment_);
    EXPECT_EQ(p[39], 0) << "LHND clears the block";
    EXPECT_EQ(LocalSize(h), 40u);
    LocalUnlock(h);
    LocalFree(h);
}

// A segment that moves takes its heap along: the heap keeps offsets.
TEST_F(LocalHeapTest, HeapMovesWithItsSegment) {
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 8);
    std::memcpy(LockBytes(h), "ledger!", 8);
    LocalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(segment_, kSegmentSize + 100, 0), segment_);
    uint8_t* p = LockBytes(h);
    EXPECT_EQ(LOWORD(GlobalHandle(p)), segment_);
    EXPECT_STREQ(reinterpret_cast<char*>(p), "ledger!");
    LocalUnlock(h);
    LocalFree(h);
}

// Windows: an allocation that finds no gap compacts the heap, sliding
// unlocked moveable blocks together; fixed and locked blocks stay put.
TEST_F(LocalHeapTest, CompactionMovesOnlyUnlockedMoveableBlocks) {
    std::vector<HLOCAL> blocks = FillHeap(LMEM_MOVEABLE, 996);  // 1000 bytes each
    ASSERT_GE(blocks.size(), 10u);
    for (size_t i = 0; i < blocks.size(); ++i) std::memset(LockBytes(blocks[i]), (int)i, 996);
    for (size_t i = 0; i < blocks.size(); ++i) LocalUnlock(blocks[i]);
    uint8_t* pinned = LockBytes(blocks[5]);
    for (size_t i = 0; i < blocks.size(); i += 2) {
        LocalFree(blocks[i]);
    }
    // Half the heap is free, but no gap holds 2,000 bytes until it is
    // compacted.
    HLOCAL big = LocalAlloc(LMEM_MOVEABLE, 1996);
    ASSERT_NE(big, 0);
    EXPECT_EQ(LockBytes(blocks[5]), pinned) << "a locked block never moves";
    LocalUnlock(blocks[5]);
    for (size_t i = 1; i < blocks.size(); i += 2) {
        SCOPED_TRACE(i);
        uint8_t* p = LockBytes(blocks[i]);
        EXPECT_EQ(p[0], (uint8_t)i);
        EXPECT_EQ(p[995], (uint8_t)i);
        LocalUnlock(blocks[i]);
    }
    LocalUnlock(blocks[5]);
    for (size_t i = 1; i < blocks.size(); i += 2) LocalFree(blocks[i]);
    LocalFree(blocks[5]);
    LocalFree(big);
}

TEST_F(LocalHeapTest, ReAllocGrowsInPlaceOrMovesKeepingTheContents) {
    HLOCAL a = LocalAlloc(LMEM_MOVEABLE, 16);
    HLOCAL b = LocalAlloc(LMEM_MOVEABLE, 16);
    std::memcpy(LockBytes(a), "0123456789abcdef", 16);
    LocalUnlock(a);
    ASSERT_EQ(LocalReAlloc(a, 400, LMEM_ZEROINIT), a) << "b is in the way, so a moves";
    uint8_t* p = LockBytes(a);
    EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);
    EXPECT_EQ(p[16], 0);
    EXPECT_EQ(p[399], 0);
    HLOCAL c = LocalAlloc(LMEM_FIXED, 100);
    ASSERT_NE(c, 0);
    EXPECT_EQ(LocalReAlloc(a, 4000, 0), 0) << "locked, and c lies right behind it";
    EXPECT_EQ(LocalSize(a), 400u);
    LocalUnlock(a);
    ASSERT_EQ(LocalReAlloc(a, 8, 0), a);
    EXPECT_EQ(LocalSize(a), 8u);
    EXPECT_EQ(std::memcmp(LockBytes(a), "01234567", 8), 0);
    LocalUnlock(a);
    LocalFree(a);
    LocalFree(b);
    LocalFree(c);
}

// Windows: a growth that the heap cannot hold fails and leaves the block.
TEST_F(LocalHeapTest, ReAllocBeyondTheHeapFailsAndKeepsTheBlock) {
    HLOCAL a = LocalAlloc(LMEM_MOVEABLE, 100);
    std::memset(LockBytes(a), 0x33, 100);
    LocalUnlock(a);
    std::vector<HLOCAL> rest = FillHeap(LMEM_FIXED, 1000);
    EXPECT_EQ(LocalReAlloc(a, 5000, 0), 0);
    EXPECT_EQ(LocalSize(a), 100u);
    EXPECT_EQ(LockBytes(a)[99], 0x33);
    LocalUnlock(a);
    for (HLOCAL h : rest) LocalFree(h);
    LocalFree(a);
}

TEST_F(LocalHeapTest, LockedBlockCannotBeFreed) {
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 10);
    LocalLock(h);
    EXPECT_EQ(LocalFlags(h) & LMEM_LOCKCOUNT, 1u);
    EXPECT_EQ(LocalFree(h), h);
    EXPECT_FALSE(LocalUnlock(h));
    EXPECT_EQ(LocalFree(h), 0);
    EXPECT_EQ(LocalFree(h), h) << "a freed handle is no block";
    EXPECT_EQ(LocalSize(h), 0u);
    EXPECT_EQ(LocalLock(h), nullptr);
}

TEST_F(LocalHeapTest, DiscardedBlocks) {
    HLOCAL empty = LocalAlloc(LMEM_MOVEABLE, 0);
    ASSERT_NE(empty, 0);
    EXPECT_TRUE(LocalFlags(empty) & LMEM_DISCARDED) << "a zero-byte moveable block is born discarded";
    EXPECT_EQ(LocalLock(empty), nullptr);
    ASSERT_EQ(LocalReAlloc(empty, 12, LMEM_ZEROINIT), empty);
    EXPECT_FALSE(LocalFlags(empty) & LMEM_DISCARDED);

    // Unlocked discardable blocks give way when the heap is otherwise full.
    HLOCAL cache = LocalAlloc(LMEM_MOVEABLE | LMEM_DISCARDABLE, 20000);
    ASSERT_NE(cache, 0);
    HLOCAL wanted = LocalAlloc(LMEM_MOVEABLE, 50000);
    ASSERT_NE(wanted, 0);
    EXPECT_TRUE(LocalFlags(cache) & LMEM_DISCARDED);
    EXPECT_EQ(LocalSize(cache), 0u);
    for (HLOCAL h : {empty, cache, wanted}) EXPECT_EQ(LocalFree(h), 0);
}

// Local handles are numbers of the heap that made them: the current
// segment decides which heap a call acts on.
TEST_F(LocalHeapTest, SwitchLocalHeapChangesTheCurrentSegment) {
    HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE, 2000);
    ASSERT_TRUE(LocalInit(other, 100, 2000));
    HLOCAL here = LocalAlloc(LMEM_MOVEABLE, 3000);
    EXPECT_EQ(SwitchLocalHeap(other), segment_);
    EXPECT_EQ(LocalSize(here), 0u) << "no such block in the other heap";
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, 3000), 0) << "the small heap cannot hold it";
    HLOCAL there = LocalAlloc(LMEM_MOVEABLE, 100);
    uint8_t* p = LockBytes(there);
    EXPECT_EQ(LOWORD(GlobalHandle(p)), other);
    uint8_t* base = static_cast<uint8_t*>(GlobalLock(other));
    GlobalUnlock(other);
    EXPECT_GE(p - base, 100 + 16 + 4) << "the heap begins where LocalInit said";
    LocalUnlock(there);
    EXPECT_EQ(SwitchLocalHeap(segment_), other);
    EXPECT_EQ(LocalSize(here), 3000u);
    EXPECT_EQ(LocalFree(here), 0);
    EXPECT_EQ(GlobalFree(other), 0);
    SwitchLocalHeap(other);
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, 4), 0) << "a freed segment has no heap";
    SwitchLocalHeap(segment_);
}

TEST(LocalHeapDefault, ProgramSegmentIsMadeOnFirstUse) {
    UINT previous = SwitchLocalHeap(0);
    HLOCAL h = LocalAlloc(LMEM_FIXED, 32);
    ASSERT_NE(h, 0);
    void* p = LocalLock(h);
    HGLOBAL own = LOWORD(GlobalHandle(p));
    EXPECT_EQ(GlobalSize(own), 64000u);
    EXPECT_EQ(LocalFree(h), 0);
    SwitchLocalHeap(previous);
}

TEST_F(LocalHeapTest, InjectedFaultsFailTheWindowsWay) {
    FailNextCalls("LocalAlloc", 1);
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, 10), 0);
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 10);
    ASSERT_NE(h, 0);
    FailNextCalls("LocalReAlloc", 1);
    EXPECT_EQ(LocalReAlloc(h, 20, 0), 0);
    EXPECT_EQ(LocalSize(h), 10u);
    LocalFree(h);
    FailNextCalls("LocalInit", 1);
    EXPECT_FALSE(LocalInit(segment_, 0, 1000));
    EXPECT_NE(LocalAlloc(LMEM_MOVEABLE, 10), 0) << "a refused LocalInit leaves the heap as it was";
}

TEST(LocalInitArguments, RangeMustLieInTheBlock) {
    HGLOBAL segment = GlobalAlloc(GMEM_MOVEABLE, 1000);
    struct Case { UINT start, end; BOOL ok; const char* why; };
    const Case kCases[] = {
        {0, 1000, TRUE, "the whole block"},
        {0, 1001, FALSE, "past the block's end"},
        {500, 500, FALSE, "empty"},
        {600, 500, FALSE, "backwards"},
        {0, 15, FALSE, "smaller than the bookkeeping"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(LocalInit(segment, c.start, c.end), c.ok);
    }
    GlobalFree(segment);
}

// A long mix of allocations, frees, growths, shrinks and locks of blocks of
// many sizes, as a record cache makes them: every block keeps its own bytes
// through every move and compaction, no two blocks overlap, and the heap
// reports exactly the room its blocks leave.
TEST_F(LocalHeapTest, MixedTrafficKeepsEveryBlockWhole) {
    struct Live { HLOCAL h; UINT size; uint8_t fill; bool locked; };
    std::vector<Live> live;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto fill = [this](const Live& b) {
        uint8_t* p = LockBytes(b.h);
        std::memset(p, b.fill, b.size);
        LocalUnlock(b.h);
    };
    for (int step = 0; step < 20000; ++step) {
        uint32_t op = next(10);
        if (op < 5 || live.empty()) {
            Live b{0, (UINT)(1 + next(600)), (uint8_t)(1 + step % 250), false};
            b.h = LocalAlloc(next(8) == 0 ? LMEM_FIXED : LMEM_MOVEABLE, b.size);
            if (b.h == 0) continue;  // full: the frees below make room again
            fill(b);
            live.push_back(b);
        } else if (op < 8) {
            size_t i = next((uint32_t)live.size());
            if (live[i].locked) LocalUnlock(live[i].h);
            ASSERT_EQ(LocalFree(live[i].h), 0);
            live[i] = live.back();
            live.pop_back();
        } else if (op < 9) {
            Live& b = live[next((uint32_t)live.size())];
            UINT size = (UINT)(1 + next(900));
            if (LocalReAlloc(b.h, size, 0) != 0) {
                b.size = size;
                fill(b);
            }
        } else {
            Live& b = live[next((uint32_t)live.size())];
            if (b.locked) LocalUnlock(b.h); else LocalLock(b.h);
            b.locked = !b.locked;
        }
        if (step % 500 != 0) continue;
        SCOPED_TRACE(step);
        UINT spans = 0;
        std::vector<std::pair<uint8_t*, UINT>> ranges;
        for (const Live& b : live) {
            uint8_t* p = LockBytes(b.h);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(LocalSize(b.h), b.size);
            for (UINT k = 0; k < b.size; ++k) ASSERT_EQ(p[k], b.fill) << "block " << b.h << " byte " << k;
            LocalUnlock(b.h);
            ranges.push_back({p, b.size});
            spans += ((b.size + 3) & ~3u) + 4;
        }
        std::sort(ranges.begin(), ranges.end());
        for (size_t k = 1; k < ranges.size(); ++k) ASSERT_LE(ranges[k - 1].first + ranges[k - 1].second, ranges[k].first);
        EXPECT_LE(LocalCompact(0) + 4, kArena - spans + 4) << "no gap is larger than the room left";
    }
    for (const Live& b : live) {
        if (b.locked) LocalUnlock(b.h);
        EXPECT_EQ(LocalFree(b.h), 0);
    }
    EXPECT_EQ(LocalCompact(0), kArena - 4) << "every byte is free again";
}
