// Conformance tests of input: mouse messages and double-clicks, keys and
// TranslateMessage, the key states, focus, activation and capture.
#include "tests/win16/user/usertest.h"

namespace {

class InputTest : public UserTest {};

std::vector<UINT> MouseButtonsOf(HWND hwnd) {
    std::vector<UINT> out;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.hwnd == hwnd && m.message >= WM_LBUTTONDOWN && m.message <= WM_MBUTTONDBLCLK) out.push_back(m.message);
    }
    return out;
}

struct DoubleCase {
    const char* cls;
    DWORD gap;          // ms between the clicks
    int dx;             // pixels between them
    std::vector<UINT> want;
    const char* why;
};

// Windows: the second click within the double-click time and rectangle is
// WM_LBUTTONDBLCLK for CS_DBLCLKS classes only; a third is a plain click.
TEST_F(InputTest, DoubleClicks) {
    const DoubleCase kCases[] = {
        {kTestDblClass, 100, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                 WM_LBUTTONDOWN, WM_LBUTTONUP}, "double, then plain"},
        {kTestClass, 100, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP,
                              WM_LBUTTONDOWN, WM_LBUTTONUP}, "class without CS_DBLCLKS"},
        {kTestDblClass, 600, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                 WM_LBUTTONDOWN, WM_LBUTTONUP}, "too slow"},
        {kTestDblClass, 100, 5, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                 WM_LBUTTONDOWN, WM_LBUTTONUP}, "too far apart"},
    };
    for (const DoubleCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND w = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200}, "", 0, c.cls);
        PumpUntilIdle();
        ClearLog();
        for (int i = 0; i < 3; ++i) {
            PushScreenClick(50 + i * c.dx, 50);
            PumpUntilIdle();
            AdvanceVirtualClock(c.gap);
        }
        EXPECT_EQ(MouseButtonsOf(w), c.want);
        DestroyWindow(w);
        AdvanceVirtualClock(1000);
    }
}

// Windows: client mouse messages carry client coordinates and the MK_
// flags; the non-client ones the hit-test code and screen coordinates.
TEST_F(InputTest, MouseMessagesAndCoordinates) {
    HWND w = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 300});
    PumpUntilIdle();
    POINT p = OnScreen(w, 7, 9);
    ClearLog();
    PushScreenButtonDown(p.x, p.y);
    PushScreenButtonDown(120, 105);  // the caption... as a second button: right
    PumpUntilIdle();
    const LoggedMessage* down = nullptr;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.message == WM_LBUTTONDOWN) down = &m;
    }
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(LOWORD(down->lParam), 7);
    EXPECT_EQ(HIWORD(down->lParam), 9);
    EXPECT_EQ(down->wParam & MK_LBUTTON, MK_LBUTTON);
}

// Windows: with the capture set, mouse messages go to the capture window
// wherever the pointer is, in its client coordinates.
TEST_F(InputTest, CaptureTakesTheMouse) {
    HWND a = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    HWND b = CreateTestWindow(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
    PumpUntilIdle();
    EXPECT_EQ(SetCapture(a), 0);
    EXPECT_EQ(GetCapture(), a);
    ClearLog();
    PushScreenButtonDown(250, 50);
    PushScreenButtonUp(250, 50);
    PumpUntilIdle();
    EXPECT_EQ(MouseButtonsOf(a), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_TRUE(MouseButtonsOf(b).empty());
    EXPECT_EQ((short)LOWORD(MessageLog().back().lParam), 250);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
    ClearLog();
    PushScreenClick(250, 50);
    PumpUntilIdle();
    EXPECT_EQ(MouseButtonsOf(b), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(GetActiveWindow(), b) << "the click activated it";
}

// Windows: GetAsyncKeyState follows the hardware at once; GetKeyState
// only as the messages are taken.
TEST_F(InputTest, KeyStates) {
    HWND w = CreateTestWindow();
    PumpUntilIdle();
    PushScreenKeyDown(VK_SHIFT);
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000) << "the key message is not taken yet";
    PumpUntilIdle();
    EXPECT_TRUE(GetKeyState(VK_SHIFT) < 0);
    PushScreenKeyUp(VK_SHIFT);
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    PumpUntilIdle();
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    PushScreenButtonDown(150, 150);
    PushScreenButtonUp(150, 150);
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000) << "a polling loop sees the button up";
    EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) == 0) << "the pressed-since bit went with the last call";
    (void)w;
}

// Windows: keys go to the focus; TranslateMessage turns the key's
// character into WM_CHAR; with Alt they are system keys and characters.
TEST_F(InputTest, KeysAndCharacters) {
    HWND w = CreateTestWindow();
    HWND child = CreateTestChild(w);
    PumpUntilIdle();
    SetFocus(child);
    ClearLog();
    PushScreenKey(VK_RETURN);
    PushScreenText("ab");
    PumpUntilIdle();
    EXPECT_EQ(LoggedFor(child), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_CHAR, WM_CHAR}));
    EXPECT_EQ(MessageLog()[1].wParam, '\r');
    ClearLog();
    PushScreenKeyDown(VK_MENU);
    PushScreenKeyDown('X');
    PushScreenChar('x');
    PushScreenKeyUp('X');
    PushScreenKeyUp(VK_MENU);
    PumpUntilIdle();
    std::vector<UINT> got = LoggedFor(child);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0], (UINT)WM_SYSKEYDOWN);
    EXPECT_EQ(got[1], (UINT)WM_SYSKEYDOWN);
    EXPECT_EQ(got[2], (UINT)WM_SYSCHAR);
    EXPECT_EQ(got[3], (UINT)WM_SYSKEYUP);
}

// Windows: without TranslateMessage a typed key brings no WM_CHAR.
TEST_F(InputTest, NoCharWithoutTranslate) {
    HWND w = CreateTestWindow();
    PumpUntilIdle();
    ClearLog();
    PushScreenKeyDown('A');
    PushScreenChar('a');
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    EXPECT_EQ(CountLogged(w, WM_KEYDOWN), 1);
    EXPECT_EQ(CountLogged(w, WM_CHAR), 0);
}

// Windows: SetFocus sends WM_KILLFOCUS to the old focus and WM_SETFOCUS
// to the new; a window of another top-level window activates that first.
TEST_F(InputTest, FocusMovesAsWindowsMovesIt) {
    HWND a = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 200}, "A");
    HWND b = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {300, 0, 500, 200}, "B");
    HWND ac = CreateTestChild(a);
    PumpUntilIdle();
    ASSERT_EQ(GetActiveWindow(), b);
    ClearLog();
    EXPECT_EQ(SetFocus(ac), b);
    std::vector<std::pair<HWND, UINT>> want = {
        {b, WM_NCACTIVATE}, {b, WM_ACTIVATE}, {a, WM_NCACTIVATE}, {a, WM_ACTIVATE},
        {b, WM_KILLFOCUS}, {a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {ac, WM_SETFOCUS},
    };
    std::vector<std::pair<HWND, UINT>> got;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.message == WM_NCACTIVATE || m.message == WM_ACTIVATE || m.message == WM_SETFOCUS ||
            m.message == WM_KILLFOCUS)
            got.push_back({m.hwnd, m.message});
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), ac);

    // A disabled window loses the focus; a destroyed one leaves none.
    EnableWindow(ac, FALSE);
    EXPECT_EQ(GetFocus(), 0);
    EnableWindow(ac, TRUE);
    SetFocus(ac);
    DestroyWindow(ac);
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(GetActiveWindow(), a);

    // Destroying the active window activates the next one.
    DestroyWindow(a);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
}

// Windows: a click on a disabled window (one owning a modal dialog)
// beeps and delivers nothing.
TEST_F(InputTest, ClickOnDisabledWindowBeeps) {
    HWND w = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    PumpUntilIdle();
    EnableWindow(w, FALSE);
    size_t beeps = GetBeepJournal().size();
    ClearLog();
    PushScreenClick(50, 50);
    PumpUntilIdle();
    EXPECT_TRUE(MouseButtonsOf(w).empty());
    EXPECT_EQ(GetBeepJournal().size(), beeps + 1);
}

// Windows: WM_MOUSEACTIVATE comes before the click on an inactive window;
// MA_ACTIVATEANDEAT activates it and swallows the click.
LRESULT EatActivation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEACTIVATE) return MA_ACTIVATEANDEAT;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(InputTest, MouseActivate) {
    HWND a = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    HWND b = CreateTestWindow(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
    PumpUntilIdle();
    ASSERT_EQ(GetActiveWindow(), b);
    TestWindowHandler() = EatActivation;
    ClearLog();
    PushScreenClick(50, 50);
    PumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(CountLogged(a, WM_MOUSEACTIVATE), 1);
    EXPECT_EQ(MouseButtonsOf(a), (std::vector<UINT>{WM_LBUTTONUP})) << "the down was eaten";
}

}  // namespace

namespace {

std::vector<LoggedMessage> ParentNotices() {
    std::vector<LoggedMessage> out;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.message == WM_PARENTNOTIFY) out.push_back(m);
    }
    return out;
}

}  // namespace

// Windows: a button going down in a child tells every parent up the chain
// with WM_PARENTNOTIFY (the button message, the point in that parent's
// client coordinates), innermost parent first; WS_EX_NOPARENTNOTIFY on a
// child stops the chain there; a button going up tells nobody.
TEST_F(InputTest, ButtonDownInAChildNotifiesItsParents) {
    HWND top = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
    HWND middle = CreateTestChild(top, WS_CHILD | WS_VISIBLE, {20, 20, 220, 220}, 1);
    HWND inner = CreateTestChild(middle, WS_CHILD | WS_VISIBLE, {10, 10, 110, 110}, 2);
    PumpUntilIdle();
    ClearLog();
    POINT p = OnScreen(inner, 5, 6);
    PushScreenClick(p.x, p.y);
    PumpUntilIdle();
    std::vector<LoggedMessage> n = ParentNotices();
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].hwnd, middle);
    EXPECT_EQ(n[0].wParam, WM_LBUTTONDOWN);
    EXPECT_EQ(n[0].lParam, MAKELPARAM(15, 16));
    EXPECT_EQ(n[1].hwnd, top);
    EXPECT_EQ(n[1].lParam, MAKELPARAM(35, 36));

    SetWindowLong(middle, GWL_EXSTYLE, WS_EX_NOPARENTNOTIFY);
    ClearLog();
    PushScreenButtonDown(p.x, p.y, kScreenButtonRight);
    PushScreenButtonUp(p.x, p.y, kScreenButtonRight);
    PumpUntilIdle();
    n = ParentNotices();
    ASSERT_EQ(n.size(), 1u) << "the chain stops at the child that asks not to notify";
    EXPECT_EQ(n[0].hwnd, middle);
    EXPECT_EQ(n[0].wParam, WM_RBUTTONDOWN);
    DestroyWindow(top);
}
