// Conformance tests of KERNEL global memory and the stand-in's budget.
#include <gtest/gtest.h>

#include <cstring>

#include "win16/kernel/localheap.h"
#include "win16/kernel/memory.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

// Gives each test a budget of `room` bytes above what is already in use
// (other tests of this executable may keep blocks) and puts it back after.
class GlobalMemory : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        savedBudget_ = GetMemoryBudget();
    }
    void TearDown() override {
        ClearInjectedFaults();
        SetMemoryBudget(savedBudget_);
    }
    void AllowRoom(DWORD room) { SetMemoryBudget(GetMemoryInUse() + room); }

private:
    DWORD savedBudget_ = 0;
};

uint8_t* Lock(HGLOBAL h) { return static_cast<uint8_t*>(GlobalLock(h)); }

}  // namespace

// The budget counts exactly the sizes asked for; what is left is both the
// largest free block and the free space.
TEST_F(GlobalMemory, AllocationFailsAtTheBudget) {
    AllowRoom(1000);
    HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 600);
    ASSERT_NE(a, 0);
    EXPECT_EQ(GlobalCompact(0), 400u);
    EXPECT_EQ(GetFreeSpace(0), 400u);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 401), 0) << "one byte over the budget";
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 400);
    ASSERT_NE(b, 0) << "exactly what is left";
    EXPECT_EQ(GlobalCompact(1), 0u);
    EXPECT_EQ(GlobalReAlloc(a, 601, 0), 0) << "growth is held to the budget too";
    EXPECT_EQ(GlobalSize(a), 600u) << "a refused growth leaves the block";
    EXPECT_EQ(GlobalFree(b), 0);
    EXPECT_EQ(GlobalCompact(0), 400u) << "a freed block gives its bytes back";
    EXPECT_EQ(GlobalFree(a), 0);
}

TEST_F(GlobalMemory, SizeIsWhatWasAsked) {
    const DWORD kSizes[] = {1, 13, 65535, 65536, 200000};
    for (DWORD size : kSizes) {
        SCOPED_TRACE(size);
        DWORD before = GetMemoryInUse();
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        ASSERT_NE(h, 0);
        EXPECT_EQ(GlobalSize(h), size);
        EXPECT_EQ(GetMemoryInUse(), before + size);
        uint8_t* p = Lock(h);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[size - 1], 0) << "GMEM_ZEROINIT clears every byte";
        GlobalUnlock(h);
        GlobalFree(h);
    }
}

// Windows: a moveable, unlocked block may move when it grows; the contents
// move with it and the handle stays the same.
TEST_F(GlobalMemory, GrowingMovesAMoveableBlock) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
    uint8_t* before = Lock(h);
    for (int i = 0; i < 64; ++i) before[i] = (uint8_t)i;
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 5000, GMEM_ZEROINIT), h);
    uint8_t* after = Lock(h);
    EXPECT_NE(after, before);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(after[i], i);
    EXPECT_EQ(after[64], 0) << "GMEM_ZEROINIT clears the new bytes";
    EXPECT_EQ(after[4999], 0);
    EXPECT_EQ(LOWORD(GlobalHandle(before)), 0) << "the old address belongs to no block";
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_DEATH((void)*(volatile uint8_t*)before, "use-after-free");
#endif
    GlobalUnlock(h);
    GlobalFree(h);
}

// A block grown ten bytes at a time, as the data file's tables grow: the
// budget counts exactly the size asked for, whatever room the stand-in
// keeps behind the block, so growth stops at the budget to the byte; the
// contents go along. In the sanitizer build every growth moves the block,
// so that a pointer kept across one is reported.
TEST_F(GlobalMemory, GrowingStepByStepCountsOnlyTheSizeAskedFor) {
    AllowRoom(1000);
    DWORD before = GetMemoryInUse();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 10);
    ASSERT_NE(h, 0);
    Lock(h)[9] = 1;
    uint8_t* last = Lock(h);
    GlobalUnlock(h);
    GlobalUnlock(h);
    for (DWORD size = 20; size <= 1000; size += 10) {
        SCOPED_TRACE(size);
        ASSERT_EQ(GlobalReAlloc(h, size, GMEM_ZEROINIT), h);
        EXPECT_EQ(GetMemoryInUse(), before + size);
        uint8_t* p = Lock(h);
        EXPECT_EQ(p[size - 10], 0) << "GMEM_ZEROINIT clears the new bytes";
        p[size - 1] = (uint8_t)(size / 10);
#if defined(MVTX_SANITIZE)
        EXPECT_NE(p, last) << "the sanitizer build moves every grown block";
#endif
        last = p;
        GlobalUnlock(h);
    }
    EXPECT_EQ(GlobalReAlloc(h, 1001, 0), 0) << "one byte over the budget";
    EXPECT_EQ(GlobalCompact(0), 0u);
    uint8_t* p = Lock(h);
    for (DWORD step = 1; step <= 100; ++step) ASSERT_EQ(p[10 * step - 1], step);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GetMemoryInUse(), before);
}

// Windows: a locked or fixed block is only reallocated in place unless
// GMEM_MOVEABLE lets it move; shrinking always stays in place.
TEST_F(GlobalMemory, LockedAndFixedBlocksMoveOnlyWhenAllowed) {
    struct Case { UINT allocFlags; bool locked; UINT reallocFlags; bool grows; const char* why; };
    const Case kCases[] = {
        {GMEM_MOVEABLE, false, 0, true, "unlocked moveable block moves"},
        {GMEM_MOVEABLE, true, 0, false, "locked block cannot move"},
        {GMEM_MOVEABLE, true, GMEM_MOVEABLE, true, "GMEM_MOVEABLE lets a locked block move"},
        {GMEM_FIXED, false, 0, false, "fixed block cannot move"},
        {GMEM_FIXED, false, GMEM_MOVEABLE, true, "GMEM_MOVEABLE lets a fixed block move"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HGLOBAL h = GlobalAlloc(c.allocFlags, 100);
        uint8_t* p = Lock(h);
        std::memset(p, 0x5A, 100);
        if (!c.locked) GlobalUnlock(h);
        EXPECT_EQ(GlobalReAlloc(h, 200, c.reallocFlags), c.grows ? h : 0);
        EXPECT_EQ(GlobalSize(h), c.grows ? 200u : 100u);
        ASSERT_EQ(GlobalReAlloc(h, 50, 0), h);
        uint8_t* q = Lock(h);
        EXPECT_EQ(q[49], 0x5A);
        ASSERT_EQ(GlobalReAlloc(h, 10, 0), h);
        EXPECT_EQ(Lock(h), q) << "shrinking stays in place";
        while (GlobalUnlock(h)) {
        }
        EXPECT_EQ(GlobalFree(h), 0);
    }
}

// Windows: GlobalLock counts only for moveable blocks, GlobalUnlock answers
// whether the block is still locked, and a locked block cannot be freed.
TEST_F(GlobalMemory, LockCountsAndFreeingALockedBlock) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 10);
    GlobalLock(h);
    GlobalLock(h);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalFree(h), h) << "refused while locked";
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)) << "an unlock too many answers 0";
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalSize(h), 0u) << "a freed handle is no block";
    EXPECT_EQ(GlobalLock(h), nullptr);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 10);
    EXPECT_NE(GlobalLock(fixed), nullptr);
    EXPECT_EQ(GlobalFlags(fixed) & GMEM_LOCKCOUNT, 0u) << "a fixed block has no lock count";
    EXPECT_EQ(GlobalFree(fixed), 0);
}

TEST_F(GlobalMemory, GlobalHandleFindsTheBlockFromAnyAddressInside) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 70000);
    uint8_t* p = Lock(h);
    const size_t kOffsets[] = {0, 1, 65535, 65536, 69999};
    for (size_t offset : kOffsets) {
        SCOPED_TRACE(offset);
        DWORD found = GlobalHandle(p + offset);
        EXPECT_EQ(LOWORD(found), h);
        EXPECT_EQ(HIWORD(found), h) << "the selector is the same number";
    }
    EXPECT_NE(LOWORD(GlobalHandle(p + 70000)), h) << "one past the end is outside";
    EXPECT_EQ(GlobalHandle(nullptr), 0u);
    int onTheStack = 0;
    EXPECT_EQ(GlobalHandle(&onTheStack), 0u);
    GlobalUnlock(h);
    GlobalFree(h);
}

// Handles of the shared space that are not global memory are refused by
// every global and local call.
TEST_F(GlobalMemory, WrongKindHandlesAreRefused) {
    int pen = 0;
    HANDLE h = NewStandInHandle(HandleKind::Pen, &pen);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFlags(h), 0u);
    EXPECT_EQ(GlobalReAlloc(h, 10, 0), 0);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_FALSE(LocalInit(h, 0, 1000));
    EXPECT_EQ(StandInHandleKind(h), HandleKind::Pen) << "nothing freed the pen";
    FreeStandInHandle(h, HandleKind::Pen);
}

TEST_F(GlobalMemory, InjectedFaultsFailTheWindowsWay) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 10);
    DWORD inUse = GetMemoryInUse();

    FailNextCalls("GlobalAlloc", 1);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 10), 0);
    EXPECT_EQ(GetMemoryInUse(), inUse);

    FailNextCalls("GlobalReAlloc", 1);
    EXPECT_EQ(GlobalReAlloc(h, 20, 0), 0);
    EXPECT_EQ(GlobalSize(h), 10u);

    FailNextCalls("GlobalLock", 1);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u) << "a failed lock counts nothing";

    EXPECT_NE(GlobalLock(h), nullptr) << "the plan is used up";
    GlobalUnlock(h);
    GlobalFree(h);
}

// Windows: a zero-byte moveable block is made discarded; GlobalReAlloc
// with a size gives it memory again, and a zero size with GMEM_MOVEABLE
// discards it.
TEST_F(GlobalMemory, ZeroByteMoveableBlockIsDiscarded) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(h, 0);
    EXPECT_TRUE(GlobalFlags(h) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalLock(h), nullptr);
    ASSERT_EQ(GlobalReAlloc(h, 8, GMEM_ZEROINIT), h);
    EXPECT_FALSE(GlobalFlags(h) & GMEM_DISCARDED);
    EXPECT_EQ(Lock(h)[7], 0);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
    EXPECT_TRUE(GlobalFlags(h) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFree(h), 0);
}

// Windows: unlocked discardable blocks give way, least recently used first,
// when an allocation needs their room; locked ones never do.
TEST_F(GlobalMemory, DiscardableBlocksGiveWayToAnAllocation) {
    AllowRoom(1500);
    HGLOBAL older = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 500);
    HGLOBAL newer = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 500);
    HGLOBAL locked = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 500);
    GlobalLock(older);
    GlobalUnlock(older);
    GlobalLock(newer);
    GlobalUnlock(newer);
    GlobalLock(locked);
    HGLOBAL wanted = GlobalAlloc(GMEM_MOVEABLE, 400);
    ASSERT_NE(wanted, 0);
    EXPECT_TRUE(GlobalFlags(older) & GMEM_DISCARDED);
    EXPECT_FALSE(GlobalFlags(newer) & GMEM_DISCARDED);
    EXPECT_FALSE(GlobalFlags(locked) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 700), 0) << "the locked block's room is not to be had";
    EXPECT_TRUE(GlobalFlags(newer) & GMEM_DISCARDED) << "it was given up trying";

    ASSERT_EQ(GlobalReAlloc(wanted, 0, GMEM_MODIFY | GMEM_DISCARDABLE), wanted);
    EXPECT_TRUE(GlobalFlags(wanted) & GMEM_DISCARDABLE);
    EXPECT_EQ(GlobalCompact(1000), 1000u) << "GlobalCompact discards to reach its goal";
    EXPECT_TRUE(GlobalFlags(wanted) & GMEM_DISCARDED);
    GlobalUnlock(locked);
    for (HGLOBAL h : {older, newer, locked, wanted}) EXPECT_EQ(GlobalFree(h), 0);
}
