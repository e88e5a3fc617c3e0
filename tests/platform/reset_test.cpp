// reset_test.cpp -- the platform's reset for tests: a row puts its global
// back as the program was loaded, and the reset releases everything the
// platform's globals owned before it forgets them.
#include <cstring>

#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/recordheap.h"
#include "platform/reset.h"
#include "tests/platform/windowtest.h"
#include "win16/kernel/memory.h"

namespace {

using namespace windowtest;

int16_t gSampleCount = 7;
char gSampleText[8] = "start";
struct SamplePair {
    int16_t number;
    HWND window;
} gSamplePair = {3, 0x104};

const GlobalStartState kSampleRows[] = {
    KeepStartState(gSampleCount),
    KeepStartState(gSampleText),
    KeepStartState(gSamplePair),
};

TEST(StartState, RowsPutBackWhatTheGlobalsHeldWhenTheProgramWasLoaded) {
    gSampleCount = -1;
    std::strcpy(gSampleText, "changed");
    gSamplePair = {9, 0x200};
    RestoreStartStates(kSampleRows);
    EXPECT_EQ(gSampleCount, 7);
    EXPECT_STREQ(gSampleText, "start");
    EXPECT_EQ(gSamplePair.number, 3);
    EXPECT_EQ(gSamplePair.window, 0x104);
}

// The memory in use is measured at a fresh start, before the fixture
// builds its frame and opens its resources.
class PlatformReset : public WindowTest {
protected:
    void SetUp() override {
        OpenHeadlessScreen();
        ResetPlatformForTest();
        memoryAtStart_ = GetMemoryInUse();
        WindowTest::SetUp();
    }
    DWORD memoryAtStart_ = 0;
};

// What a session leaves behind: program windows with their ports, items
// and watches, the standard fonts and brushes, queued actions, the record
// heap and the reserve, an open resource file, and flags and hooks set.
TEST_F(PlatformReset, ReleasesWhatTheGlobalsOwnedAndPutsEveryOneBack) {
    ASSERT_NE(Open(10, kItemsWindow), 0);
    ASSERT_NE(Open(11, kLedgerWindow), 0);
    CreateStandardFonts(kCreateFonts);
    MakeDrawingBrushes();
    PostDeferred(QueueOpen, 5);
    PostDeferred(QueueClose, 6);
    MemoryReserve = NewHandleHuge(0x10000, kAllowHuge);
    AbortFlag = 1;
    ModalCaptureCount = 2;
    ResourceScale = {1.0, 1.0, 1.0, 1.0};
    gAlertDialogProcs.RunAlert = nullptr;
    ASSERT_NE(ResourceChain, nullptr);
    ASSERT_NE(DisplayItemWatches, nullptr);

    ResetPlatformForTest();

    EXPECT_EQ(GetMemoryInUse(), memoryAtStart_) << "every block the globals named is freed";
    struct Check {
        bool atStart;
        const char* why;
    } checks[] = {
        {WindowCount == 0 && CurrentWindowIndex == -1, "no program window, none current"},
        {PortListHead == nullptr && CurrentPort == 0 && CurrentDC == 0, "no port"},
        {StandardFonts[kDataFont].font == 0 && GdiObjectCount == 0 && GdiObjectTable == nullptr, "no font"},
        {BackgroundBrush == 0, "no brush"},
        {DeferredQueueAnchor[QueueOpen] == nullptr && DeferredQueueAnchor[QueueClose] == nullptr, "no queued action"},
        {DisplayItemWatches == nullptr && RecordWatches == nullptr, "no watch table"},
        {ResourceChain == nullptr, "no resource file"},
        {MemoryReserve == nullptr, "no reserve"},
        {AbortFlag == 0 && ModalCaptureCount == 0 && MdiClientWindow == 0, "flags and windows as at start-up"},
        {ResourceScaling == 1 && ResourceScale.horizontalNumerator == 8.0, "the resource scale of start-up"},
        {gAlertDialogProcs.RunAlert == kDialogManagerAlertProcs.RunAlert, "the dialog manager's alerts"},
        {gPlatformHooks.GetWindowPlacement == nullptr, "no hook"},
    };
    for (const Check& c : checks) EXPECT_TRUE(c.atStart) << c.why;
}

}  // namespace
