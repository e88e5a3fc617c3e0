// apptest.h -- the base of every framework test's fixture: the headless
// screen with the virtual clock at 09:00 on 1 March 2024, and the
// framework, the platform and the stand-in's USER as a fresh process has
// them, before each test and again after it (ResetAppForTest), so that
// nothing one test changes reaches the next.
//
//   class MyTest : public AppTest {
//       void SetUp() override { AppTest::SetUp(); ...; }      // base first
//       void TearDown() override { ...; AppTest::TearDown(); } // base last
//   };
//
// A fixture sets only what its tests need; it never saves and puts back
// a global of the framework or the platform.
#pragma once

#include <gtest/gtest.h>

#include "app/framework.h"
#include "win16/kernel/system.h"
#include "win16/screen/screen.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenHeadlessScreen();
        UseVirtualClock(100000, LocalDateTime{2024, 3, 1, 9, 0, 0});
        ResetAppForTest();
    }
    void TearDown() override { ResetAppForTest(); }
};
