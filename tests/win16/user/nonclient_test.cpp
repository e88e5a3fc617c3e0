// Conformance tests of the non-client area: the client rectangle each
// frame leaves, hit-testing, and moving and sizing with the mouse.
#include "tests/win16/user/usertest.h"

namespace {

class NonClientTest : public UserTest {};

struct FrameCase {
    DWORD style;
    RECT client;  // in window coordinates, for a 200 x 150 window
    const char* why;
};

// Windows 3.1 metrics: a 4-pixel sizing frame or dialog frame, a 1-pixel
// border, a caption of 20 with its lines, 17-pixel scroll bars.
TEST_F(NonClientTest, ClientRectangles) {
    const FrameCase kCases[] = {
        {WS_POPUP, {0, 0, 200, 150}, "no frame"},
        {WS_POPUP | WS_BORDER, {1, 1, 199, 149}, "border"},
        {WS_POPUP | WS_DLGFRAME, {4, 4, 196, 146}, "dialog frame"},
        {WS_POPUP | WS_CAPTION, {1, 20, 199, 149}, "caption and border"},
        {WS_OVERLAPPEDWINDOW, {4, 23, 196, 146}, "sizing frame and caption"},
        {WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL, {1, 1, 182, 132}, "both scroll bars"},
    };
    for (const FrameCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND w = CreateTestWindow(c.style, {10, 10, 210, 160});
        RECT wr, cr;
        GetWindowRect(w, &wr);
        GetClientRect(w, &cr);
        POINT o = OnScreen(w, 0, 0);
        RECT got{o.x - wr.left, o.y - wr.top, o.x - wr.left + cr.right, o.y - wr.top + cr.bottom};
        EXPECT_TRUE(EqualRect(&got, &c.client)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
        RECT adjusted = {0, 0, cr.right, cr.bottom};
        AdjustWindowRect(&adjusted, c.style & ~(WS_VSCROLL | WS_HSCROLL), FALSE);
        if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
            EXPECT_EQ(adjusted.right - adjusted.left, 200);
            EXPECT_EQ(adjusted.bottom - adjusted.top, 150);
        }
        DestroyWindow(w);
    }
}

struct HitCase {
    int x, y;  // window coordinates of a 200 x 150 WS_OVERLAPPEDWINDOW
    int hit;
    const char* why;
};

TEST_F(NonClientTest, HitTests) {
    const HitCase kCases[] = {
        {100, 80, HTCLIENT, "client"},
        {100, 10, HTCAPTION, "caption"},
        {8, 10, HTSYSMENU, "system-menu box"},
        {190, 10, HTMAXBUTTON, "maximise button"},
        {170, 10, HTMINBUTTON, "minimise button"},
        {1, 80, HTLEFT, "left edge"},
        {198, 80, HTRIGHT, "right edge"},
        {100, 1, HTTOP, "top edge"},
        {100, 148, HTBOTTOM, "bottom edge"},
        {1, 1, HTTOPLEFT, "top-left corner"},
        {10, 148, HTBOTTOMLEFT, "bottom-left corner, along the bottom"},
        {198, 140, HTBOTTOMRIGHT, "bottom-right corner, along the side"},
        {250, 80, HTNOWHERE, "outside"},
    };
    HWND w = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 250});
    for (const HitCase& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ((int)(short)SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(100 + c.x, 100 + c.y)), c.hit);
    }
    HWND v = CreateTestWindow(WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, {0, 0, 100, 100});
    EXPECT_EQ(SendMessage(v, WM_NCHITTEST, 0, MAKELPARAM(90, 40)), HTVSCROLL);
    EXPECT_EQ(SendMessage(v, WM_NCHITTEST, 0, MAKELPARAM(40, 90)), HTHSCROLL);
}

// Windows: dragging the caption moves the window when the button goes up;
// dragging the bottom-right corner sizes it, no smaller than the minimum
// tracking size.
TEST_F(NonClientTest, MoveAndSizeWithTheMouse) {
    HWND w = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 250});
    PumpUntilIdle();
    PushScreenMouseMove(200, 110);
    PushScreenButtonDown(200, 110);
    PushScreenMouseMove(230, 150);
    PushScreenButtonUp(230, 150);
    PumpUntilIdle();
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(r.right - r.left, 200);

    PushScreenMouseMove(r.right - 1, r.bottom - 1);
    PushScreenButtonDown(r.right - 1, r.bottom - 1);
    PushScreenMouseMove(r.right + 49, r.bottom + 9);
    PushScreenButtonUp(r.right + 49, r.bottom + 9);
    PumpUntilIdle();
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 250);
    EXPECT_EQ(r.bottom - r.top, 160);

    PushScreenMouseMove(r.right - 1, r.bottom - 1);
    PushScreenButtonDown(r.right - 1, r.bottom - 1);
    PushScreenMouseMove(r.left, r.top);
    PushScreenButtonUp(r.left, r.top);
    PumpUntilIdle();
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMINTRACK));
}

// Windows: a click on the maximise button maximises; a double-click on
// the caption restores; Alt+F4 closes.
TEST_F(NonClientTest, CaptionButtons) {
    HWND w = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 250});
    PumpUntilIdle();
    PushScreenClick(100 + 190, 100 + 10);
    PumpUntilIdle();
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    PushScreenClick(300, r.top + 12);
    AdvanceVirtualClock(50);
    PushScreenClick(300, r.top + 12);
    PumpUntilIdle();
    EXPECT_FALSE(IsZoomed(w));
    PushScreenKeyDown(VK_MENU);
    PushScreenKey(VK_F4);
    PushScreenKeyUp(VK_MENU);
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(w));
}

COLORREF ScreenPixel(int x, int y) {
    HDC hdc = GetDC(0);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(0, hdc);
    return c;
}

// Windows 3.1: the caption is drawn in the active caption colour while
// the window is active and in the inactive one after, the frame in the
// window-frame colour, the system-menu box in the button face.
TEST_F(NonClientTest, CaptionColoursFollowActivation) {
    HWND a = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 250}, "");
    PumpUntilIdle();
    EXPECT_EQ(ScreenPixel(100 + 100, 100 + 10), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(ScreenPixel(100, 100), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(ScreenPixel(100 + 5, 100 + 5), GetSysColor(COLOR_BTNFACE));
    CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {400, 100, 600, 250}, "");
    PumpUntilIdle();
    EXPECT_EQ(ScreenPixel(100 + 100, 100 + 10), GetSysColor(COLOR_INACTIVECAPTION));
    (void)a;
}

}  // namespace
