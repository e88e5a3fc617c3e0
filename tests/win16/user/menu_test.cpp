// Menu conformance: the menu calls, the menu bar driven by keyboard and
// mouse, TrackPopupMenu with owner-drawn items, on the headless screen.
#include <algorithm>
#include <iterator>
#include <string>

#include "tests/win16/user/usertest.h"
#include "win16/user/menuint.h"

namespace {

constexpr UINT kNew = 101, kOpen = 102, kExit = 103, kUndo = 201, kCut = 202, kWrap = 301;

HMENU BuildBar() {
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kNew, "&New");
    AppendMenu(file, MF_STRING, kOpen, "&Open...\tCtrl+O");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, kExit, "E&xit");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING | MF_GRAYED, kUndo, "&Undo\tAlt+BkSp");
    AppendMenu(edit, MF_STRING, kCut, "Cu&t\tShift+Del");
    HMENU options = CreatePopupMenu();
    AppendMenu(options, MF_STRING | MF_CHECKED, kWrap, "&Wrap");
    AppendMenu(edit, MF_POPUP, (UINT)options, "&Options");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, (UINT)file, "&File");
    AppendMenu(bar, MF_POPUP, (UINT)edit, "&Edit");
    return bar;
}

std::vector<WPARAM> CommandsFor(HWND w) {
    std::vector<WPARAM> out;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.hwnd == w && m.message == WM_COMMAND) out.push_back(m.wParam);
    }
    return out;
}

class MenuTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        frame = CreateTestWindow();
        SetMenu(frame, BuildBar());
        PumpUntilIdle();
        ClearLog();
    }
    void TearDown() override {
        SetHeadlessIdleHook(nullptr, nullptr);
        UserTest::TearDown();
    }
    // The screen point in the middle of bar item `index`.
    POINT BarItemPoint(int index) {
        Menu* m = MenuFromHandle(GetMenu(frame));
        POINT o = BarOrigin(frame);
        const RECT& r = m->items[(size_t)index].rect;
        return POINT{o.x + (r.left + r.right) / 2, o.y + (r.top + r.bottom) / 2};
    }
    HWND frame = 0;
};

void PushAlt() {
    PushScreenKeyDown(VK_MENU);
    PushScreenKeyUp(VK_MENU);
}

// Windows: Alt selects the first bar item, Right moves along the bar,
// Down opens the pop-up, Down moves in it, Return chooses, and the choice
// arrives as WM_COMMAND after WM_INITMENU and WM_INITMENUPOPUP.
TEST_F(MenuTest, MenuOpenedWithAltAndArrows) {
    PushAlt();
    PushScreenKey(VK_RIGHT);
    PushScreenKey(VK_DOWN);
    PushScreenKey(VK_DOWN);
    PushScreenKey(VK_RETURN);
    PumpUntilIdle();
    EXPECT_EQ(CommandsFor(frame), std::vector<WPARAM>{kCut});
    EXPECT_EQ(CountLogged(frame, WM_INITMENU), 1);
    EXPECT_EQ(CountLogged(frame, WM_INITMENUPOPUP), 1);
    EXPECT_GE(CountLogged(frame, WM_MENUSELECT), 2);
}

// Windows: greyed items can be selected but not chosen; Escape closes the
// pop-up and then the menu.
TEST_F(MenuTest, GreyedItemIsRefused) {
    PushAlt();
    PushScreenChar('e');          // the Edit menu by mnemonic
    PushScreenKey(VK_RETURN);     // Undo is greyed
    PushScreenChar('u');          // and by its own mnemonic
    PushScreenKey(VK_ESCAPE);
    PushScreenKey(VK_ESCAPE);
    PumpUntilIdle();
    EXPECT_TRUE(CommandsFor(frame).empty());
    EXPECT_TRUE(FindWindow("#32768", nullptr) == 0) << "no pop-up left open";
}

// Windows: a click on a bar item opens its pop-up; a click on an item
// chooses it; a cascaded pop-up opens under the pointer.
TEST_F(MenuTest, MenuOpenedWithMouse) {
    static int step;
    step = 0;
    SetHeadlessIdleHook(
        [](void*) {
            HWND popup = FindWindow("#32768", nullptr);
            if (!popup || step > 0) return;
            step = 1;
            Menu* m = MenuFromHandle((HMENU)GetWindowWord(popup, 0));
            const RECT& r = m->items[1].rect;  // Open...
            POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ClientToScreen(popup, &p);
            PushScreenMouseMove(p.x, p.y);
            PushScreenClick(p.x, p.y);
        },
        nullptr);
    POINT file = BarItemPoint(0);
    PushScreenClick(file.x, file.y);
    PumpUntilIdle();
    EXPECT_EQ(step, 1);
    EXPECT_EQ(CommandsFor(frame), std::vector<WPARAM>{kOpen});
}

int gMeasured = 0;
int gDrawn = 0;
DWORD gDrawnData = 0;

LRESULT OwnerDrawHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
        MEASUREITEMSTRUCT* mis = (MEASUREITEMSTRUCT*)lParam;
        if (mis->CtlType == ODT_MENU) {
            ++gMeasured;
            mis->itemWidth = 60;
            mis->itemHeight = 24;
        }
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        DRAWITEMSTRUCT* dis = (DRAWITEMSTRUCT*)lParam;
        if (dis->CtlType == ODT_MENU) {
            ++gDrawn;
            gDrawnData = dis->itemData;
            FillRect(dis->hDC, &dis->rcItem, (HBRUSH)GetStockObject(BLACK_BRUSH));
        }
        return TRUE;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Windows: owner-drawn items are measured and drawn by the owner with
// ODT_MENU and their item data; TrackPopupMenu posts the choice.
TEST_F(MenuTest, OwnerDrawPopupTracked) {
    gMeasured = gDrawn = 0;
    gDrawnData = 0;
    TestWindowHandler() = OwnerDrawHandler;
    HMENU colours = CreatePopupMenu();
    AppendMenu(colours, MF_OWNERDRAW, 401, (LPCSTR)(uintptr_t)0xFF0000);
    AppendMenu(colours, MF_OWNERDRAW, 402, (LPCSTR)(uintptr_t)0x00FF00);
    static bool clicked;
    clicked = false;
    SetHeadlessIdleHook(
        [](void*) {
            HWND popup = FindWindow("#32768", nullptr);
            if (!popup || clicked) return;
            clicked = true;
            POINT p{30, 24 + 12};  // the second item
            ClientToScreen(popup, &p);
            PushScreenMouseMove(p.x, p.y);
            PushScreenClick(p.x, p.y);
        },
        nullptr);
    POINT at = OnScreen(frame, 40, 40);
    EXPECT_TRUE(TrackPopupMenu(colours, TPM_LEFTBUTTON, at.x, at.y, 0, frame, nullptr));
    PumpUntilIdle();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(gMeasured, 2);
    EXPECT_GE(gDrawn, 2);
    EXPECT_EQ(CommandsFor(frame), std::vector<WPARAM>{402});
    DestroyMenu(colours);
}

COLORREF ScreenPixel(int x, int y) {
    HDC hdc = GetDC(0);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(0, hdc);
    return c;
}

struct BarDraw {
    int count = 0;
    UINT itemId = 0, state = 0;
    DWORD data = 0;
    RECT rect{};
    HWND menu = 0;
};
BarDraw gBarDraw;

// Draws an owner-drawn bar item black, or red while it is selected.
LRESULT OwnerDrawBarHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM && ((DRAWITEMSTRUCT*)lParam)->CtlType == ODT_MENU) {
        DRAWITEMSTRUCT* dis = (DRAWITEMSTRUCT*)lParam;
        gBarDraw = {gBarDraw.count + 1, dis->itemID, dis->itemState, dis->itemData, dis->rcItem, dis->hwndItem};
        HBRUSH ink = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 0));
        RECT r = dis->rcItem;
        InflateRect(&r, -2, -2);
        FillRect(dis->hDC, &r, ink);
        DeleteObject(ink);
        return TRUE;
    }
    return OwnerDrawHandler(hwnd, message, wParam, lParam);
}

// Windows: an owner-drawn item on the menu bar itself is measured with
// WM_MEASUREITEM and drawn by the window with WM_DRAWITEM (ODT_MENU), its
// rcItem in the coordinates of the DC it is given, ODS_SELECTED while the
// keyboard has it selected.
TEST_F(MenuTest, OwnerDrawnBarItemIsDrawnByTheWindow) {
    gMeasured = 0;
    gBarDraw = BarDraw{};
    TestWindowHandler() = OwnerDrawBarHandler;
    HMENU bar = GetMenu(frame);
    AppendMenu(bar, MF_OWNERDRAW, 501, (LPCSTR)(uintptr_t)0xC0FFEE);
    DrawMenuBar(frame);
    PumpUntilIdle();
    EXPECT_GE(gMeasured, 1);
    ASSERT_GE(gBarDraw.count, 1);
    EXPECT_EQ(gBarDraw.itemId, 501u);
    EXPECT_EQ(gBarDraw.data, 0xC0FFEEu);
    EXPECT_EQ(gBarDraw.menu, (HWND)bar);
    EXPECT_EQ(gBarDraw.state & ODS_SELECTED, 0u);
    EXPECT_EQ(gBarDraw.rect.right - gBarDraw.rect.left, 60) << "the measured width";
    POINT mid = BarItemPoint(2);
    EXPECT_EQ(ScreenPixel(mid.x, mid.y), RGB(0, 0, 0)) << "the window's drawing is on the bar";

    // Alt, then Right twice: the owner-drawn item is selected.
    static int step;
    step = 0;
    static COLORREF seen;
    seen = 0xFFFFFFFF;
    static POINT at;
    at = mid;
    SetHeadlessIdleHook(
        [](void*) {
            if (step == 0) {
                PushScreenKey(VK_RIGHT);
                PushScreenKey(VK_RIGHT);
            } else if (step == 1) {
                seen = ScreenPixel(at.x, at.y);
                PushScreenKey(VK_ESCAPE);
                PushScreenKey(VK_ESCAPE);
            }
            ++step;
        },
        nullptr);
    PushScreenKey(VK_MENU);
    PumpUntilIdle();
    EXPECT_EQ(seen, RGB(255, 0, 0)) << "drawn selected while the keyboard has it";
    EXPECT_TRUE(CommandsFor(frame).empty());
}

// Windows: MF_BYCOMMAND finds items inside pop-ups; CheckMenuItem and
// EnableMenuItem answer the previous state, -1 for no such item;
// GetMenuState of a pop-up has its item count in the high byte.
TEST_F(MenuTest, ItemStatesByCommandAndPosition) {
    HMENU bar = GetMenu(frame);
    EXPECT_EQ(CheckMenuItem(bar, kWrap, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED) << "found two levels down";
    EXPECT_EQ(GetMenuState(bar, kWrap, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(EnableMenuItem(bar, kUndo, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND), -1);
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), (UINT)(MF_POPUP | (3 << 8)));
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemID(file, 2), 0u) << "a separator";
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 1), 2), (UINT)-1) << "a pop-up";
    char text[32];
    EXPECT_EQ(GetMenuString(bar, kOpen, text, sizeof text, MF_BYCOMMAND), 15);
    EXPECT_STREQ(text, "&Open...\tCtrl+O");
    EXPECT_TRUE(InsertMenu(file, kExit, MF_BYCOMMAND | MF_STRING, 104, "&Close"));
    EXPECT_EQ(GetMenuItemID(file, 3), 104u) << "inserted before Exit";
    EXPECT_TRUE(ModifyMenu(file, 104, MF_BYCOMMAND | MF_STRING, 105, "&Save"));
    EXPECT_EQ(GetMenuItemID(file, 3), 105u);
    HMENU edit = GetSubMenu(bar, 1);
    HMENU options = GetSubMenu(edit, 2);
    EXPECT_TRUE(RemoveMenu(edit, 2, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(options)) << "RemoveMenu keeps the pop-up";
    AppendMenu(edit, MF_POPUP, (UINT)options, "&Options");
    EXPECT_TRUE(DeleteMenu(edit, 2, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(options)) << "DeleteMenu destroys it";
    EXPECT_EQ(GetMenuItemCount(edit), 2);
}

// Windows: the system menu's commands come as WM_SYSCOMMAND; Alt+Space
// opens it, and items that do not apply are greyed as it opens.
TEST_F(MenuTest, SystemMenuSendsSysCommand) {
    PushScreenKeyDown(VK_MENU);
    PushScreenChar(' ');
    PushScreenKeyUp(VK_MENU);
    PushScreenChar('n');  // Minimize
    PumpUntilIdle();
    EXPECT_TRUE(IsIconic(frame));
    HMENU system = GetSystemMenu(frame, FALSE);
    EXPECT_EQ(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED)
        << "Restore was greyed when the menu opened on a normal window";
}

// Windows 3.1: a window's system menu holds what its frame allows; a
// dialog's has Move and Close only; an MDI child's ends in a separator and
// Next (Ctrl+F6) after Close (Ctrl+F4).
TEST_F(MenuTest, SystemMenuItemsFollowTheKindOfWindow) {
    struct SystemCase { DWORD style; bool child; const char* items; const char* why; };
    const SystemCase kCases[] = {
        {WS_OVERLAPPEDWINDOW | WS_VISIBLE, false,
         "&Restore|&Move|&Size|Mi&nimize|Ma&ximize|-|&Close\tAlt+F4|", "an overlapped window"},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, false, "&Move|&Close\tAlt+F4|", "a dialog's frame"},
        {WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, true,
         "&Restore|&Move|&Size|Mi&nimize|Ma&ximize|-|&Close\tCtrl+F4|-|Nex&t\tCtrl+F6|", "an MDI child"},
    };
    for (const SystemCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND w = c.child ? CreateTestChild(frame, c.style, {10, 10, 210, 160})
                         : CreateTestWindow(c.style, {50, 50, 300, 200}, "Box");
        HMENU system = GetSystemMenu(w, FALSE);
        std::string items;
        for (int i = 0; i < GetMenuItemCount(system); ++i) {
            char text[64];
            if (GetMenuState(system, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR) {
                items += "-|";
                continue;
            }
            GetMenuString(system, (UINT)i, text, sizeof text, MF_BYPOSITION);
            items += std::string(text) + "|";
        }
        EXPECT_EQ(items, c.items);
        DestroyWindow(w);
    }
}

// A template in the Win16 MENU layout loads with its pop-ups and states.
TEST_F(MenuTest, LoadMenuIndirectReadsTemplate) {
    const uint8_t bytes[] = {
        0, 0, 0, 0,                                    // header
        MF_POPUP, 0, '&', 'F', 'i', 'l', 'e', 0,       // pop-up
        MF_GRAYED, 0, 7, 0, 'N', 'e', 'w', 0,          // command 7, greyed
        MF_END, 0, 8, 0, 'E', 'x', 'i', 't', 0,        // last of the pop-up
        MF_END, 0, 9, 0, 'H', 'e', 'l', 'p', 0,        // last of the bar
    };
    HMENU m = LoadMenuIndirect(bytes);
    ASSERT_TRUE(m);
    EXPECT_EQ(GetMenuItemCount(m), 2);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(m, 0)), 2);
    EXPECT_EQ(GetMenuState(m, 7, MF_BYCOMMAND), (UINT)MF_GRAYED);
    EXPECT_EQ(GetMenuItemID(m, 1), 9u);
    DestroyMenu(m);
}

// --- how a pop-up looks --------------------------------------------------------------
// Pixel checks of a pop-up opened with TrackPopupMenu: the screen is kept
// while it is open, then the menu is closed with Escape.

struct PopupPicture {
    RECT window{};                 // the pop-up window, screen coordinates
    POINT client{};                // its client origin on the screen
    std::vector<RECT> items;       // client coordinates
    std::vector<COLORREF> pixels;  // the window rectangle, row by row
    COLORREF At(int x, int y) const {  // window coordinates
        return pixels[(size_t)(y * (window.right - window.left) + x)];
    }
};

PopupPicture gPicture;

void KeepPopupPicture(void*) {
    HWND popup = FindWindow("#32768", nullptr);
    if (!popup || !gPicture.pixels.empty()) return;
    GetWindowRect(popup, &gPicture.window);
    gPicture.client = OnScreen(popup, 0, 0);
    Menu* m = MenuFromHandle((HMENU)GetWindowWord(popup, 0));
    for (const MenuItem& it : m->items) gPicture.items.push_back(it.rect);
    HDC screen = GetDC(0);
    for (int y = gPicture.window.top; y < gPicture.window.bottom; ++y) {
        for (int x = gPicture.window.left; x < gPicture.window.right; ++x) gPicture.pixels.push_back(GetPixel(screen, x, y));
    }
    ReleaseDC(0, screen);
    PushScreenKey(VK_ESCAPE);
}

PopupPicture PictureOfPopup(HWND owner, HMENU menu) {
    gPicture = PopupPicture{};
    SetHeadlessIdleHook(KeepPopupPicture, nullptr);
    POINT at = OnScreen(owner, 20, 20);
    TrackPopupMenu(menu, TPM_LEFTBUTTON, at.x, at.y, 0, owner, nullptr);
    PumpUntilIdle();
    SetHeadlessIdleHook(nullptr, nullptr);
    return gPicture;
}

// The runs of ink (menu-text black) across item `index`, in client x,
// runs closer than `join` pixels taken as one: a label, an accelerator
// text, an arrow.
std::vector<std::pair<int, int>> InkRuns(const PopupPicture& p, size_t index, int join = 8) {
    const RECT& r = p.items[index];
    int ox = p.client.x - p.window.left, oy = p.client.y - p.window.top;
    std::vector<std::pair<int, int>> runs;
    for (int x = r.left; x < r.right; ++x) {
        bool ink = false;
        for (int y = r.top; y < r.bottom && !ink; ++y) ink = p.At(x + ox, y + oy) == RGB(0, 0, 0);
        if (!ink) continue;
        if (!runs.empty() && x - runs.back().second < join) runs.back().second = x + 1;
        else runs.push_back({x, x + 1});
    }
    return runs;
}

// Windows 3.1: the text after "\t" starts in a column of its own, one
// place for every item; after "\a" it ends where that column ends; the
// arrow of a pop-up item has a column of its own at the right, clear of
// every text.
TEST_F(MenuTest, PopupTextsStandInColumns) {
    enum Look { Label, Column, Right, Arrow };
    struct Row {
        const char* text;
        Look look;
        const char* why;
    };
    const Row kRows[] = {
        {"&Open...\tCtrl+Shift+O", Column, "a short label, the widest text after it"},
        {"Save &As Template...\tF12", Column, "a long label: the same column"},
        {"&Print\aCtrl+P", Right, "right-aligned"},
        {"E&xit\t\aAlt+F4", Right, "tab and right-alignment together"},
        {"&Recent Files", Arrow, "a pop-up item"},
        {"&Wrap", Label, "a label alone"},
    };
    HMENU recent = CreatePopupMenu();
    AppendMenu(recent, MF_STRING, 1, "&1 BOOKS.DAT");
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].look == Arrow) AppendMenu(menu, MF_POPUP, (UINT)recent, kRows[i].text);
        else AppendMenu(menu, MF_STRING, 10 + (UINT)i, kRows[i].text);
    }
    PopupPicture p = PictureOfPopup(frame, menu);
    ASSERT_EQ(p.items.size(), std::size(kRows));
    int columnLeft = -1, textRight = 0, columnRight = 0;
    for (size_t i = 0; i < std::size(kRows); ++i) {
        std::vector<std::pair<int, int>> runs = InkRuns(p, i);
        ASSERT_FALSE(runs.empty()) << kRows[i].text;
        if (kRows[i].look == Column && columnLeft < 0) columnLeft = runs.back().first;
        if (kRows[i].look == Column) columnRight = std::max(columnRight, runs.back().second);
        if (kRows[i].look != Arrow) textRight = std::max(textRight, runs.back().second);
    }
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.why);
        std::vector<std::pair<int, int>> runs = InkRuns(p, i);
        switch (row.look) {
        case Label: EXPECT_EQ(runs.size(), 1u); break;
        case Column:
            ASSERT_EQ(runs.size(), 2u);
            EXPECT_NEAR(runs[1].first, columnLeft, 1) << "starts where the column starts";
            EXPECT_GE(runs[1].first - runs[0].second, 8) << "a gap after the label";
            break;
        case Right:
            ASSERT_EQ(runs.size(), 2u);
            EXPECT_NEAR(runs[1].second, columnRight, 1) << "ends where the column ends";
            EXPECT_GT(runs[1].first, columnLeft + 1) << "a short text right-aligned";
            break;
        case Arrow:
            ASSERT_EQ(runs.size(), 2u) << "the label and the arrow";
            EXPECT_GE(runs[1].first, textRight + 4) << "clear of the longest text";
            EXPECT_LE(runs[1].second, p.items[i].right - 2) << "inside the item";
            break;
        }
    }
    DestroyMenu(menu);
}

// Windows 3.1: a pop-up has a frame line and a shadow along its right and
// bottom edges, offset from its top and left, so the corners beyond the
// offset still show what lies beneath; the items are inside the frame.
TEST_F(MenuTest, PopupHasAShadowOnTheRightAndBottom) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "&New");
    AppendMenu(menu, MF_STRING, 2, "&Open");
    PopupPicture p = PictureOfPopup(frame, menu);
    ASSERT_FALSE(p.pixels.empty());
    const COLORREF frameLine = GetSysColor(COLOR_WINDOWFRAME), shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF beneath = GetSysColor(COLOR_WINDOW);  // the frame's client area
    int w = p.window.right - p.window.left, h = p.window.bottom - p.window.top;
    struct Spot {
        int x, y;
        COLORREF colour;
        const char* why;
    };
    const Spot kSpots[] = {
        {0, h / 2, frameLine, "the frame line at the left"},
        {w - 3, h / 2, frameLine, "and at the right, inside the shadow"},
        {w / 2, h - 3, frameLine, "and at the bottom"},
        {w - 1, h / 2, shadow, "the shadow on the right"},
        {w - 2, 2, shadow, "which starts two pixels down"},
        {w / 2, h - 1, shadow, "the shadow at the bottom"},
        {2, h - 2, shadow, "which starts two pixels in"},
        {w - 1, h - 1, shadow, "the corner they share"},
        {w - 1, 0, beneath, "the top-right corner shows what lies beneath"},
        {w - 2, 1, beneath, "all four of its pixels"},
        {0, h - 1, beneath, "and so does the bottom-left one"},
        {1, h - 2, beneath, "all four of them"},
    };
    for (const Spot& s : kSpots) {
        SCOPED_TRACE(s.why);
        EXPECT_EQ(p.At(s.x, s.y), s.colour) << s.x << "," << s.y;
    }
    EXPECT_EQ(p.client.x - p.window.left, 1) << "the items start inside the frame line";
    EXPECT_EQ(p.items.back().right + 1 + 1 + 2, w) << "frame, item, frame and shadow across";
    DestroyMenu(menu);
}

// Windows 3.1: a bar item whose text starts with "\a" goes to the right
// end of the bar, and shows its text without the "\a".
TEST_F(MenuTest, RightAlignedBarItemShowsItsText) {
    AppendMenu(GetMenu(frame), MF_STRING, 601, "\a&Help");
    DrawMenuBar(frame);
    PumpUntilIdle();
    Menu* bar = MenuFromHandle(GetMenu(frame));
    NonClientLayout l;
    GetNonClientLayout(frame, &l);
    const RECT& r = bar->items.back().rect;
    EXPECT_EQ(r.right, l.menuBar.right - l.menuBar.left) << "at the right end";
    POINT o = BarOrigin(frame);
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) ink += ScreenPixel(o.x + x, o.y + y) == RGB(0, 0, 0);
    }
    EXPECT_GT(ink, 20) << "\"Help\" is drawn";
}

}  // namespace
