// Conformance tests of painting: update regions, BeginPaint's rectangle
// and erase flag, children, WM_SETREDRAW, ScrollWindow.
#include "tests/win16/user/usertest.h"

#include "win16/gdi/gdi.h"

namespace {

class PaintTest : public UserTest {};

RECT gPainted;
BOOL gErase;
LRESULT RecordPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        std::memset(&ps, 0xB0, sizeof ps);
        BeginPaint(hwnd, &ps);
        gPainted = ps.rcPaint;
        gErase = ps.fErase;
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 0;  // leaves fErase set
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct InvalidCase {
    std::vector<RECT> invalid;
    std::vector<RECT> valid;
    RECT painted;
    bool paints;
    const char* why;
};

// Windows: WM_PAINT comes only for what is still invalid, once, with the
// bounding rectangle of the update region.
TEST_F(PaintTest, PaintsOnlyInvalidParts) {
    const InvalidCase kCases[] = {
        {{{10, 10, 20, 20}}, {}, {10, 10, 20, 20}, true, "one rectangle"},
        {{{10, 10, 20, 20}, {30, 5, 40, 15}}, {}, {10, 5, 40, 20}, true, "two join into their box"},
        {{{10, 10, 20, 20}}, {{10, 10, 20, 20}}, {}, false, "validated again: no paint"},
        {{{10, 10, 20, 20}}, {{10, 10, 15, 20}}, {15, 10, 20, 20}, true, "half validated"},
        {{{-50, -50, 5, 5}}, {}, {0, 0, 5, 5}, true, "cut to the client area"},
    };
    HWND w = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
    PumpUntilIdle();
    TestWindowHandler() = RecordPaint;
    for (const InvalidCase& c : kCases) {
        SCOPED_TRACE(c.why);
        for (const RECT& r : c.invalid) InvalidateRect(w, &r, FALSE);
        for (const RECT& r : c.valid) ValidateRect(w, &r);
        ClearLog();
        PumpUntilIdle();
        ASSERT_EQ(CountLogged(w, WM_PAINT), c.paints ? 1 : 0);
        if (c.paints) {
            EXPECT_TRUE(EqualRect(&gPainted, &c.painted))
                << gPainted.left << "," << gPainted.top << "," << gPainted.right << "," << gPainted.bottom;
        }
        RECT u;
        EXPECT_FALSE(GetUpdateRect(w, &u, FALSE)) << "BeginPaint validated everything";
    }
}

// Windows: the erase flag of InvalidateRect brings WM_ERASEBKGND from
// BeginPaint; fErase is set when the window did not erase.
TEST_F(PaintTest, EraseFlag) {
    HWND w = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
    PumpUntilIdle();
    TestWindowHandler() = RecordPaint;
    RECT r{0, 0, 10, 10};
    InvalidateRect(w, &r, FALSE);
    ClearLog();
    PumpUntilIdle();
    EXPECT_EQ(CountLogged(w, WM_ERASEBKGND), 0);
    EXPECT_FALSE(gErase);
    InvalidateRect(w, &r, TRUE);
    ClearLog();
    PumpUntilIdle();
    EXPECT_EQ(CountLogged(w, WM_ERASEBKGND), 1);
    EXPECT_TRUE(gErase);
}

// Windows: invalidating a parent without WS_CLIPCHILDREN invalidates the
// children under the area too; with it, only the parent. The parent
// paints first.
TEST_F(PaintTest, ChildrenUnderInvalidParent) {
    for (DWORD clip : {0ul, (unsigned long)WS_CLIPCHILDREN}) {
        SCOPED_TRACE(clip);
        HWND parent = CreateTestWindow(WS_POPUP | WS_VISIBLE | clip, {0, 0, 200, 100});
        HWND child = CreateTestChild(parent, WS_CHILD | WS_VISIBLE, {10, 10, 50, 50});
        HWND away = CreateTestChild(parent, WS_CHILD | WS_VISIBLE, {100, 10, 150, 50}, 2);
        PumpUntilIdle();
        RECT r{0, 0, 60, 60};
        InvalidateRect(parent, &r, TRUE);
        ClearLog();
        PumpUntilIdle();
        std::vector<HWND> painted;
        for (const LoggedMessage& m : MessageLog()) {
            if (m.message == WM_PAINT) painted.push_back(m.hwnd);
        }
        std::vector<HWND> want{parent};
        if (!clip) want.push_back(child);
        EXPECT_EQ(painted, want);
        (void)away;
        DestroyWindow(parent);
    }
}

// Windows: a hidden window never gets WM_PAINT; showing it paints it.
// WM_SETREDRAW(FALSE) stops painting (the window reads as hidden) until
// WM_SETREDRAW(TRUE).
TEST_F(PaintTest, HiddenAndRedrawOff) {
    HWND w = CreateTestWindow(WS_POPUP, {0, 0, 200, 100});
    InvalidateRect(w, nullptr, TRUE);
    ClearLog();
    PumpUntilIdle();
    EXPECT_EQ(CountLogged(w, WM_PAINT), 0);
    ShowWindow(w, SW_SHOW);
    PumpUntilIdle();
    EXPECT_EQ(CountLogged(w, WM_PAINT), 1);
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    ClearLog();
    PumpUntilIdle();
    EXPECT_EQ(CountLogged(w, WM_PAINT), 0);
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(w, nullptr, TRUE);
    PumpUntilIdle();
    EXPECT_EQ(CountLogged(w, WM_PAINT), 1);
}

// Windows: UpdateWindow sends WM_PAINT at once, past the queue.
TEST_F(PaintTest, UpdateWindowPaintsNow) {
    HWND w = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
    PumpUntilIdle();
    PostMessage(w, WM_USER, 0, 0);
    InvalidateRect(w, nullptr, FALSE);
    ClearLog();
    UpdateWindow(w);
    EXPECT_EQ(LoggedFor(w), (std::vector<UINT>{WM_PAINT}));
    UpdateWindow(w);
    EXPECT_EQ(CountLogged(w, WM_PAINT), 1) << "nothing left to paint";
}

COLORREF ScreenPixel(int x, int y) {
    HDC hdc = GetDC(0);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(0, hdc);
    return c;
}

// Windows: ScrollWindow moves the client pixels and invalidates what it
// uncovers, with erasing.
TEST_F(PaintTest, ScrollWindowMovesPixels) {
    HWND w = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    PumpUntilIdle();
    HDC hdc = GetDC(w);
    RECT bar{0, 40, 100, 50};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(hdc, &bar, red);
    ReleaseDC(w, hdc);
    DeleteObject(red);
    ASSERT_EQ(ScreenPixel(50, 45), RGB(255, 0, 0));
    ScrollWindow(w, 0, -20, nullptr, nullptr);
    EXPECT_EQ(ScreenPixel(50, 25), RGB(255, 0, 0)) << "the bar moved up";
    EXPECT_EQ(ScreenPixel(50, 45), GetSysColor(COLOR_WINDOW)) << "what was under it moved too";
    RECT u;
    ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.top, 80);
    EXPECT_EQ(u.bottom, 100);
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.right, 100);
}

// Windows: hiding a window invalidates what it covered in the windows
// below; the frame of a resized window is painted again.
TEST_F(PaintTest, UncoveredPartsRepaint) {
    HWND below = CreateTestWindow(WS_POPUP | WS_VISIBLE, {0, 0, 300, 200});
    HWND above = CreateTestWindow(WS_POPUP | WS_VISIBLE, {50, 50, 100, 100});
    PumpUntilIdle();
    TestWindowHandler() = RecordPaint;
    ShowWindow(above, SW_HIDE);
    ClearLog();
    PumpUntilIdle();
    ASSERT_EQ(CountLogged(below, WM_PAINT), 1);
    EXPECT_EQ(gPainted.left, 50);
    EXPECT_EQ(gPainted.bottom, 100);
}

// Windows: a child created visible in a parent already on screen has its
// whole window rectangle invalid, frame included, and the parent's paint
// (without WS_CLIPCHILDREN) invalidates the children it covers; so once
// the queue is pumped a bordered child shows its border and its window
// scroll bar, whatever order the parent and the child paint in.
TEST_F(PaintTest, ChildCreatedInVisibleParentShowsItsFrame) {
    struct FrameCase {
        const char* cls;
        DWORD style;
        DWORD parentClip;
        const char* why;
    };
    const FrameCase kCases[] = {
        {"EDIT", WS_BORDER, 0, "bordered edit in a parent that paints over its children"},
        {"LISTBOX", WS_BORDER | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_NOINTEGRALHEIGHT, 0,
         "list box with a window scroll bar (of the height asked for)"},
        {"EDIT", WS_BORDER, WS_CLIPCHILDREN, "parent that clips its children"},
        {kTestClass, WS_BORDER | WS_VSCROLL, 0, "a program's own class"},
    };
    for (const FrameCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND parent = CreateTestWindow(WS_POPUP | WS_VISIBLE | c.parentClip, {0, 0, 300, 200});
        PumpUntilIdle();
        const RECT at{40, 30, 200, 130};
        HWND child = CreateWindow(c.cls, "", WS_CHILD | WS_VISIBLE | c.style, at.left, at.top,
                                  at.right - at.left, at.bottom - at.top, parent, (HMENU)7, 0, nullptr);
        ASSERT_TRUE(child);
        PumpUntilIdle();
        for (const char* when : {"after creation", "after the whole parent was invalidated"}) {
            SCOPED_TRACE(when);
            const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
            const int midX = (at.left + at.right) / 2, midY = (at.top + at.bottom) / 2;
            EXPECT_EQ(ScreenPixel(at.left, midY), frame) << "left border";
            EXPECT_EQ(ScreenPixel(midX, at.top), frame) << "top border";
            EXPECT_EQ(ScreenPixel(at.right - 1, midY), frame) << "right border";
            EXPECT_EQ(ScreenPixel(midX, at.bottom - 1), frame) << "bottom border";
            if (c.style & WS_VSCROLL) {
                // The middle of the scroll bar's down arrow is button face,
                // never the parent's window colour.
                int x = at.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2;
                int y = at.bottom - 1 - GetSystemMetrics(SM_CYVSCROLL) / 2 + 4;
                EXPECT_EQ(ScreenPixel(x, y), GetSysColor(COLOR_BTNFACE)) << "window scroll bar";
            }
            InvalidateRect(parent, nullptr, TRUE);
            PumpUntilIdle();
        }
        DestroyWindow(parent);
        PumpUntilIdle();
    }
}

// A parent that paints its whole client area red, in its erase and in its
// paint, over a push button without text: wherever the button is, its
// face must show, never the parent's red.
HWND gPaintsOnActivation = 0;  // painted on its own while the parent activates

void FillRed(HWND hwnd, HDC hdc) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(hdc, &client, red);
    DeleteObject(red);
}

LRESULT PaintRed(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: FillRed(hwnd, (HDC)wParam); return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        FillRed(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ACTIVATE:
        if (gPaintsOnActivation) UpdateWindow(gPaintsOnActivation);
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

constexpr RECT kButtonAt{40, 30, 140, 70};

HWND MakeButton(HWND parent) {
    return CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kButtonAt.left, kButtonAt.top,
                        kButtonAt.right - kButtonAt.left, kButtonAt.bottom - kButtonAt.top, parent, (HMENU)1, 0,
                        nullptr);
}

// Windows: a parent with WS_CLIPCHILDREN leaves its children out of its
// erase and paint; one without paints over them, but they paint after
// it, so a child that painted itself before its parent's paint or erase
// came is painted again. A child shown while the parent's redraw was off
// paints once the parent is redrawn with RDW_ALLCHILDREN.
TEST_F(PaintTest, AParentsPaintLeavesItsChildControlsShowing) {
    struct CoverCase {
        DWORD parentClip;
        void (*run)(HWND parent, HWND button);
        bool madeWithRedrawOff;
        bool madeHidden;
        const char* why;
    };
    const CoverCase kCases[] = {
        {WS_CLIPCHILDREN, [](HWND parent, HWND) { InvalidateRect(parent, nullptr, TRUE); }, false, false,
         "clipping parent repainted"},
        {0, [](HWND parent, HWND) { InvalidateRect(parent, nullptr, TRUE); }, false, false,
         "parent that paints over its children repainted"},
        {0,
         [](HWND parent, HWND button) {
             InvalidateRect(parent, nullptr, TRUE);
             UpdateWindow(button);
         },
         false, false, "the button painted itself before its parent's paint"},
        {0,
         [](HWND parent, HWND button) {
             gPaintsOnActivation = button;
             ShowWindow(parent, SW_SHOW);
             gPaintsOnActivation = 0;
         },
         false, true, "the button painted itself before its newly shown parent's erase"},
        {WS_CLIPCHILDREN,
         [](HWND parent, HWND) {
             SendMessage(parent, WM_SETREDRAW, TRUE, 0);
             RedrawWindow(parent, nullptr, 0, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
         },
         true, false, "clipping parent redrawn with its children after its redraw was off"},
    };
    TestWindowHandler() = PaintRed;
    for (const CoverCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND parent = CreateTestWindow(WS_POPUP | (c.madeHidden ? 0 : WS_VISIBLE) | c.parentClip, {0, 0, 300, 200});
        PumpUntilIdle();
        if (c.madeWithRedrawOff) SendMessage(parent, WM_SETREDRAW, FALSE, 0);
        HWND button = MakeButton(parent);
        if (!c.madeWithRedrawOff) PumpUntilIdle();
        c.run(parent, button);
        PumpUntilIdle();
        EXPECT_EQ(ScreenPixel(10, 10), RGB(255, 0, 0)) << "the parent painted";
        EXPECT_EQ(ScreenPixel((kButtonAt.left + kButtonAt.right) / 2, (kButtonAt.top + kButtonAt.bottom) / 2),
                  GetSysColor(COLOR_BTNFACE))
            << "the button's face";
        EXPECT_EQ(ScreenPixel((kButtonAt.left + kButtonAt.right) / 2, kButtonAt.top),
                  GetSysColor(COLOR_WINDOWFRAME))
            << "the button's frame";
        DestroyWindow(parent);
        PumpUntilIdle();
    }
}

}  // namespace
