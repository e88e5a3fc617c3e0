// Conformance tests of the KERNEL clock, version and mode queries.
#include <gtest/gtest.h>

#include "win16/kernel/system.h"
#include "win16/standin/handles.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { UseRealClock(); }
};

struct ClockStep {
    DWORD advance;  // ms passed to AdvanceVirtualClock
    int polls;      // then this many TickOnPoll calls
    DWORD ticks;
    LocalDateTime now;
    const char* why;
};

const ClockStep kSteps[] = {
    {0, 0, 1000, {2024, 2, 28, 23, 59, 58}, "starts where it was set"},
    {0, 999, 1999, {2024, 2, 28, 23, 59, 58}, "each poll is one millisecond"},
    {0, 1, 2000, {2024, 2, 28, 23, 59, 59}, "the thousandth makes a second"},
    {1000, 0, 3000, {2024, 2, 29, 0, 0, 0}, "into a leap day"},
    {86400000, 0, 86403000, {2024, 3, 1, 0, 0, 0}, "out of February"},
    {30 * 86400000u + 3600000u, 0, 2682003000u, {2024, 3, 31, 1, 0, 0}, "thirty days and an hour"},
};

TEST_F(ClockTest, VirtualClockMovesOnlyWhenTold) {
    UseVirtualClock(1000, {2024, 2, 28, 23, 59, 58});
    EXPECT_TRUE(VirtualClockInUse());
    for (const ClockStep& s : kSteps) {
        SCOPED_TRACE(s.why);
        AdvanceVirtualClock(s.advance);
        for (int i = 0; i < s.polls; ++i) TickOnPoll();
        EXPECT_EQ(GetTickCount(), s.ticks);
        EXPECT_EQ(GetCurrentTime(), s.ticks);
        LocalDateTime now;
        GetLocalDateTime(&now);
        EXPECT_EQ(now.year, s.now.year);
        EXPECT_EQ(now.month, s.now.month);
        EXPECT_EQ(now.day, s.now.day);
        EXPECT_EQ(now.hour, s.now.hour);
        EXPECT_EQ(now.minute, s.now.minute);
        EXPECT_EQ(now.second, s.now.second);
    }
}

// Windows: the tick count is a 32-bit count that wraps after 49.7 days.
TEST_F(ClockTest, TicksWrapAt32Bits) {
    UseVirtualClock(0xFFFFFF9Cu, {1999, 12, 31, 23, 59, 59});
    AdvanceVirtualClock(1000);
    EXPECT_EQ(GetTickCount(), 900u);
    LocalDateTime now;
    GetLocalDateTime(&now);
    EXPECT_EQ(now.year, 2000) << "the date moves on with it";
    EXPECT_EQ(now.second, 0);
}

TEST_F(ClockTest, RealClockIsTheMachines) {
    UseRealClock();
    EXPECT_FALSE(VirtualClockInUse());
    DWORD before = GetTickCount();
    for (int i = 0; i < 1000; ++i) TickOnPoll();
    EXPECT_GE(GetTickCount() - before, 0u);
    EXPECT_LT(GetTickCount() - before, 60000u) << "polls do not move the real clock";
    LocalDateTime now;
    GetLocalDateTime(&now);
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
}

// Windows 3.1 in enhanced mode: version 3.10 with 3 in the low byte.
TEST(SystemQueries, VersionAndModeAreWindows31Enhanced) {
    DWORD version = GetVersion();
    EXPECT_EQ(LOWORD(version), 0x0A03);
    EXPECT_EQ(LOBYTE(LOWORD(version)), 3);
    EXPECT_EQ(HIBYTE(LOWORD(version)), 10);
    DWORD flags = GetWinFlags();
    EXPECT_TRUE(flags & WF_PMODE);
    EXPECT_TRUE(flags & WF_ENHANCED);
    EXPECT_FALSE(flags & WF_STANDARD & ~WF_ENHANCED);
}

LRESULT SomeProcedure() { return 42; }

TEST(SystemQueries, InstanceAndProcInstances) {
    HINSTANCE instance = GetProgramInstance();
    EXPECT_NE(instance, 0);
    EXPECT_EQ(GetProgramInstance(), instance) << "made once";
    EXPECT_EQ(StandInHandleKind(instance), HandleKind::Module);
    FARPROC proc = MakeProcInstance(SomeProcedure, instance);
    EXPECT_EQ(proc, &SomeProcedure);
    FreeProcInstance(proc);
}

}  // namespace
