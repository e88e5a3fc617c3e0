// Tests of window creation and geometry: cascading from the front window,
// following a maximised window, centring dialog-style windows, saved
// placements scaled on open and unscaled on close without drift, and the
// small services beside them.
#include "platform/wincreate.h"

#include "tests/platform/windowtest.h"

namespace {

using windowtest::kDialogWindow;
using windowtest::kItemsWindow;
using windowtest::kLedgerWindow;
using windowtest::SavedPlacements;

class WindowCreation : public windowtest::WindowTest {
protected:
    RECT BoundsInMdi(HWND w) {
        RECT r;
        GetWindowBounds(w, &r);
        return r;
    }
    int CascadeStep() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }
};

TEST_F(WindowCreation, WindowsCascadeFromTheFrontWindow) {
    HWND centre = Open(0, kItemsWindow);
    ASSERT_TRUE(centre);
    RECT first = BoundsInMdi(centre);
    EXPECT_EQ(first.left, CascadeStep()) << "the Command Centre is placed from (0, 0)";
    EXPECT_EQ(first.top, CascadeStep());
    HWND next = Open(1, kLedgerWindow);
    ASSERT_TRUE(next);
    RECT second = BoundsInMdi(next);
    EXPECT_EQ(second.left, first.left + CascadeStep());
    EXPECT_EQ(second.top, first.top + CascadeStep());
    HWND third = Open(2, kLedgerWindow);
    RECT bounds = BoundsInMdi(third);
    EXPECT_EQ(bounds.left, second.left + CascadeStep());

    // The client area is the layout's rectangle: the window is made one
    // pixel shorter because its caption shares a line with the frame.
    RECT client;
    GetClientRect(next, &client);
    int16_t width = 300, height = 200;
    ScaleX(&width);
    ScaleY(&height);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
}

TEST_F(WindowCreation, ANewWindowFollowsAMaximisedFrontWindow) {
    HWND first = Open(1, kItemsWindow);
    ASSERT_TRUE(first);
    SendMessage(MdiClientWindow, WM_MDIMAXIMIZE, WPARAM(first), 0);
    PumpUntilIdle();
    ASSERT_TRUE(IsZoomed(first));
    HWND second = Open(2, kLedgerWindow);
    ASSERT_TRUE(second);
    EXPECT_TRUE(IsZoomed(second));
}

TEST_F(WindowCreation, ADialogStyleWindowIsCentredOverTheMdiClient) {
    SavedPlacements().keep = true;
    SavedPlacements().rects[4] = {0, 0, 50, 50};  // never used for dialog-style windows
    HWND w = Open(4, kDialogWindow);
    ASSERT_TRUE(w);
    char name[32];
    GetClassName(w, name, sizeof name);
    EXPECT_STREQ(name, kDialogClassName);
    EXPECT_TRUE(IsModalWindow(w));
    RECT client, window;
    GetClientRect(MdiClientWindow, &client);
    MapWindowPoints(MdiClientWindow, 0, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(w, &window);
    int width = window.right - window.left;
    EXPECT_EQ(window.left, client.left + (client.right - client.left - width) / 2);
    int height = window.bottom - window.top + 1;  // created one pixel shorter
    EXPECT_EQ(window.top, client.top + (client.bottom - client.top - height) / 2);
    EXPECT_EQ(GetCapture(), w) << "a modal window holds the mouse";
    EXPECT_EQ(ModalCaptureCount, 1);
    ModalCaptureCount = 0;
    ReleaseCapture();
}

TEST_F(WindowCreation, ASavedPlacementIsScaledToTheScreen) {
    SavedPlacements().keep = true;
    SavedPlacements().rects[3] = {10, 20, 310, 220};
    HWND w = Open(3, kItemsWindow);
    ASSERT_TRUE(w);
    RECT r = ClientInMdi(w);
    EXPECT_EQ(r.left, 10 * 8 / 6);
    EXPECT_EQ(r.top, 20 * 16 / 13);
    EXPECT_EQ(r.right, 310 * 8 / 6);
    EXPECT_EQ(r.bottom, 220 * 16 / 13);
}

// Closing stores the client rectangle unscaled exactly the inverse way, so
// that the next start opens it where it was: whatever the font scaling,
// a window never grows (or creeps) from one start to the next. The
// Command Centre (kind 0, entry 0) is no exception.
TEST_F(WindowCreation, ASavedPlacementSurvivesManyStartsUnchanged) {
    struct ScaleCase { ResourceScaleFactors scale; int16_t kind; const char* why; };
    const ScaleCase kCases[] = {
        {{8, 6, 16, 13}, 3, "the default factors"},
        {{8, 6, 16, 13}, 0, "the Command Centre too"},
        {{7, 6, 15, 13}, 3, "a slightly larger font"},
        {{16, 6, 32, 13}, 3, "a large font"},
        {{1, 1, 1, 1}, 3, "no scaling"},
        {{5, 6, 11, 13}, 3, "a font smaller than the design"},
    };
    const std::vector<int16_t> kSaved = {31, 17, 331, 217};
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ResourceScale = c.scale;
        SavedPlacements() = windowtest::Placements{};
        SavedPlacements().keep = true;
        SavedPlacements().rects[c.kind] = kSaved;
        std::vector<int16_t> afterFirst;
        RECT firstClient{};
        for (int start = 0; start < 4; ++start) {
            HWND w = Open(c.kind, kItemsWindow);
            ASSERT_TRUE(w);
            RECT client = ClientInMdi(w);
            if (start == 0) firstClient = client;
            EXPECT_EQ(client.right - client.left, firstClient.right - firstClient.left) << "start " << start;
            EXPECT_EQ(client.bottom - client.top, firstClient.bottom - firstClient.top) << "start " << start;
            Close(w);
            if (start == 0) afterFirst = SavedPlacements().rects[c.kind];
            EXPECT_EQ(SavedPlacements().rects[c.kind], afterFirst) << "start " << start;
        }
        if (c.scale.horizontalNumerator >= c.scale.horizontalDenominator) {
            EXPECT_EQ(afterFirst, kSaved) << "where every value scales apart, the saved one comes back";
        }
        EXPECT_LE(SavedPlacements().stores, 1) << "an unchanged placement is not stored again";
    }
}

TEST_F(WindowCreation, AdjustFrameRectAddsTheFrameAndCaption) {
    struct FrameCase { bool dialog; int fx, fy; const char* why; };
    const FrameCase kCases[] = {
        {false, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME), "a sizing frame"},
        {true, GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME), "a dialog frame"},
    };
    for (const FrameCase& c : kCases) {
        SCOPED_TRACE(c.why);
        RECT r{100, 100, 200, 150};
        AdjustFrameRect(&r, c.dialog);
        EXPECT_EQ(r.left, 100 - c.fx);
        EXPECT_EQ(r.top, 100 - c.fy - GetSystemMetrics(SM_CYCAPTION));
        EXPECT_EQ(r.right, 200 + c.fx);
        EXPECT_EQ(r.bottom, 150 + c.fy);
    }
}

TEST_F(WindowCreation, TheEditControlIsAHiddenChildWithItsOwnId) {
    HWND w = Open(1, kItemsWindow);
    ASSERT_TRUE(w);
    HWND edit = WindowTable[0].editControl;
    ASSERT_TRUE(edit);
    EXPECT_EQ(GetParent(edit), w);
    EXPECT_EQ(GetDlgCtrlID(edit), kEditControlId);
    EXPECT_FALSE(IsWindowVisible(edit));
    char name[16];
    GetClassName(edit, name, sizeof name);
    EXPECT_STREQ(name, "EDIT");
    EXPECT_TRUE(GetWindowLong(edit, GWL_STYLE) & ES_MULTILINE);
}

TEST_F(WindowCreation, EmptyRegions) {
    struct RgnCase { RECT r; bool empty; const char* why; };
    const RgnCase kCases[] = {
        {{1, 1, 1, 1}, true, "the placeholder of a new item region"},
        {{5, 5, 5, 9}, true, "a null region"},
        {{0, 0, 5, 5}, false, "a real rectangle"},
        {{1, 1, 2, 2}, false, "one pixel"},
    };
    for (const RgnCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HRGN rgn = CreateRectRgnIndirect(&c.r);
        EXPECT_EQ(EmptyRgn(rgn), c.empty);
        DeleteObject(rgn);
    }
}

// A button-up that waits in the queue ends the poll before the key state
// shows the release.
TEST_F(WindowCreation, StillDownEndsAtAQueuedButtonUp) {
    HWND w = Open(1, kItemsWindow);
    ASSERT_TRUE(w);
    EXPECT_FALSE(StillDown()) << "no button is down";
    POINT p{20, 20};
    ClientToScreen(w, &p);
    PushScreenButtonDown(p.x, p.y);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_TRUE(StillDown());
    PostMessage(w, WM_LBUTTONUP, 0, MAKELONG(20, 20));
    EXPECT_FALSE(StillDown());
    PumpUntilIdle();
    PushScreenButtonUp(p.x, p.y);
    PumpUntilIdle();
}

TEST_F(WindowCreation, SetDisabledStyleSendsNoEnableMessage) {
    HWND w = Open(1, kItemsWindow);
    ASSERT_TRUE(w);
    HWND button = WindowTable[0].defaultButton;
    ClearLog();
    SetDisabledStyle(w, true);
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_EQ(CountLogged(w, WM_ENABLE), 0);
    SetDisabledStyle(w, false);
    EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_TRUE(IsWindowEnabled(button));
}

TEST_F(WindowCreation, DelayWaitsForTheTicks) {
    DWORD start = GetTickCount(), end = 0;
    Delay(160, &end);
    EXPECT_GE(end - start, 160u);
    Delay(0, &end);
    EXPECT_GE(end, start);
}

}  // namespace
