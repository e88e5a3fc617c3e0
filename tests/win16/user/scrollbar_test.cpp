// Conformance tests of scroll bars: ranges and positions, clicks on the
// arrows and page areas with auto-repeat, thumb tracking, disabled arrows,
// the keyboard, the window scroll bars, and the look.
#include <vector>

#include "tests/win16/user/usertest.h"
#include "win16/gdi/gdi.h"
#include "win16/kernel/system.h"

namespace {

struct ScrollRecord {
    HWND to;
    UINT message;
    int code;
    int position;
    HWND control;
};

std::vector<ScrollRecord>& Scrolls() {
    static std::vector<ScrollRecord> s;
    return s;
}

// What the test's window does with each scroll message, besides logging.
void (*&OnScroll())(HWND, int) {
    static void (*f)(HWND, int) = nullptr;
    return f;
}

LRESULT ScrollLogger(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_VSCROLL || m == WM_HSCROLL) {
        Scrolls().push_back({h, m, (int)w, (int)(short)LOWORD(l), (HWND)HIWORD(l)});
        if (OnScroll()) OnScroll()(HIWORD(l) ? (HWND)HIWORD(l) : h, (int)w);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

std::vector<int> Codes() {
    std::vector<int> c;
    for (const ScrollRecord& r : Scrolls()) c.push_back(r.code);
    return c;
}

class ScrollBarTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        Scrolls().clear();
        OnScroll() = nullptr;
        TestWindowHandler() = ScrollLogger;
        parent = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 50, 450, 350}, "Parent");
        // A vertical bar 17 wide and 200 long: arrows 0..17 and 183..200,
        // the thumb 17 long moving over 16..184.
        bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 20, 10, 17, 200, parent, (HMENU)4097,
                           0, nullptr);
        PumpUntilIdle();
        ClearLog();
    }
    void TearDown() override {
        SetHeadlessIdleHook(nullptr, nullptr);
        OnScroll() = nullptr;
        UserTest::TearDown();
    }
    void ClickAt(int x, int y) {
        SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(x, y));
        SendMessage(bar, WM_LBUTTONUP, 0, MAKELONG(x, y));
    }
    HWND parent = 0;
    HWND bar = 0;
};

// Windows: a control's range starts 0..0 and a window bar's 0..100;
// SetScrollPos keeps the position inside the range and answers the old
// one; a new range pulls the position inside.
TEST_F(ScrollBarTest, RangeAndPosition) {
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    HWND w = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, {100, 100, 300, 300}, "Bars");
    GetScrollRange(w, SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 100);

    SetScrollRange(bar, SB_CTL, 10, 50, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10) << "pulled up to the minimum";
    struct Case {
        int set;
        int got;
        const char* why;
    };
    const Case kCases[] = {{30, 30, "inside"}, {99, 50, "above the maximum"}, {-5, 10, "below the minimum"}};
    int previous = 10;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, c.set, TRUE), previous);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.got);
        previous = c.got;
    }
    SetScrollPos(bar, SB_CTL, 50, FALSE);
    SetScrollRange(bar, SB_CTL, 0, 20, FALSE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
    SetScrollRange(bar, SB_CTL, 5, 2, FALSE);
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 5) << "a maximum below the minimum leaves an empty range";
}

// Windows: a click on an arrow or a page area sends its code to the
// parent (wParam the code, the control in the high word of lParam), then
// SB_ENDSCROLL; the thumb and the arrows split the bar as drawn.
TEST_F(ScrollBarTest, ClickedPartsSendTheirCodes) {
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    SetScrollPos(bar, SB_CTL, 50, TRUE);  // the thumb at 16 + 151 / 2 = 91
    struct Case {
        int y;
        int code;
        const char* why;
    };
    const Case kCases[] = {
        {3, SB_LINEUP, "up arrow"},     {40, SB_PAGEUP, "above the thumb"},
        {150, SB_PAGEDOWN, "below it"}, {196, SB_LINEDOWN, "down arrow"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Scrolls().clear();
        ClickAt(8, c.y);
        EXPECT_EQ(Codes(), (std::vector<int>{c.code, SB_ENDSCROLL}));
        ASSERT_FALSE(Scrolls().empty());
        EXPECT_EQ(Scrolls()[0].to, parent);
        EXPECT_EQ(Scrolls()[0].message, (UINT)WM_VSCROLL);
        EXPECT_EQ(Scrolls()[0].control, bar);
    }
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50) << "the program moves the thumb, not the bar";
    EXPECT_EQ(GetCapture(), 0);
}

void MoveBy(HWND control, int code) {
    int lo, hi;
    GetScrollRange(control, SB_CTL, &lo, &hi);
    int pos = GetScrollPos(control, SB_CTL);
    if (code == SB_LINEDOWN) pos += 1;
    if (code == SB_PAGEDOWN) pos += 10;
    SetScrollPos(control, SB_CTL, pos, TRUE);
}

// Windows: an arrow held down repeats its code, the first time after a
// delay and then faster, until the button goes up. The held loop polls,
// and every poll moves the virtual clock on.
TEST_F(ScrollBarTest, HeldArrowRepeatsUntilReleased) {
    SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
    static POINT arrow;
    arrow = OnScreen(bar, 8, 195);
    OnScroll() = [](HWND control, int code) {
        MoveBy(control, code);
        if (code == SB_LINEDOWN && Scrolls().size() == 4) PushScreenButtonUp(arrow.x, arrow.y);
    };
    DWORD start = GetTickCount();
    PushScreenButtonDown(arrow.x, arrow.y);
    PumpUntilIdle();
    EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 4);
    DWORD held = GetTickCount() - start;
    EXPECT_GE(held, 400u + 2 * 50u) << "a first delay, then two short ones";
    EXPECT_LT(held, 400u + 3 * 50u + 50u);
    EXPECT_EQ(GetCapture(), 0);
}

// Windows: a page area held down pages until the thumb reaches the
// pointer, then waits for the button to go up.
TEST_F(ScrollBarTest, HeldPageAreaStopsAtThePointer) {
    SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
    static POINT at;
    at = OnScreen(bar, 8, 120);  // the thumb (16 + 1.51 x position, 17 long) covers it from 58 on
    OnScroll() = [](HWND control, int code) { MoveBy(control, code); };
    SetHeadlessIdleHook([](void*) { PushScreenButtonUp(at.x, at.y); }, nullptr);
    PushScreenButtonDown(at.x, at.y);
    PumpUntilIdle();
    std::vector<int> expected(6, SB_PAGEDOWN);  // from 0, 10 ... 50; at 60 the thumb covers the pointer
    expected.push_back(SB_ENDSCROLL);
    EXPECT_EQ(Codes(), expected);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 60);
}

// Windows: dragging the thumb sends SB_THUMBTRACK with each new position,
// and SB_THUMBPOSITION with the last at button-up; the bar's own position
// does not move until the program sets it. Far from the bar the thumb
// goes back to where it started.
TEST_F(ScrollBarTest, ThumbDraggedThenDropped) {
    SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
    POINT p = OnScreen(bar, 8, 24);  // the thumb covers 16..33 at position 0
    PushScreenButtonDown(p.x, p.y);
    PushScreenMouseMove(p.x, p.y + 50);
    PushScreenMouseMove(p.x, p.y + 100);
    PushScreenMouseMove(p.x + 300, p.y + 100);
    PushScreenMouseMove(p.x, p.y + 100);
    PushScreenButtonUp(p.x, p.y + 100);
    PumpUntilIdle();
    // 50 pixels of the 151 the thumb can travel is a third of 100.
    std::vector<int> codes = Codes();
    ASSERT_EQ(codes, (std::vector<int>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBTRACK,
                                        SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(Scrolls()[0].position, 33);
    EXPECT_EQ(Scrolls()[1].position, 66);
    EXPECT_EQ(Scrolls()[2].position, 0) << "pulled away: back to the start";
    EXPECT_EQ(Scrolls()[3].position, 66);
    EXPECT_EQ(Scrolls()[4].position, 66);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    EXPECT_EQ(GetCapture(), 0);
}

// Windows: EnableScrollBar greys an arrow, which then ignores clicks; it
// answers FALSE when nothing changes. A disabled control scrolls nothing
// and shows no thumb.
TEST_F(ScrollBarTest, DisabledArrowsAndBar) {
    SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
    SetScrollPos(bar, SB_CTL, 50, TRUE);
    HDC hdc = GetDC(bar);
    COLORREF glyph = GetPixel(hdc, 8, 7);
    ReleaseDC(bar, hdc);
    EXPECT_EQ(glyph, GetSysColor(COLOR_BTNTEXT)) << "the up arrow's tip";

    EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_LTUP));
    EXPECT_FALSE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_LTUP));
    hdc = GetDC(bar);
    EXPECT_EQ(GetPixel(hdc, 8, 7), GetSysColor(COLOR_BTNSHADOW)) << "greyed";
    ReleaseDC(bar, hdc);
    ClickAt(8, 3);
    EXPECT_TRUE(Codes().empty());
    ClickAt(8, 196);
    EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));

    EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_ENABLE_BOTH));
    EnableWindow(bar, FALSE);
    PumpUntilIdle();
    Scrolls().clear();
    ClickAt(8, 150);
    ClickAt(8, 196);
    EXPECT_TRUE(Codes().empty());
    hdc = GetDC(bar);
    EXPECT_EQ(GetPixel(hdc, 8, 99), GetSysColor(COLOR_SCROLLBAR)) << "no thumb in the middle";
    ReleaseDC(bar, hdc);
}

// Windows: a focused scroll bar control scrolls by the arrow, page, Home
// and End keys, ending each with SB_ENDSCROLL at key-up.
TEST_F(ScrollBarTest, Keyboard) {
    struct Case {
        UINT key;
        int code;
    };
    const Case kCases[] = {{VK_DOWN, SB_LINEDOWN}, {VK_UP, SB_LINEUP},   {VK_NEXT, SB_PAGEDOWN},
                           {VK_PRIOR, SB_PAGEUP},  {VK_HOME, SB_TOP},    {VK_END, SB_BOTTOM}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        Scrolls().clear();
        SendMessage(bar, WM_KEYDOWN, c.key, 0);
        SendMessage(bar, WM_KEYUP, c.key, 0);
        EXPECT_EQ(Codes(), (std::vector<int>{c.code, SB_ENDSCROLL}));
    }
    EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

// Windows: a window with WS_VSCROLL gets WM_VSCROLL itself, with 0 in the
// high word of lParam, when its own bar is clicked; ShowScrollBar takes the
// bar away and gives its width to the client area.
TEST_F(ScrollBarTest, WindowScrollBar) {
    HWND w = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, {100, 100, 400, 300},
                              "Bars");
    PumpUntilIdle();
    Scrolls().clear();
    RECT window, client;
    GetWindowRect(w, &window);
    GetClientRect(w, &client);
    POINT corner = OnScreen(w, client.right, client.bottom);  // the size box's top-left
    PushScreenClick(corner.x + 8, corner.y - 5);                // the down arrow
    PushScreenClick(corner.x - 5, corner.y + 8);                // the right arrow
    PumpUntilIdle();
    ASSERT_EQ(Scrolls().size(), 4u);
    EXPECT_EQ(Scrolls()[0].to, w);
    EXPECT_EQ(Scrolls()[0].message, (UINT)WM_VSCROLL);
    EXPECT_EQ(Scrolls()[0].code, SB_LINEDOWN);
    EXPECT_EQ(Scrolls()[0].control, 0);
    EXPECT_EQ(Scrolls()[2].message, (UINT)WM_HSCROLL);
    EXPECT_EQ(Scrolls()[2].code, SB_LINERIGHT);

    int width = client.right;
    ShowScrollBar(w, SB_VERT, FALSE);
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, width + GetSystemMetrics(SM_CXVSCROLL));
    ShowScrollBar(w, SB_VERT, TRUE);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, width);
}

// Windows 3.1: a black outline, arrow boxes with a white bevel and a black
// arrow, the page area in COLOR_SCROLLBAR (from the parent's WM_CTLCOLOR)
// and a raised thumb.
TEST_F(ScrollBarTest, Look) {
    HWND h = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 20, 250, 120, 17, parent, (HMENU)4098, 0,
                          nullptr);
    SetScrollRange(h, SB_CTL, 0, 10, FALSE);
    SetScrollPos(h, SB_CTL, 10, TRUE);
    PumpUntilIdle();
    EXPECT_GE(CountLogged(parent, WM_CTLCOLOR), 1);
    HDC hdc = GetDC(h);
    struct Probe {
        int x, y, colour;
        const char* why;
    };
    const Probe kProbes[] = {
        {0, 0, COLOR_WINDOWFRAME, "outline"},
        {60, 16, COLOR_WINDOWFRAME, "outline below"},
        {1, 1, COLOR_BTNHIGHLIGHT, "left arrow's bevel"},
        {15, 15, COLOR_BTNSHADOW, "left arrow's shadow"},
        {16, 8, COLOR_WINDOWFRAME, "left arrow's inner outline"},
        {60, 8, COLOR_SCROLLBAR, "page area"},
        {87, 8, COLOR_WINDOWFRAME, "thumb's outline (the thumb at 87..104, against the arrow)"},
        {88, 2, COLOR_BTNHIGHLIGHT, "thumb's bevel"},
        {95, 8, COLOR_BTNFACE, "thumb's face"},
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.why);
        EXPECT_EQ(GetPixel(hdc, p.x, p.y), GetSysColor(p.colour));
    }
    ReleaseDC(h, hdc);
}

}  // namespace
