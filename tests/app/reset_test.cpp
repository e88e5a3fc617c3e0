// reset_test.cpp -- the framework's reset for tests: the windows closed,
// what the framework's globals owned released, and every global, the
// handler table included, back as the program was loaded.
#include "tests/app/childproctest.h"
#include "win16/kernel/memory.h"

namespace {

using namespace childproctest;

void FakeOpenHelp() {}

// The memory in use is measured at a fresh start, before the fixture
// builds its frame and opens its resources.
class AppReset : public ChildProcTest {
protected:
    void SetUp() override {
        OpenHeadlessScreen();
        ResetAppForTest();
        memoryAtStart_ = GetMemoryInUse();
        ChildProcTest::SetUp();
    }
    DWORD memoryAtStart_ = 0;
};

TEST_F(AppReset, ReleasesWhatTheGlobalsOwnedAndPutsEveryOneBack) {
    ASSERT_NE(OpenKind(kListKind), 0);
    ASSERT_NE(OpenKind(kModalKind), 0);
    HandlerTable[kOpen][HelpWindow] = FakeOpenHelp;
    Modules.OpenCommandCentre = [] {};
    PostDeferred(QueueOpen, kPlainKind);
    NewClearedHandle(&PrintContext, 58);
    NewClearedHandle(&FileCacheHandles[1], 16);
    UpArrow = NewHandle(16);
    CurrentCentre = 2;
    DeniedKinds[3] = 0xFF;
    KeyAction = 2;

    ResetAppForTest();

    EXPECT_EQ(GetMemoryInUse(), memoryAtStart_) << "every block the globals named is freed";
    struct Check {
        bool atStart;
        const char* why;
    } checks[] = {
        {WindowCount == 0 && !IsWindow(FrameWindow) && FrameWindow == 0, "no window, no frame"},
        {HandlerTable[kOpen][HelpWindow].none != FakeOpenHelp, "the fake handler is out of the table"},
        {HasHandler(kOpen, HelpWindow), "the help window's own handler is back"},
        {!HasHandler(kRefresh, kListKind), "the test's kinds have no handlers again"},
        {Modules.OpenCommandCentre == nullptr, "no module entry"},
        {PrintContext == nullptr && FileCacheHandles[1] == nullptr && UpArrow == nullptr, "no block"},
        {CurrentCentre == 6 && DeniedKinds[3] == 0 && KeyAction == 0, "the session's state of start-up"},
        {TrackedList == -1 && CurrentScrollCode == -1, "no list tracked"},
        {MenuHandles[0] == 0 && StatusBarWindow == 0, "no menus, no status bar"},
        {ModalCaptureCount == 0 && gPlatformHooks.FrameWindow == nullptr, "the platform reset too"},
    };
    for (const Check& c : checks) EXPECT_TRUE(c.atStart) << c.why;
}

}  // namespace
