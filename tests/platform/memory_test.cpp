// Tests of Handles, pointer blocks, the fatal checks of the memory layer
// and the byte, bit and stack utilities.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/memory.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"
#include "win16/win16.h"

namespace {

class HandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        ClearMessageBoxJournal();
        gPlatformHooks = PlatformHooks{};
        savedBudget_ = GetMemoryBudget();
        AbortFlag = 0;
    }
    void TearDown() override {
        ClearInjectedFaults();
        gPlatformHooks = PlatformHooks{};
        SetMemoryBudget(savedBudget_);
    }
    void AllowRoom(DWORD room) { SetMemoryBudget(GetMemoryInUse() + room); }

private:
    DWORD savedBudget_ = 0;
};

HGLOBAL BlockOf(const void* p) { return LOWORD(GlobalHandle(p)); }

void FillPattern(uint8_t* p, int32_t n) {
    for (int32_t i = 0; i < n; ++i) p[i] = (uint8_t)(i * 7 + 3);
}

bool HasPattern(const uint8_t* p, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (p[i] != (uint8_t)(i * 7 + 3)) return false;
    }
    return true;
}

// A purge that frees one block that the test set aside, once.
Handle gSpare = nullptr;
int gPurgeCalls = 0;
uint32_t gPurgeWanted = 0;
bool PurgeSpare(uint32_t wanted) {
    ++gPurgeCalls;
    gPurgeWanted = wanted;
    if (gSpare == nullptr) return false;
    DisposeAndClear(&gSpare);
    return true;
}

}  // namespace

TEST_F(HandleTest, SizeTrailerSitsInTheLastFourBytes) {
    EXPECT_EQ(GetHandleSize(nullptr), 0);
    Handle empty = NewHandle(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetHandleSize(empty), 0);
    Handle h = NewHandle(10);
    EXPECT_EQ(GlobalSize(BlockOf(h)), 14u);
    int32_t trailer;
    std::memcpy(&trailer, h + 10, 4);
    EXPECT_EQ(trailer, 10);
    EXPECT_EQ(GlobalFlags(BlockOf(h)) & GMEM_LOCKCOUNT, 1u) << "locked once for its life";
    DisposHandle(h);
    DisposHandle(empty);
}

TEST_F(HandleTest, HugeBlocksNeedToBeAllowed) {
    Handle largest = NewHandle(65531);
    EXPECT_EQ(GlobalSize(BlockOf(largest)), 65535u);
    DisposHandle(largest);
    Handle huge = NewHandleHuge(65532, kAllowHuge);
    EXPECT_EQ(GetHandleSize(huge), 65532);
    EXPECT_EQ(GlobalSize(BlockOf(huge)), 65536u);
    DisposHandle(huge);
    Handle bigger = NewHandleHuge(200000, kAllowHuge);
    bigger[199999] = 1;
    EXPECT_EQ(GetHandleSize(bigger), 200000) << "the trailer lies far beyond the first 64 KB";
    DisposHandle(bigger);
}

TEST_F(HandleTest, ABlockThatReaches64KIsFatal) {
    EXPECT_EXIT(NewHandle(65532), ::testing::ExitedWithCode(1),
                "Fatal Error: Fatal Error:  1149, Attempt to allocate huge data\\.");
    Handle h = NewHandle(100);
    EXPECT_EXIT(SetHandleSize(&h, 65532), ::testing::ExitedWithCode(1), "1149");
    DisposHandle(h);
}

// Growing keeps every old byte and shrinking the first `size` bytes, both
// when Windows reallocates the block and when it refuses and the contents
// are copied into a new one.
TEST_F(HandleTest, ResizeKeepsTheContents) {
    struct Case { int32_t from, to; bool reallocFails; const char* why; };
    const Case kCases[] = {
        {100, 5000, false, "grows by GlobalReAlloc"},
        {100, 5000, true, "grows by copying"},
        {5000, 100, false, "shrinks by GlobalReAlloc"},
        {5000, 100, true, "shrinks by copying"},
        {100, 100, true, "same size by copying"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Handle h = NewHandle(c.from);
        FillPattern(h, c.from);
        DWORD inUse = GetMemoryInUse();
        if (c.reallocFails) FailNextCalls("GlobalReAlloc", 1);
        SetHandleSize(&h, c.to);
        EXPECT_EQ(GetHandleSize(h), c.to);
        EXPECT_TRUE(HasPattern(h, c.from < c.to ? c.from : c.to));
        EXPECT_EQ(GetMemoryInUse(), inUse + (DWORD)c.to - (DWORD)c.from) << "the old block is gone";
        EXPECT_EQ(GlobalFlags(BlockOf(h)) & GMEM_LOCKCOUNT, 1u);
        DisposHandle(h);
    }
}

TEST_F(HandleTest, ReallocGivesABlockOfTheSize) {
    Handle h = nullptr;
    ReallocHandle(&h, 64);
    ASSERT_NE(h, nullptr) << "a null handle gets a fresh block";
    EXPECT_EQ(GetHandleSize(h), 64);
    DWORD inUse = GetMemoryInUse();
    FailNextCalls("GlobalReAlloc", 1);
    ReallocHandle(&h, 32);
    EXPECT_EQ(GetHandleSize(h), 32);
    EXPECT_EQ(GetMemoryInUse(), inUse - 32) << "the refused block was disposed";
    DisposHandle(h);
}

TEST_F(HandleTest, ClearedHandleReplacesTheOldOne) {
    Handle h = NewHandle(10);
    HGLOBAL old = BlockOf(h);
    NewClearedHandle(&h, 300);
    EXPECT_EQ(GetHandleSize(h), 300);
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(h[299], 0);
    EXPECT_EQ(GlobalSize(old), 0u) << "the old block was disposed";
    DisposHandle(h);
}

TEST_F(HandleTest, HandToHandLeavesTheOriginal) {
    Handle original = NewHandle(40);
    FillPattern(original, 40);
    Handle h = original;
    HandToHand(&h);
    EXPECT_NE(h, original);
    EXPECT_EQ(GetHandleSize(h), 40);
    EXPECT_TRUE(HasPattern(h, 40));
    EXPECT_TRUE(HasPattern(original, 40)) << "still allocated and unchanged";
    EXPECT_EQ(GetHandleSize(original), 40);
    DisposHandle(h);
    DisposHandle(original);
    Handle copy = nullptr;
    EXPECT_EQ(PtrToHand("abc", &copy, 4), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(copy), "abc");
    DisposHandle(copy);
}

// When Windows refuses, the purge runs with the block size wanted and,
// when it freed something, the allocation is tried again.
TEST_F(HandleTest, AllocationPurgesAndRetries) {
    gSpare = NewHandle(5000);
    AllowRoom(1000);
    gPurgeCalls = 0;
    gPlatformHooks.PurgeMemory = PurgeSpare;
    Handle h = NewHandle(3000);
    EXPECT_EQ(GetHandleSize(h), 3000);
    EXPECT_EQ(gPurgeCalls, 1);
    EXPECT_EQ(gPurgeWanted, 3004u) << "the size with its trailer";
    DisposHandle(h);
}

TEST_F(HandleTest, NoMemoryAfterThePurgeIsFatal) {
    gSpare = nullptr;
    AllowRoom(1000);
    gPlatformHooks.PurgeMemory = PurgeSpare;
    EXPECT_EXIT(NewHandle(3000), ::testing::ExitedWithCode(1),
                "Fatal Error: NewHandle got zero handle from GlobalAlloc");
    FailNextCalls("GlobalLock", 1);
    EXPECT_EXIT(NewHandle(10), ::testing::ExitedWithCode(1),
                "Fatal Error: NewHandle got zero pointer from GlobalLock");
}

// A purge that disposes the very block being resized (a cache whose
// storage is growing) must not leave the resize copying a freed block.
Handle gGrowing = nullptr;
bool PurgeTheGrowingBlock(uint32_t) {
    bool pinned = HandleIsPinned(gGrowing);
    DisposHandle(gGrowing);  // refused while it is pinned
    DisposeAndClear(&gSpare);
    return pinned;
}

TEST_F(HandleTest, PurgeDuringAResizeNeverDisposesTheBlock) {
    gGrowing = NewHandle(2000);
    FillPattern(gGrowing, 2000);
    gSpare = NewHandle(10000);
    AllowRoom(1000);
    gPlatformHooks.PurgeMemory = PurgeTheGrowingBlock;
    SetHandleSize(&gGrowing, 6000);  // GlobalReAlloc is refused: no room
    EXPECT_EQ(GetHandleSize(gGrowing), 6000);
    EXPECT_TRUE(HasPattern(gGrowing, 2000));
    EXPECT_FALSE(HandleIsPinned(gGrowing));
    DisposeAndClear(&gGrowing);
}

TEST_F(HandleTest, LockDerefUnlockChecksItsBlock) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 10);
    void* p = LockDerefUnlock(block);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EXIT(LockDerefUnlock(0), ::testing::ExitedWithCode(1),
                "Fatal Error: Zero handle passed to LockDerefUnlock");
    FailNextCalls("GlobalLock", 1);
    EXPECT_EXIT(LockDerefUnlock(block), ::testing::ExitedWithCode(1),
                "LockDerefUnlock received zero pointer from GlobalLock");
    GlobalFree(block);
}

TEST_F(HandleTest, NewPtrBlocksAreListedAndReleasedAtShutDown) {
    int before = CountStandInHandles(HandleKind::Global);
    PointerList = NewHandle(0);
    Ptr a = NewPtr(100);
    Ptr b = NewPtr(0);
    Ptr c = NewPtr(7);
    EXPECT_EQ(GlobalSize(BlockOf(a)), 100u) << "exactly the size, no trailer";
    ASSERT_EQ(GetHandleSize(PointerList), 6);
    uint16_t entries[3];
    std::memcpy(entries, PointerList, 6);
    EXPECT_EQ(entries[0], BlockOf(a));
    EXPECT_EQ(entries[1], BlockOf(b));
    EXPECT_EQ(entries[2], BlockOf(c));
    DisposPtr(b);
    ASSERT_EQ(GetHandleSize(PointerList), 4) << "a disposed block leaves the list";
    std::memcpy(entries, PointerList, 4);
    EXPECT_EQ(entries[1], BlockOf(c));
    DisposePointerList();
    EXPECT_EQ(PointerList, nullptr);
    EXPECT_EQ(CountStandInHandles(HandleKind::Global), before);
}

TEST_F(HandleTest, NewPtrThatCannotBeMadeNamesItsCall) {
    gSpare = NewHandle(10);
    gPlatformHooks.PurgeMemory = PurgeSpare;
    FailNextCalls("GlobalAlloc", 1);
    Ptr p = NewPtr(10);
    EXPECT_NE(p, nullptr) << "made after one purge";
    EXPECT_TRUE(GetMessageBoxJournal().empty());
    DisposPtr(p);
    FailNextCalls("GlobalLock", 1);
    EXPECT_EXIT(NewPtr(10), ::testing::ExitedWithCode(1), "Error: Call to NewPtr\\(GlobalAlloc\\) failed\\.");
    DisposePointerList();
}

TEST_F(HandleTest, PackPointerListLayout) {
    int x = 0, y = 0;
    void* pointers[2] = {&x, &y};
    Handle h = PackPointerList(2, pointers);
    ASSERT_EQ(GetHandleSize(h), (int32_t)(2 + 2 * sizeof(void*)));
    int16_t count;
    std::memcpy(&count, h, 2);
    EXPECT_EQ(count, 2);
    void* second;
    std::memcpy(&second, h + 2 + sizeof(void*), sizeof second);
    EXPECT_EQ(second, &y);
    DisposHandle(h);
}

TEST_F(HandleTest, ValueStack) {
    Handle stack = nullptr;
    EXPECT_EQ(PopLong(&stack), 0) << "an empty stack answers 0";
    EXPECT_EQ(PushLong(&stack, 7), 7);
    PushLong(&stack, -1);
    PushLong(&stack, 123456789);
    EXPECT_EQ(GetHandleSize(stack), 12);
    EXPECT_EQ(PopLong(&stack), 123456789);
    EXPECT_EQ(PopLong(&stack), -1);
    EXPECT_EQ(PopLong(&stack), 7);
    EXPECT_EQ(stack, nullptr) << "popping the last value disposes the stack";
    EXPECT_EQ(AbortFlag, 0);
}

// BlockMove must give the bytes that a copy through a separate buffer
// gives, for overlaps in both directions and across 64 KB boundaries.
TEST(ByteUtilities, BlockMoveMatchesACopyThroughABuffer) {
    struct Case { int32_t from, to, count; const char* why; };
    const Case kCases[] = {
        {0, 10, 100, "destination above an overlapping source"},
        {10, 0, 100, "destination below an overlapping source"},
        {65000, 70000, 10000, "across the 64 KB boundary, overlapping"},
        {1000, 131000, 66000, "over two boundaries, apart"},
        {5, 5, 50, "onto itself"},
        {0, 10, 0, "nothing"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bytes(200000);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (uint8_t)(i * 31 + i / 251);
        std::vector<uint8_t> expected = bytes;
        std::vector<uint8_t> piece(bytes.begin() + c.from, bytes.begin() + c.from + c.count);
        std::copy(piece.begin(), piece.end(), expected.begin() + c.to);
        BlockMove(bytes.data() + c.from, bytes.data() + c.to, c.count);
        EXPECT_TRUE(bytes == expected);
    }
}

TEST(ByteUtilities, CompareBytesAnswersTheFirstDifference) {
    struct Case { const char* a; const char* b; uint16_t length; int16_t result; };
    const Case kCases[] = {
        {"ab", "ac", 2, -1},
        {"ab", "ac", 1, 0},
        {"\xff", "\x01", 1, 254},  // bytes are unsigned
        {"x", "y", 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(CompareBytes(c.a, c.b, c.length), c.result);
    }
}

TEST(ByteUtilities, FillBytesAndBits) {
    uint8_t bytes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    FillBytes(bytes + 1, 6, 0);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 1);

    uint8_t set[32] = {};
    AddCharsToSet(set, "A\xe9", 2);
    EXPECT_TRUE(TestBit(set, 'A'));
    EXPECT_EQ(set[8], 0x02) << "bit 65 is bit 1 of byte 8";
    EXPECT_TRUE(TestBit(set, 0xE9)) << "characters above 127 are unsigned";
    EXPECT_FALSE(TestBit(set, 'B'));
    SetBit(set, 0);
    EXPECT_EQ(set[0], 0x01);
    ClearBit(set, 'A');
    EXPECT_FALSE(TestBit(set, 'A'));
}
