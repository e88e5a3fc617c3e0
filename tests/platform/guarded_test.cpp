// Tests of the guarded Windows calls and the platform's message boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/guarded.h"
#include "platform/hooks.h"
#include "win16/standin/faults.h"
#include "win16/win16.h"

namespace {

int gPurges = 0;
uint32_t gPurgeWanted = 0;
bool gPurgeFrees = true;

bool CountingPurge(uint32_t wanted) {
    ++gPurges;
    gPurgeWanted = wanted;
    return gPurgeFrees;
}

class GuardedCall : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        ClearMessageBoxJournal();
        gPlatformHooks = PlatformHooks{};
        gPlatformHooks.PurgeMemory = CountingPurge;
        gPurges = 0;
        gPurgeFrees = true;
    }
    void TearDown() override {
        ClearInjectedFaults();
        gPlatformHooks = PlatformHooks{};
    }
};

const RECT kRect = {1, 2, 30, 40};
const POINT kTriangle[3] = {{0, 0}, {10, 0}, {0, 10}};
const BYTE kBits[4] = {0xFF, 0xFF, 0xFF, 0xFF};

// Each wrapper by the Windows name that fault injection knows, the name
// its failure shows, and a call of it that releases what it made and
// answers its result.
struct Wrapper {
    const char* windowsName;
    const char* shownName;
    std::function<int()> call;
};

int Deleted(HGDIOBJ object) {
    DeleteObject(object);
    return object;
}

const Wrapper kWrappers[] = {
    {"CreateFontIndirect", "CreateFontIndirect",
     [] {
         LOGFONT lf = {};
         lf.lfHeight = 12;
         std::strcpy(lf.lfFaceName, "Helv");
         return Deleted(CheckedCreateFontIndirect(&lf));
     }},
    {"GetStockObject", "GetStockObject", [] { return (int)CheckedGetStockObject(WHITE_BRUSH); }},
    {"GetDC", "GetDC",
     [] {
         HDC dc = CheckedGetDC(0);
         ReleaseDC(0, dc);
         return (int)dc;
     }},
    {"CreateCompatibleDC", "CreateCompatibleDC",
     [] {
         HDC dc = CheckedCreateCompatibleDC(0);
         DeleteDC(dc);
         return (int)dc;
     }},
    {"CreatePen", "CreatePen", [] { return Deleted(CheckedCreatePen(PS_SOLID, 1, RGB(1, 2, 3))); }},
    {"CreateSolidBrush", "CreateSolidBrush", [] { return Deleted(CheckedCreateSolidBrush(RGB(9, 9, 9))); }},
    {"CreatePatternBrush", "CreatePatternBrush",
     [] {
         HBITMAP pattern = CreateBitmap(8, 8, 1, 1, nullptr);
         int made = Deleted(CheckedCreatePatternBrush(pattern));
         DeleteObject(pattern);
         return made;
     }},
    {"CreateHatchBrush", "CreateHatchBrush", [] { return Deleted(CheckedCreateHatchBrush(HS_CROSS, 0)); }},
    {"CreateRectRgnIndirect", "CreateRectRgnIndirect",
     [] { return Deleted(CheckedCreateRectRgnIndirect(&kRect)); }},
    {"CreateRectRgn", "CreateRectRgn", [] { return Deleted(CheckedCreateRectRgn(0, 0, 5, 5)); }},
    {"CombineRgn", "CombineRgn",
     [] {
         HRGN a = CreateRectRgn(0, 0, 5, 5);
         HRGN b = CreateRectRgn(3, 3, 8, 8);
         int result = CheckedCombineRgn(a, a, b, RGN_AND);
         DeleteObject(a);
         DeleteObject(b);
         return result;
     }},
    {"CreateBitmap", "CreateBitmap", [] { return Deleted(CheckedCreateBitmap(2, 2, 1, 1, kBits)); }},
    {"CreateBitmapIndirect", "CreateBitmapIndirect",
     [] {
         BITMAP bm = {0, 16, 2, 2, 1, 1, nullptr};
         return Deleted(CheckedCreateBitmapIndirect(&bm));
     }},
    {"CreatePolygonRgn", "CreatePolygon",
     [] { return Deleted(CheckedCreatePolygonRgn(kTriangle, 3, ALTERNATE)); }},
    {"CreateWindow", "CreateWindow",
     [] {
         HWND w = CheckedCreateWindow("STATIC", "Total", WS_POPUP, 0, 0, 50, 20, 0, 0,
                                      GetProgramInstance(), nullptr);
         DestroyWindow(w);
         return (int)w;
     }},
    {"CreatePopupMenu", "CreatePopupMenu",
     [] {
         HMENU menu = CheckedCreatePopupMenu();
         DestroyMenu(menu);
         return (int)menu;
     }},
    {"CreateMetaFile", "CreateMetaFile",
     [] {
         HDC dc = CheckedCreateMetaFile(nullptr);
         HMETAFILE picture = CheckedCloseMetaFile(dc);
         DeleteMetaFile(picture);
         return (int)dc;
     }},
};

}  // namespace

TEST_F(GuardedCall, PurgeBeforeRetryAsksForAHundredBytes) {
    EXPECT_TRUE(PurgeBeforeRetry());
    EXPECT_EQ(gPurgeWanted, 100u);
    gPurgeFrees = false;
    EXPECT_FALSE(PurgeBeforeRetry());
    gPlatformHooks.PurgeMemory = nullptr;
    EXPECT_FALSE(PurgeBeforeRetry()) << "with no purge there is nothing to free";
}

// A call that Windows refuses once is made again after one purge; its
// second result comes back and nothing is shown.
TEST_F(GuardedCall, FailedCallIsRetriedAfterOnePurge) {
    for (const Wrapper& w : kWrappers) {
        SCOPED_TRACE(w.windowsName);
        gPurges = 0;
        FailNextCalls(w.windowsName, 1);
        EXPECT_NE(w.call(), 0);
        EXPECT_EQ(gPurges, 1);
        EXPECT_EQ(CountCalls(w.windowsName), 2);
    }
    EXPECT_TRUE(GetMessageBoxJournal().empty());
}

TEST_F(GuardedCall, CallThatStillFailsNamesItselfAndEnds) {
    gPurgeFrees = false;
    for (const Wrapper& w : kWrappers) {
        SCOPED_TRACE(w.windowsName);
        FailNextCalls(w.windowsName, 1);
        std::string shown = std::string("Error: Call to ") + w.shownName + " failed\\.";
        EXPECT_EXIT(w.call(), ::testing::ExitedWithCode(1), shown);
        ClearInjectedFaults();
    }
}

// Windows: CombineRgn answers NULLREGION for an empty result; that is a
// success, not a failure to retry.
TEST_F(GuardedCall, EmptyRegionIsASuccess) {
    HRGN a = CreateRectRgn(0, 0, 5, 5);
    HRGN b = CreateRectRgn(10, 10, 20, 20);
    EXPECT_EQ(CheckedCombineRgn(a, a, b, RGN_AND), NULLREGION);
    EXPECT_EQ(gPurges, 0);
    DeleteObject(a);
    DeleteObject(b);
}


TEST_F(GuardedCall, UnknownCallNameKeepsTheLastOne) {
    EXPECT_EXIT(ReportCallFailure(9999), ::testing::ExitedWithCode(1), "Error: Call to API failed\\.");
}

TEST_F(GuardedCall, StringMessageBoxUsesTheFocusForALostWindow) {
    const HWND kGone = 0x7777;
    ASSERT_FALSE(IsWindow(kGone));
    StringMessageBox(kGone, kStrOutOfMemory, kStrFatalErrorCaption, MB_ICONHAND | MB_OK);
    ASSERT_EQ(GetMessageBoxJournal().size(), 1u);
    const MessageBoxRecord& box = GetMessageBoxJournal()[0];
    EXPECT_EQ(box.owner, GetFocus());
    EXPECT_EQ(box.text, "Out of memory.");
    EXPECT_EQ(box.caption, "Fatal Error");
    EXPECT_EQ(box.style, (UINT)(MB_ICONHAND | MB_OK));
    ASSERT_EQ(GetBeepJournal().size(), 1u);
    EXPECT_EQ(GetBeepJournal()[0], (UINT)MB_ICONHAND) << "the beep of its icon";
}
