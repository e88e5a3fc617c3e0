// statusbar_test.cpp -- the status bar under the frame: the menu help line
// as the menus are driven from the keyboard, with and without a maximised
// MDI child; the kept texts; the layout when the frame is resized; the
// sunken frame of a pane; and the frame's subclass taken off again.
#include "tests/app/frametest.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace frametest;

std::string Line(UINT id) {
    char text[256] = "";
    LoadString(GetProgramInstance(), id, text, sizeof text);
    return text;
}

LRESULT PlainMdiChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefMDIChildProc(hwnd, message, wParam, lParam);
}

class StatusBarTest : public FrameTest {
protected:
    void Keys(std::initializer_list<UINT> keys) {
        for (UINT k : keys) PushScreenKey(k);
        PumpUntilIdle();
    }

    // The pane text after the first selection of `which`.
    std::string PaneAfter(WPARAM which) {
        for (const Selection& s : Selections()) {
            if (s.which == which) return s.pane;
        }
        ADD_FAILURE() << "never selected: " << which;
        return "";
    }

    HMENU BarPopup(int position) { return GetSubMenu(GetMenu(frame), position); }

    HWND MaximisedMdiChild() {
        WNDCLASS wc{};
        wc.lpfnWndProc = PlainMdiChildProc;
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "StatusBarTestChild";
        RegisterClass(&wc);
        MDICREATESTRUCT mcs{"StatusBarTestChild", "Child", 0, 0, 0, 200, 150, 0, 0};
        HWND child = (HWND)SendMessage(TestClient(), WM_MDICREATE, 0, (LPARAM)&mcs);
        SendMessage(TestClient(), WM_MDIMAXIMIZE, (WPARAM)child, 0);
        PumpUntilIdle();
        return child;
    }
};

// Each pop-up of the menu bar shows the line of its position; closing the
// menu shows the kept line again.
TEST_F(StatusBarTest, MenuBarPopupsShowTheLineOfTheirPosition) {
    Keys({VK_MENU, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_ESCAPE});
    for (int position = 0; position < 7; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(PaneAfter((WPARAM)BarPopup(position)), Line(16400 + position));
    }
    EXPECT_EQ(PaneText(0), "Press F1 to get help.");
}

// A pop-up inside a pop-up is not in the menu bar: the line of the item
// selected before it stays.
TEST_F(StatusBarTest, NestedPopupLeavesThePreviousLine) {
    HMENU file = BarPopup(0);
    HMENU import = GetSubMenu(file, 2);
    HMENU exportMenu = GetSubMenu(file, 3);
    Keys({VK_MENU, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    EXPECT_EQ(PaneAfter(kOpenCommand), "Open an existing MORVANTIX data file.");
    EXPECT_EQ(PaneAfter((WPARAM)import), "Open an existing MORVANTIX data file.");
    EXPECT_EQ(PaneAfter(kImportQif), "Import information from a Quicken\xAE QIF file.");
    EXPECT_EQ(PaneAfter((WPARAM)exportMenu), "Import information from a Quicken\xAE QIF file.");
    EXPECT_EQ(PaneText(0), "Press F1 to get help.");
}

// A maximised MDI child puts its system menu at position 0 of the bar;
// every pop-up still shows its own line, the child's system menu the
// system menu's.
TEST_F(StatusBarTest, MaximisedChildDoesNotShiftTheLines) {
    HMENU popups[7];
    for (int i = 0; i < 7; ++i) popups[i] = BarPopup(i);
    HWND child = MaximisedMdiChild();
    ASSERT_TRUE(IsZoomed(child));
    ASSERT_EQ(GetSubMenu(GetMenu(frame), 1), popups[0]) << "the child's system menu is not in the bar";
    Keys({VK_MENU, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_ESCAPE});
    for (int position = 0; position < 7; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(PaneAfter((WPARAM)popups[position]), Line(16400 + position));
    }
    EXPECT_EQ(PaneAfter((WPARAM)GetSubMenu(GetMenu(frame), 0)), "Move, re-size, or close the window.");
}

// The frame's system menu and its commands.
TEST_F(StatusBarTest, SystemMenuShowsItsLines) {
    PushScreenKeyDown(VK_MENU);
    PushScreenKey(VK_SPACE);
    PushScreenKeyUp(VK_MENU);
    Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_ESCAPE, VK_ESCAPE});
    EXPECT_EQ(PaneAfter((WPARAM)GetSystemMenu(frame, FALSE)), "Move, re-size, or close the window.");
    EXPECT_EQ(PaneAfter(SC_MOVE), "Change the window's location.");
    EXPECT_EQ(PaneAfter(SC_CLOSE), "Close the window.");
}

// WM_MENUSELECT as the frame gets it, and what pane 0 shows then.
TEST_F(StatusBarTest, ItemLinesAndTheKeptLine) {
    HMENU file = BarPopup(0);
    struct Case {
        WPARAM which;
        UINT flags;
        HMENU menu;
        const char* keepFirst;  // kept text set before the message, or null
        const char* shown;
        const char* why;
    } cases[] = {
        {20105, MF_HILITE, file, nullptr, "Save changes made to your data file.", "an item shows its own line"},
        {20999, MF_HILITE, file, nullptr, "", "an item without a line shows an empty pane"},
        {0, 0xFFFF, 0, nullptr, "Press F1 to get help.", "closing the menu shows the kept line"},
        {0, 0xFFFF, 0, "Printing...", "Printing...", "or whatever text was kept last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.keepFirst) SetStatusPaneText(StatusBarWindow, 0, c.keepFirst, true);
        SendMessage(frame, WM_MENUSELECT, c.which, MAKELONG(c.flags, c.menu));
        EXPECT_EQ(PaneText(0), c.shown);
    }
}

// A kept text comes back for a null text, copied from the caller's; an
// empty kept text forgets it; a text not kept leaves the kept one alone.
TEST_F(StatusBarTest, SetStatusPaneTextKeepsACopy) {
    char callersText[16] = "SHOP.DAT";
    SetStatusPaneText(StatusBarWindow, 1, callersText, true);
    std::strcpy(callersText, "overwritten");
    struct Step {
        int16_t pane;
        const char* text;
        bool keep;
        const char* shown;
        const char* why;
    } steps[] = {
        {1, "Busy", false, "Busy", "a text shown only"},
        {1, nullptr, false, "SHOP.DAT", "brings back the kept copy, not the caller's buffer"},
        {1, "", true, "", "an empty kept text"},
        {1, nullptr, false, "", "has freed the kept copy"},
        {0, nullptr, false, "Press F1 to get help.", "the other pane keeps its own"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        SetStatusPaneText(StatusBarWindow, s.pane, s.text, s.keep);
        EXPECT_EQ(PaneText(s.pane), s.shown);
    }
}

// Whatever the frame's size, the bar lies along the bottom of its client
// area, the MDI client fills the rest, and pane 0 takes three quarters of
// the width.
TEST_F(StatusBarTest, ResizingKeepsTheBarAtTheBottom) {
    int b = GetSystemMetrics(SM_CYBORDER);
    int h = StatusTextHeight(StatusBarWindow);
    struct Size {
        int width, height;
    } sizes[] = {{800, 600}, {500, 300}, {1000, 700}, {640, 480}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
        MoveWindow(frame, 0, 0, s.width, s.height, TRUE);
        PumpUntilIdle();
        RECT client;
        GetClientRect(frame, &client);
        auto inFrame = [&](HWND w) {
            RECT r;
            GetWindowRect(w, &r);
            MapWindowPoints(0, frame, (POINT*)&r, 2);
            return r;
        };
        auto inBar = [&](HWND w) {
            RECT r;
            GetWindowRect(w, &r);
            MapWindowPoints(0, StatusBarWindow, (POINT*)&r, 2);
            return r;
        };
        RECT bar = inFrame(StatusBarWindow);
        EXPECT_EQ(bar.left, 0);
        EXPECT_EQ(bar.right, client.right);
        EXPECT_EQ(bar.bottom, client.bottom);
        EXPECT_EQ(bar.top, client.bottom - h - 8 * b);
        RECT mdi = inFrame(TestClient());
        EXPECT_EQ(mdi.top, 0);
        EXPECT_EQ(mdi.bottom, bar.top);
        EXPECT_EQ(mdi.right, client.right);
        RECT line = inBar(BarChild(StatusBarWindow, 0));
        EXPECT_EQ(line.right - line.left, client.right);
        EXPECT_EQ(line.bottom - line.top, b);
        RECT pane0 = inBar(BarChild(StatusBarWindow, 1));
        EXPECT_EQ(pane0.left, 8 * b);
        EXPECT_EQ(pane0.top, 2 * b);
        EXPECT_EQ(pane0.right - pane0.left, client.right * 3 / 4);
        EXPECT_EQ(pane0.bottom - pane0.top, h + 4 * b);
        RECT pane1 = inBar(BarChild(StatusBarWindow, 2));
        EXPECT_EQ(pane1.left, pane0.right + 4 * b);
        EXPECT_EQ(pane1.right, client.right - 4 * b);
        EXPECT_EQ(pane1.top, pane0.top);
        EXPECT_EQ(pane1.bottom, pane0.bottom);
    }
}

// A pane is sunken: d = 2 x SM_CYBORDER lines of the shadow colour along
// its left and top edges, white ones along its bottom and right, the text
// on the button face between.
TEST_F(StatusBarTest, PaneIsDrawnSunken) {
    SetStatusPaneText(StatusBarWindow, 1, "SHOP.DAT", true);
    PumpUntilIdle();
    HWND pane = BarChild(StatusBarWindow, 2);
    RECT r;
    GetClientRect(pane, &r);
    int d = 2 * GetSystemMetrics(SM_CYBORDER);
    int midX = r.right / 2, midY = r.bottom / 2;
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
    COLORREF white = RGB(255, 255, 255);
    struct Pixel {
        int x, y;
        COLORREF colour;
        const char* why;
    } pixels[] = {
        {0, midY, shadow, "left edge"},
        {d - 1, midY, shadow, "left edge, inner line"},
        {midX, 0, shadow, "top edge"},
        {midX, d - 1, shadow, "top edge, inner line"},
        {r.right - 1, midY, white, "right edge"},
        {r.right - d, midY, white, "right edge, inner line"},
        {midX, r.bottom - 1, white, "bottom edge"},
        {midX, r.bottom - d, white, "bottom edge, inner line"},
        {d, midY, face, "inside the frame, left of the text"},
        {r.right - d - 1, midY, face, "inside the frame, right of the short text"},
    };
    HDC hdc = GetDC(pane);
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(p.why);
        EXPECT_EQ(GetPixel(hdc, p.x, p.y), p.colour);
    }
    int textPixels = 0;
    for (int y = d; y < r.bottom - d; ++y) {
        for (int x = 4 * d; x < 4 * d + 60; ++x) textPixels += GetPixel(hdc, x, y) == GetSysColor(COLOR_BTNTEXT);
    }
    ReleaseDC(pane, hdc);
    EXPECT_GT(textPixels, 20) << "the text is drawn inside the frame";
}

// The frame gets its own procedure back before it hears WM_DESTROY, so
// nothing calls into a bar that is going.
TEST_F(StatusBarTest, DestroyingTheFrameTakesTheSubclassOff) {
    EXPECT_EQ(GetWindowLong(frame, GWL_WNDPROC), (LPARAM)FrameSubclassProc);
    ProcDuringDestroy() = 0;
    DestroyWindow(frame);
    frame = 0;
    EXPECT_EQ(ProcDuringDestroy(), (LPARAM)TestFrameProc);
}

}  // namespace
