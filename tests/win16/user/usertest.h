// usertest.h -- what every USER test may use: a fixture on the headless
// screen with the virtual clock, a logging test window class, message
// pumping until the queue is idle, and a message log to compare with
// tables.
//
//   class MyTest : public UserTest {};
//   TEST_F(MyTest, Something) {
//       HWND w = CreateTestWindow();          // logs every message it gets
//       ClearLog();
//       ...;
//       PumpUntilIdle();
//       ExpectLog(w, {{WM_PAINT}});           // only the messages listed matter
//   }
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/standin/handles.h"
#include "win16/user/user.h"
#include "win16/user/window.h"

struct LoggedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<LoggedMessage>& MessageLog() {
    static std::vector<LoggedMessage> log;
    return log;
}

inline void ClearLog() { MessageLog().clear(); }

// Messages that come with almost everything and say little in a table.
inline bool IsNoise(UINT m) {
    return m == WM_NCHITTEST || m == WM_SETCURSOR || m == WM_GETMINMAXINFO || m == WM_GETTEXT ||
           m == WM_GETTEXTLENGTH || m == WM_CTLCOLOR || m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE ||
           m == WM_GETDLGCODE;
}

// The messages `hwnd` got (0: every window), without the noise.
inline std::vector<UINT> LoggedFor(HWND hwnd) {
    std::vector<UINT> out;
    for (const LoggedMessage& m : MessageLog()) {
        if ((hwnd == 0 || m.hwnd == hwnd) && !IsNoise(m.message)) out.push_back(m.message);
    }
    return out;
}

inline int CountLogged(HWND hwnd, UINT message) {
    int n = 0;
    for (const LoggedMessage& m : MessageLog()) {
        if ((hwnd == 0 || m.hwnd == hwnd) && m.message == message) ++n;
    }
    return n;
}

// A procedure the test can put in front of the logging one.
inline WNDPROC& TestWindowHandler() {
    static WNDPROC handler = nullptr;
    return handler;
}

inline LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog().push_back({hwnd, message, wParam, lParam});
    if (TestWindowHandler()) return TestWindowHandler()(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

inline const char* kTestClass = "UserTestWindow";
inline const char* kTestDblClass = "UserTestDblClk";

inline void RegisterTestClasses() {
    WNDCLASS wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kTestClass;
    wc.cbWndExtra = 8;
    RegisterClass(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kTestDblClass;
    RegisterClass(&wc);
}

inline HWND CreateTestWindow(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT r = {100, 100, 500, 400},
                             const char* title = "Test", HWND owner = 0, const char* cls = nullptr) {
    return CreateWindow(cls ? cls : kTestClass, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        owner, 0, 0, nullptr);
}

inline HWND CreateTestChild(HWND parent, DWORD style = WS_CHILD | WS_VISIBLE, RECT r = {10, 10, 110, 60},
                            int id = 100, const char* cls = nullptr) {
    return CreateWindow(cls ? cls : kTestClass, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        parent, (HMENU)id, 0, nullptr);
}

// Takes and dispatches every waiting message, WM_PAINT included, until
// none is left; false if WM_QUIT came (it is put back).
inline bool PumpUntilIdle(int limit = 100000) {
    MSG m;
    for (int i = 0; i < limit && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT) {
            PostQuitMessage((int)m.wParam);
            return false;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return true;
}

// The screen point of a client point of `hwnd`.
inline POINT OnScreen(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenHeadlessScreen();
        UseVirtualClock(100000, LocalDateTime{2024, 3, 1, 9, 0, 0});
        ResetUserForTest();
        ClearScreenEvents();
        TestWindowHandler() = nullptr;
        RegisterTestClasses();
        PumpUntilIdle();
        ClearLog();
    }
    void TearDown() override {
        TestWindowHandler() = nullptr;
        ResetUserForTest();
        ClearScreenEvents();
        ClearLog();
    }
};
