// Conformance tests of the STATIC class: text alignment and prefixes, the
// parent's colours, rectangles and frames, icons.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/win16/user/usertest.h"
#include "win16/gdi/gdi.h"
#include "win16/user/icon.h"

namespace {

class StaticTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        parent = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 50, 450, 350}, "Parent");
        PumpUntilIdle();
        ClearLog();
    }
    HWND Make(DWORD style, const char* text, RECT r = {10, 10, 210, 40}) {
        HWND s = CreateWindow("STATIC", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, (HMENU)300, 0, nullptr);
        PumpUntilIdle();
        return s;
    }
    HWND parent = 0;
};

// The bounding box of the pixels of `colour` in the client area.
RECT InkBox(HWND hwnd, COLORREF colour) {
    RECT client;
    GetClientRect(hwnd, &client);
    RECT box{client.right, client.bottom, -1, -1};
    HDC hdc = GetDC(hwnd);
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            if (GetPixel(hdc, x, y) != colour) continue;
            box.left = std::min<int>(box.left, x);
            box.top = std::min<int>(box.top, y);
            box.right = std::max<int>(box.right, x + 1);
            box.bottom = std::max<int>(box.bottom, y + 1);
        }
    }
    ReleaseDC(hwnd, hdc);
    return box;
}

// Windows: SS_LEFT, SS_CENTER and SS_RIGHT put the text at the left,
// middle and right of the control; SS_LEFTNOWORDWRAP and SS_SIMPLE at the
// left.
TEST_F(StaticTest, TextAlignment) {
    struct Case {
        DWORD style;
        int where;  // -1 left, 0 centre, 1 right
        const char* why;
    };
    const Case kCases[] = {
        {SS_LEFT, -1, "left"},
        {SS_CENTER, 0, "centred"},
        {SS_RIGHT, 1, "right"},
        {SS_LEFTNOWORDWRAP, -1, "left, no wrap"},
        {SS_SIMPLE, -1, "simple"},
    };
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND s = Make(c.style, "Net");
        RECT box = InkBox(s, ink);
        ASSERT_LT(box.left, box.right) << "some text is drawn";
        int leftGap = box.left, rightGap = 200 - box.right;
        if (c.where < 0) {
            EXPECT_LE(leftGap, 2);
        } else if (c.where > 0) {
            EXPECT_LE(rightGap, 2);
        } else {
            EXPECT_LE(std::abs(leftGap - rightGap), 3);
        }
        DestroyWindow(s);
    }
}

// Windows: "&" underlines the next character (drawing no "&") unless
// SS_NOPREFIX, which shows it as it stands; "&&" is one "&".
TEST_F(StaticTest, PrefixUnlessNoPrefix) {
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    HWND plain = Make(SS_LEFT, "Pan");
    HWND prefixed = Make(SS_LEFT, "&Pan", {10, 50, 210, 80});
    HWND literal = Make(SS_LEFT | SS_NOPREFIX, "&Pan", {10, 90, 210, 120});
    RECT a = InkBox(plain, ink), b = InkBox(prefixed, ink), c = InkBox(literal, ink);
    EXPECT_LE(std::abs(b.left - a.left), 1) << "no & drawn (the underline spans the P's cell)";
    EXPECT_EQ(b.right, a.right);
    EXPECT_GT(b.bottom, a.bottom) << "the underline sits below the text";
    EXPECT_GT(c.right, a.right + 3) << "the & is drawn";
}

// Windows: SS_LEFT wraps words onto the next line; SS_LEFTNOWORDWRAP
// clips them.
TEST_F(StaticTest, WordWrap) {
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    const char* text = "Sales ledger balance brought forward";
    HWND wrapped = Make(SS_LEFT, text, {10, 10, 110, 90});
    HWND clipped = Make(SS_LEFTNOWORDWRAP, text, {120, 10, 220, 90});
    RECT a = InkBox(wrapped, ink), b = InkBox(clipped, ink);
    EXPECT_GT(a.bottom - a.top, 2 * (b.bottom - b.top) - 4);
    EXPECT_GE(b.right, 99) << "runs to the edge and is clipped";
}

// Windows: a text static asks its parent for colours with WM_CTLCOLOR
// (CTLCOLOR_STATIC) and fills itself with the brush answered; disabled,
// its text is grey.
TEST_F(StaticTest, ParentColoursAndGreyText) {
    static HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    TestWindowHandler() = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CTLCOLOR && HIWORD(l) == CTLCOLOR_STATIC) {
            SetTextColor((HDC)w, RGB(0, 0, 255));
            return (LRESULT)yellow;
        }
        return DefWindowProc(h, m, w, l);
    };
    HWND s = Make(SS_LEFT, "VAT");
    HDC hdc = GetDC(s);
    EXPECT_EQ(GetPixel(hdc, 150, 20), RGB(255, 255, 0));
    ReleaseDC(s, hdc);
    RECT blue = InkBox(s, RGB(0, 0, 255));
    EXPECT_LT(blue.left, blue.right);
    TestWindowHandler() = nullptr;
    EnableWindow(s, FALSE);
    PumpUntilIdle();
    RECT grey = InkBox(s, GetSysColor(COLOR_GRAYTEXT));
    EXPECT_LT(grey.left, grey.right);
    EXPECT_EQ(InkBox(s, GetSysColor(COLOR_WINDOWTEXT)).right, -1);
    DeleteObject(yellow);
}

// Windows: the rectangles fill and the frames outline the control in the
// window-frame, desktop and window colours.
TEST_F(StaticTest, RectanglesAndFrames) {
    struct Case {
        DWORD style;
        int colour;
        bool filled;
    };
    const Case kCases[] = {
        {SS_BLACKRECT, COLOR_WINDOWFRAME, true},  {SS_GRAYRECT, COLOR_BACKGROUND, true},
        {SS_WHITERECT, COLOR_WINDOW, true},       {SS_BLACKFRAME, COLOR_WINDOWFRAME, false},
        {SS_GRAYFRAME, COLOR_BACKGROUND, false},  {SS_WHITEFRAME, COLOR_WINDOW, false},
    };
    // A parent of another colour makes the white shapes show.
    static HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    SetClassWord(parent, GCW_HBRBACKGROUND, (WORD)green);
    InvalidateRect(parent, nullptr, TRUE);
    PumpUntilIdle();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.style);
        HWND s = Make(c.style, "", {10, 10, 30, 30});
        HDC hdc = GetDC(s);
        EXPECT_EQ(GetPixel(hdc, 0, 0), GetSysColor(c.colour));
        EXPECT_EQ(GetPixel(hdc, 19, 19), GetSysColor(c.colour));
        EXPECT_EQ(GetPixel(hdc, 10, 10) == GetSysColor(c.colour), c.filled);
        ReleaseDC(s, hdc);
        DestroyWindow(s);
    }
    EXPECT_EQ(CountLogged(parent, WM_CTLCOLOR), 0);
    DeleteObject(green);
}

// Windows: WM_SETTEXT repaints the static with the new text.
TEST_F(StaticTest, SetTextRepaints) {
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    HWND s = Make(SS_LEFT, "Old");
    RECT before = InkBox(s, ink);
    SetWindowText(s, "A much longer text");
    PumpUntilIdle();
    EXPECT_GT(InkBox(s, ink).right, before.right + 20);
    char buffer[32];
    GetWindowText(s, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "A much longer text");
    EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

// Windows: an SS_ICON static takes the icon's 32 x 32 size and draws it;
// STM_SETICON swaps the icon and answers the old one. Each system icon
// has its own picture.
TEST_F(StaticTest, IconStatic) {
    HWND s = Make(SS_ICON, "", {10, 10, 100, 100});
    EXPECT_EQ(SendMessage(s, STM_GETICON, 0, 0), 0);
    HICON hand = LoadIcon(0, IDI_HAND);
    HICON question = LoadIcon(0, IDI_QUESTION);
    ASSERT_NE(hand, 0);
    EXPECT_EQ(SendMessage(s, STM_SETICON, (WPARAM)hand, 0), 0);
    EXPECT_EQ((HICON)SendMessage(s, STM_SETICON, (WPARAM)question, 0), hand);
    SendMessage(s, STM_SETICON, (WPARAM)hand, 0);
    PumpUntilIdle();
    RECT r;
    GetClientRect(s, &r);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 32);
    HDC hdc = GetDC(s);
    EXPECT_EQ(GetPixel(hdc, 16, 4), RGB(255, 0, 0)) << "the red stop sign";
    ReleaseDC(s, hdc);
}

// The four message-box icons differ from each other and leave the pixels
// outside their shape alone.
TEST_F(StaticTest, SystemIconPictures) {
    const WORD kIds[] = {32513, 32514, 32515, 32516};
    std::vector<std::vector<COLORREF>> pictures;
    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (WORD id : kIds) {
        RECT all{0, 0, 32, 32};
        HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
        FillRect(memory, &all, green);
        DeleteObject(green);
        EXPECT_TRUE(DrawSystemIcon(memory, 0, 0, id));
        std::vector<COLORREF> p;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) p.push_back(GetPixel(memory, x, y));
        }
        EXPECT_EQ(p[0], RGB(0, 128, 0)) << id << ": the corner is transparent";
        pictures.push_back(p);
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_NE(pictures[i], pictures[j]);
    }
    EXPECT_FALSE(DrawSystemIcon(memory, 0, 0, 1));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(0, screen);
}

}  // namespace
