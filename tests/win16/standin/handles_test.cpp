// Tests of the shared handle space and of fault injection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

TEST(HandleSpace, WrongKindIsRefused) {
    int object = 7;
    HANDLE h = NewStandInHandle(HandleKind::Pen, &object);
    ASSERT_NE(h, 0);
    EXPECT_EQ(StandInHandleObject(h, HandleKind::Pen), &object);
    EXPECT_EQ(StandInHandleObject(h, HandleKind::Brush), nullptr);
    EXPECT_FALSE(FreeStandInHandle(h, HandleKind::Brush));
    EXPECT_TRUE(FreeStandInHandle(h, HandleKind::Pen));
    EXPECT_EQ(StandInHandleKind(h), HandleKind::None);
    EXPECT_FALSE(FreeStandInHandle(h, HandleKind::Pen)) << "a second free is refused";
    EXPECT_EQ(StandInHandleObject(0, HandleKind::None), nullptr);
}

TEST(HandleSpace, StockObjectsCannotBeFreed) {
    int object = 0;
    HANDLE h = NewStandInHandle(HandleKind::Brush, &object, kHandleStock);
    EXPECT_FALSE(FreeStandInHandle(h, HandleKind::Brush));
    EXPECT_EQ(StandInHandleObject(h, HandleKind::Brush), &object);
}

TEST(HandleSpace, FreedNumberIsNotReusedAtOnce) {
    int object = 0;
    HANDLE a = NewStandInHandle(HandleKind::Other, &object);
    FreeStandInHandle(a, HandleKind::Other);
    HANDLE b = NewStandInHandle(HandleKind::Other, &object);
    EXPECT_NE(a, b);
    FreeStandInHandle(b, HandleKind::Other);
}

TEST(HandleSpace, ExhaustionAnswersZeroAndRecovers) {
    int object = 0;
    std::vector<HANDLE> taken;
    for (HANDLE h; (h = NewStandInHandle(HandleKind::Other, &object)) != 0;) {
        taken.push_back(h);
    }
    EXPECT_GE(taken.size(), 65000u);
    FreeStandInHandle(taken.back(), HandleKind::Other);
    taken.pop_back();
    EXPECT_NE(NewStandInHandle(HandleKind::Other, &object), 0) << "a freed number is found again";
    EXPECT_EQ(NewStandInHandle(HandleKind::Other, &object), 0);
    for (HANDLE h : taken) FreeStandInHandle(h, HandleKind::Other);
    EXPECT_LE(CountStandInHandles(HandleKind::Other), 1);
}

TEST(FaultInjection, SkipThenFailThenSucceed) {
    ClearInjectedFaults();
    FailNextCalls("GlobalAlloc", 2, 1);
    const bool expected[] = {false, true, true, false, false};
    for (bool e : expected) EXPECT_EQ(ShouldFailCall("GlobalAlloc"), e);
    EXPECT_EQ(CountCalls("GlobalAlloc"), 5);
    EXPECT_FALSE(ShouldFailCall("OpenFile")) << "other names are untouched";
    ClearInjectedFaults();
    EXPECT_EQ(CountCalls("GlobalAlloc"), 0);
}

namespace {
std::vector<std::string> gSeen;
void Observe(const char* function, long n) { gSeen.push_back(std::string(function) + "#" + std::to_string(n)); }
}  // namespace

TEST(FaultInjection, ObserverSeesEveryCallAndErrnoIsKept) {
    ClearInjectedFaults();
    gSeen.clear();
    SetCallObserver(Observe);
    FailNextCallsWithErrno("_lwrite", 1, 0, 28);
    EXPECT_TRUE(ShouldFailCall("_lwrite"));
    EXPECT_EQ(InjectedErrno("_lwrite"), 28);
    EXPECT_FALSE(ShouldFailCall("_llseek"));
    SetCallObserver(nullptr);
    EXPECT_FALSE(ShouldFailCall("_lwrite"));
    EXPECT_EQ(gSeen, (std::vector<std::string>{"_lwrite#1", "_llseek#2"}));
    ClearInjectedFaults();
}
