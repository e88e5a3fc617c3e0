// Conformance tests of the window tree: creation and destruction orders,
// the tree queries, window longs and subclassing.
#include "tests/win16/user/usertest.h"

#include <string>

#include "win16/standin/faults.h"

namespace {

class WindowTest : public UserTest {};

void ExpectMessages(const std::vector<UINT>& got, const std::vector<UINT>& want) {
    std::string all;
    for (UINT m : got) all += " " + std::to_string(m);
    ASSERT_EQ(got.size(), want.size()) << "message count; got" << all;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << "message " << i << ": got 0x" << std::hex << got[i] << " want 0x" << want[i];
    }
}

// Windows 3.1: a visible overlapped window is created with WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, then shown: WM_SHOWWINDOW,
// WM_WINDOWPOSCHANGING, the activation, the frame and background painted
// at once, WM_WINDOWPOSCHANGED, and its first WM_SIZE and WM_MOVE.
TEST_F(WindowTest, OverlappedCreateOrder) {
    HWND w = CreateTestWindow();
    ASSERT_TRUE(IsWindow(w));
    ExpectMessages(LoggedFor(w), {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
                                  WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_NCPAINT,
                                  WM_ERASEBKGND, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE});
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
}

// Windows: a child gets WM_SIZE and WM_MOVE straight after WM_CREATE, its
// parent hears of it through WM_PARENTNOTIFY, and WS_VISIBLE shows it
// without activating anything.
TEST_F(WindowTest, ChildCreateOrder) {
    HWND parent = CreateTestWindow();
    ClearLog();
    HWND child = CreateTestChild(parent);
    ExpectMessages(LoggedFor(child), {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                      WM_WINDOWPOSCHANGING, WM_NCPAINT, WM_ERASEBKGND, WM_WINDOWPOSCHANGED});
    ExpectMessages(LoggedFor(parent), {WM_PARENTNOTIFY});
    EXPECT_EQ(GetFocus(), parent);
}

// Windows: WM_DESTROY goes to the window first and then down the tree;
// WM_NCDESTROY to the children before their parent.
TEST_F(WindowTest, DestroyOrder) {
    HWND top = CreateTestWindow();
    HWND a = CreateTestChild(top, WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, 1);
    HWND aa = CreateTestChild(a, WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, 2);
    HWND b = CreateTestChild(top, WS_CHILD | WS_VISIBLE, {60, 0, 90, 50}, 3);
    ClearLog();
    EXPECT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> want = {
        {top, WM_DESTROY}, {a, WM_DESTROY}, {aa, WM_DESTROY}, {b, WM_DESTROY},
        {aa, WM_NCDESTROY}, {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {top, WM_NCDESTROY},
    };
    std::vector<std::pair<HWND, UINT>> got;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) got.push_back({m.hwnd, m.message});
    }
    EXPECT_EQ(got, want);
    for (HWND h : {top, a, aa, b}) EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(GetActiveWindow(), 0);
}

LRESULT RefuseIn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static UINT refuse = 0;
    if (hwnd == 0) {
        refuse = message;
        return 0;
    }
    if (message == refuse) return message == WM_NCCREATE ? FALSE : -1;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Windows: FALSE from WM_NCCREATE or -1 from WM_CREATE fails
// CreateWindow, and the half-made window is gone.
TEST_F(WindowTest, CreationRefused) {
    for (UINT refused : {(UINT)WM_NCCREATE, (UINT)WM_CREATE}) {
        SCOPED_TRACE(refused);
        RefuseIn(0, refused, 0, 0);
        TestWindowHandler() = RefuseIn;
        int before = CountStandInHandles(HandleKind::Window);
        ClearLog();
        EXPECT_EQ(CreateTestWindow(), 0);
        EXPECT_EQ(CountStandInHandles(HandleKind::Window), before);
        EXPECT_EQ(CountLogged(0, WM_NCDESTROY), 1);
    }
}

TEST_F(WindowTest, TreeQueries) {
    HWND top = CreateTestWindow();
    HWND first = CreateTestChild(top, WS_CHILD, {0, 0, 10, 10}, 1);
    HWND second = CreateTestChild(top, WS_CHILD, {0, 0, 10, 10}, 2);
    HWND owned = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 20, 20}, "Owned", first);
    // Children stay in creation order, as dialogs' tab orders need.
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), 0);
    EXPECT_EQ(GetParent(first), top);
    // A pop-up's owner is the top-level window of the window passed.
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(GetParent(owned), top);
    EXPECT_TRUE(IsChild(top, second));
    EXPECT_FALSE(IsChild(top, owned));
    EXPECT_EQ(GetDlgItem(top, 2), second);
    EXPECT_EQ(GetDlgCtrlID(second), 2);
    EXPECT_FALSE(IsWindowVisible(first));
    char name[32];
    EXPECT_EQ(GetClassName(first, name, sizeof name), (int)strlen(kTestClass));
    EXPECT_STREQ(name, kTestClass);
    SetWindowText(top, "New title");
    char text[5];
    EXPECT_EQ(GetWindowText(top, text, sizeof text), 4);
    EXPECT_STREQ(text, "New ");
    EXPECT_EQ(GetWindowTextLength(top), 9);
}

TEST_F(WindowTest, CoordinatesFollowTheTree) {
    HWND top = CreateTestWindow(WS_POPUP | WS_VISIBLE, {100, 50, 300, 250});
    HWND child = CreateTestChild(top, WS_CHILD | WS_VISIBLE | WS_BORDER, {20, 30, 80, 90});
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 80);
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 58);  // a one-pixel border each side
    POINT p = OnScreen(child, 0, 0);
    EXPECT_EQ(p.x, 121);
    EXPECT_EQ(p.y, 81);
    EXPECT_EQ(WindowFromPoint({125, 85}), child);
    EXPECT_EQ(WindowFromPoint({105, 55}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, {25, 35}), child);
    POINT q{5, 5};
    MapWindowPoints(child, top, &q, 1);
    EXPECT_EQ(q.x, 26);
    EXPECT_EQ(q.y, 36);
}

// Extra bytes: words and longs at their offsets, pointer-wide longs, and
// offsets past the registered size refused.
TEST_F(WindowTest, WindowExtraBytes) {
    HWND w = CreateTestWindow();
    int local = 7;
    EXPECT_EQ(SetWindowLong(w, 0, (LPARAM)&local), 0);
    EXPECT_EQ(SetWindowWord(w, 4, 0x1234), 0);
    EXPECT_EQ(GetWindowLong(w, 0), (LPARAM)&local);
    EXPECT_EQ(GetWindowWord(w, 4), 0x1234);
    EXPECT_EQ(SetWindowLong(w, 6, 1), 0);   // 6 + 4 > 8
    EXPECT_EQ(GetWindowWord(w, 8), 0);
    EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_VISIBLE, (LPARAM)WS_VISIBLE);
}

WNDPROC gOldProc;
LRESULT FilterDigits(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR && wParam >= '0' && wParam <= '9') return 0;
    return CallWindowProc(gOldProc, hwnd, message, wParam, lParam);
}

// Windows: SetWindowLong(GWL_WNDPROC) puts a procedure in front of the
// window's own and answers the old one, which the new one calls on.
TEST_F(WindowTest, SubclassingThroughWndProc) {
    HWND w = CreateTestWindow();
    gOldProc = (WNDPROC)SetWindowLong(w, GWL_WNDPROC, (LPARAM)FilterDigits);
    EXPECT_EQ(gOldProc, TestWindowProc);
    ClearLog();
    SendMessage(w, WM_CHAR, '5', 0);
    SendMessage(w, WM_CHAR, 'x', 0);
    ASSERT_EQ(CountLogged(w, WM_CHAR), 1);
    EXPECT_EQ(MessageLog().back().wParam, 'x');
    EXPECT_EQ((WNDPROC)GetWindowLong(w, GWL_WNDPROC), FilterDigits);
}

TEST_F(WindowTest, ClassRegistration) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.lpszClassName = kTestClass;
    EXPECT_EQ(RegisterClass(&wc), 0) << "a class of that name exists";
    WNDCLASS info;
    EXPECT_TRUE(GetClassInfo(0, "usertestwindow", &info)) << "names compare without case";
    EXPECT_EQ(info.lpfnWndProc, TestWindowProc);
    HWND w = CreateTestWindow();
    EXPECT_FALSE(UnregisterClass(kTestClass, 0)) << "a window of the class exists";
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass(kTestClass, 0));
    EXPECT_EQ(CreateTestWindow(), 0);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    EXPECT_GE(RegisterWindowMessage("MyMessage"), 0xC000);
    EXPECT_EQ(RegisterWindowMessage("MyMessage"), RegisterWindowMessage("mymessage"));
}

// Windows: ShowWindow answers whether the window was visible before;
// maximising fills the parent, restoring puts the old rectangle back and
// WM_SIZE says which it was.
TEST_F(WindowTest, ShowWindowStates) {
    HWND w = CreateTestWindow(WS_OVERLAPPEDWINDOW, {10, 20, 210, 170});
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));
    EXPECT_TRUE(ShowWindow(w, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, -GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME));
    ASSERT_GT(CountLogged(w, WM_SIZE), 0);
    ClearLog();
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 170);
    bool sawRestored = false;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.message == WM_SIZE) sawRestored = m.wParam == SIZE_RESTORED;
    }
    EXPECT_TRUE(sawRestored);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
}

// USER starts on its first call. Start-up makes its desktop and system
// classes without asking the fault machinery anything, so a failure a
// test plans for CreateWindow falls on the test's own call, whichever
// USER call comes first, and the next call succeeds.
// When the desktop shrinks (the SDL window made smaller), a window that
// would reach past its new right or bottom edge moves back inside, never
// past the left or top edge; a maximised window fills the new desktop; the
// rest stay where they are. A desktop that grows moves nothing.
TEST_F(WindowTest, WindowsMoveBackInsideAShrunkDesktop) {
    enum State { Shown, Hidden, Minimised, Maximised };
    struct Case {
        RECT start;
        State state;
        RECT after;   // the window rectangle; for Minimised, where it is restored
        const char* why;
    };
    const Case kCases[] = {
        {{700, 100, 900, 300}, Shown, {440, 100, 640, 300}, "beyond the right edge"},
        {{500, 350, 800, 600}, Shown, {340, 230, 640, 480}, "beyond both edges"},
        {{10, 10, 200, 200}, Shown, {10, 10, 200, 200}, "inside: stays"},
        {{100, 100, 900, 300}, Shown, {0, 100, 800, 300}, "wider than the desktop: its left edge in view"},
        {{-50, 600, 150, 700}, Shown, {-50, 380, 150, 480}, "off at the left: only moved up"},
        {{700, 100, 900, 300}, Hidden, {440, 100, 640, 300}, "hidden windows too"},
        {{700, 100, 900, 300}, Minimised, {440, 100, 640, 300}, "a minimised window, when restored"},
        {{700, 100, 900, 300}, Maximised, {440, 100, 640, 300}, "a maximised window, when restored"},
    };
    std::vector<HWND> windows;
    for (const Case& c : kCases) {
        DWORD style = WS_OVERLAPPEDWINDOW | (c.state == Hidden ? 0 : WS_VISIBLE);
        HWND w = CreateTestWindow(style, c.start);
        if (c.state == Minimised) ShowWindow(w, SW_MINIMIZE);
        if (c.state == Maximised) ShowWindow(w, SW_SHOWMAXIMIZED);
        windows.push_back(w);
    }
    PumpUntilIdle();
    PushScreenResize(640, 480);
    PumpUntilIdle();
    for (size_t i = 0; i < windows.size(); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.why);
        HWND w = windows[i];
        RECT r;
        GetWindowRect(w, &r);
        if (c.state == Maximised) {
            EXPECT_EQ(r.right - r.left, 640 + 2 * GetSystemMetrics(SM_CXFRAME)) << "fills the desktop";
        }
        if (c.state == Minimised) {
            EXPECT_LE(r.right, 640) << "the icon is inside";
            EXPECT_LE(r.bottom, 480);
        }
        if (c.state == Minimised || c.state == Maximised) {
            ShowWindow(w, SW_RESTORE);
            GetWindowRect(w, &r);
        }
        EXPECT_EQ(r.left, c.after.left);
        EXPECT_EQ(r.top, c.after.top);
        EXPECT_EQ(r.right, c.after.right);
        EXPECT_EQ(r.bottom, c.after.bottom);
    }

    HWND moved = windows[0];
    PushScreenResize(1024, 768);
    PumpUntilIdle();
    RECT r;
    GetWindowRect(moved, &r);
    EXPECT_EQ(r.left, 440) << "a growing desktop moves nothing";
}

class StartUpTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ResetUserForTest();  // as in a fresh process: USER not started
        ClearInjectedFaults();
    }
    void TearDown() override {
        SetCallObserver(nullptr);
        ClearInjectedFaults();
        WindowTest::TearDown();
    }
};

HWND CreateStatic() { return CreateWindow("STATIC", "Total", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, 0, 0, 0, nullptr); }
HWND CreateOwn() { return CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 50, 20}); }

TEST_F(StartUpTest, PlannedFailureFallsOnTheCallersCreateWindow) {
    struct StartCase {
        bool registerFirst;
        HWND (*create)();
        const char* why;
    };
    const StartCase kCases[] = {
        {false, CreateStatic, "CreateWindow of a system class is the first USER call"},
        {true, CreateOwn, "RegisterClass starts USER, then CreateWindow of that class"},
    };
    for (const StartCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetUserForTest();
        FailNextCalls("CreateWindow", 1);
        if (c.registerFirst) RegisterTestClasses();
        EXPECT_EQ(c.create(), 0) << "the planned failure";
        HWND made = c.create();
        EXPECT_TRUE(IsWindow(made)) << "the retry";
        EXPECT_EQ(CountCalls("CreateWindow"), 2) << "start-up made no CreateWindow call of its own";
        PumpUntilIdle();
        ClearInjectedFaults();
    }
}

std::vector<std::string>& ObservedCalls() {
    static std::vector<std::string> calls;
    return calls;
}

void ObserveCall(const char* function, long) { ObservedCalls().push_back(function); }

// Nor does start-up, or showing the first window (erased with a system
// colour's brush), use up a failure planned for a GDI call the program
// makes next: the only calls asked about are the test's own.
TEST_F(StartUpTest, StartingAsksTheFaultMachineryNothing) {
    struct ObservedCase {
        bool registerFirst;
        HWND (*create)();
        std::vector<std::string> calls;
        const char* why;
    };
    const ObservedCase kCases[] = {
        {false, CreateStatic, {"CreateWindow"}, "a system class first"},
        {true, CreateOwn, {"RegisterClass", "RegisterClass", "CreateWindow"}, "a class with a system brush"},
    };
    for (const ObservedCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetUserForTest();
        ObservedCalls().clear();
        SetCallObserver(ObserveCall);
        if (c.registerFirst) RegisterTestClasses();
        HWND made = c.create();
        SetCallObserver(nullptr);
        EXPECT_TRUE(IsWindow(made));
        EXPECT_EQ(ObservedCalls(), c.calls);
    }
}

}  // namespace
