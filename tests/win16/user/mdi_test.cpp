// mdi_test.cpp -- MDI conformance: a frame with an MDI client and three
// children, driven through the queue on the headless screen as a person or
// a program would: activation and its messages, tiling and cascading,
// maximising with the frame's bar and caption, the keys of
// TranslateMDISysAccel, the window list, and closing.
#include <cairo.h>

#include <cstdlib>
#include <string>

#include "tests/support/golden.h"
#include "tests/win16/user/usertest.h"

namespace {

const UINT kFirstChild = 0x7000;
const UINT kWindowTile = 201;
const char* kFrameClass = "MdiTestFrame";
const char* kChildClass = "MdiTestChild";

HWND gClient = 0;
HMENU gWindowMenu = 0;
bool gSwallowKeyMenu = false;  // the child logs SC_KEYMENU and keeps it
void* gLastCreateParams = nullptr;
LPARAM gLastCreateData = 0;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog().push_back({hwnd, message, wParam, lParam});
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{gWindowMenu, kFirstChild};
        gClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                               (HMENU)0xCAC, 0, &ccs);
        return gClient ? 0 : -1;
    }
    return DefFrameProc(hwnd, gClient, message, wParam, lParam);
}

LRESULT ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog().push_back({hwnd, message, wParam, lParam});
    if (message == WM_CREATE) {
        auto* cs = (CREATESTRUCT*)lParam;
        gLastCreateParams = cs->lpCreateParams;
        gLastCreateData = cs->lpCreateParams ? ((MDICREATESTRUCT*)cs->lpCreateParams)->lParam : 0;
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && gSwallowKeyMenu) return 0;
    return DefMDIChildProc(hwnd, message, wParam, lParam);
}

// The frame's message loop: the MDI keys first, as a program's loop does.
void PumpFrame() {
    MSG m;
    for (int i = 0; i < 100000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT) {
            PostQuitMessage((int)m.wParam);
            return;
        }
        if (TranslateMDISysAccel(gClient, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// A window's rectangle in the MDI client's coordinates.
RECT InClient(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(gClient, &a);
    ScreenToClient(gClient, &b);
    return {a.x, a.y, b.x, b.y};
}

std::string TextOf(HWND hwnd) {
    char buffer[256];
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

std::string ItemText(HMENU menu, UINT position) {
    char buffer[256];
    GetMenuString(menu, position, buffer, sizeof buffer, MF_BYPOSITION);
    return buffer;
}

HWND Active() { return (HWND)LOWORD(SendMessage(gClient, WM_MDIGETACTIVE, 0, 0)); }
bool ActiveIsMaximised() { return HIWORD(SendMessage(gClient, WM_MDIGETACTIVE, 0, 0)) != 0; }

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool checkParams;
};

// The activation messages in the log, in order.
std::vector<LoggedMessage> ActivationLog() {
    std::vector<LoggedMessage> out;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.message == WM_NCACTIVATE || m.message == WM_MDIACTIVATE || m.message == WM_SETFOCUS ||
            m.message == WM_KILLFOCUS) {
            if (GetParent(m.hwnd) == gClient) out.push_back(m);
        }
    }
    return out;
}

void ExpectLogged(const std::vector<LoggedMessage>& got, const std::vector<Logged>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(got[i].hwnd, want[i].hwnd);
        EXPECT_EQ(got[i].message, want[i].message);
        if (want[i].checkParams) {
            EXPECT_EQ(got[i].wParam, want[i].wParam);
            EXPECT_EQ(got[i].lParam, want[i].lParam);
        }
    }
}

class MdiTest : public UserTest {
protected:
    HWND frame = 0;
    HMENU bar = 0;
    HWND child[3] = {};
    MDICREATESTRUCT made[3] = {};

    void SetUp() override {
        UserTest::SetUp();
        gClient = 0;
        gSwallowKeyMenu = false;
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = kFrameClass;
        ASSERT_TRUE(RegisterClass(&wc));
        wc.lpfnWndProc = ChildProc;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = kChildClass;
        ASSERT_TRUE(RegisterClass(&wc));

        bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 100, "E&xit");
        gWindowMenu = CreatePopupMenu();
        AppendMenu(gWindowMenu, MF_STRING, kWindowTile, "&Tile");
        AppendMenu(gWindowMenu, MF_STRING, 202, "&Cascade");
        AppendMenu(bar, MF_POPUP, (UINT)file, "&File");
        AppendMenu(bar, MF_POPUP, (UINT)gWindowMenu, "&Window");
        frame = CreateWindow(kFrameClass, "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 640,
                             480, 0, bar, 0, nullptr);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(gClient);
        PumpFrame();
        const char* titles[] = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i) child[i] = MakeChild(titles[i], &made[i], 1000 + i);
        PumpFrame();
        ClearLog();
    }

    HWND MakeChild(const char* title, MDICREATESTRUCT* mcs, LPARAM data) {
        *mcs = MDICREATESTRUCT{kChildClass, title, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, 0, data};
        return (HWND)SendMessage(gClient, WM_MDICREATE, 0, (LPARAM)mcs);
    }

    void Key(UINT vk, bool ctrl, bool shift = false) {
        if (ctrl) PushScreenKeyDown(VK_CONTROL);
        if (shift) PushScreenKeyDown(VK_SHIFT);
        PushScreenKey(vk);
        if (shift) PushScreenKeyUp(VK_SHIFT);
        if (ctrl) PushScreenKeyUp(VK_CONTROL);
        PumpFrame();
    }

    RECT ClientArea() {
        RECT r;
        GetClientRect(gClient, &r);
        return r;
    }
};

// Windows: each child gets the next id from idFirstChild, its CREATESTRUCT
// lpCreateParams points at the MDICREATESTRUCT, the newest is active, and
// the window menu lists them after a separator, the active one checked.
TEST_F(MdiTest, ChildrenAreNumberedListedAndTheNewestActive) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetDlgCtrlID(child[i]), (int)(kFirstChild + i));
        EXPECT_EQ(GetParent(child[i]), gClient);
        EXPECT_TRUE(IsWindowVisible(child[i]));
    }
    EXPECT_EQ(gLastCreateParams, &made[2]);
    EXPECT_EQ(gLastCreateData, 1002);
    EXPECT_EQ(Active(), child[2]);
    EXPECT_FALSE(ActiveIsMaximised());
    EXPECT_EQ(GetFocus(), child[2]);

    struct ListCase { UINT position; const char* text; bool checked; };
    const ListCase kList[] = {{3, "&1 One", false}, {4, "&2 Two", false}, {5, "&3 Three", true}};
    ASSERT_EQ(GetMenuItemCount(gWindowMenu), 6);
    EXPECT_TRUE(GetMenuState(gWindowMenu, 2, MF_BYPOSITION) & MF_SEPARATOR);
    for (const ListCase& c : kList) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ItemText(gWindowMenu, c.position), c.text);
        EXPECT_EQ(GetMenuItemID(gWindowMenu, (int)c.position), kFirstChild + c.position - 3);
        EXPECT_EQ((GetMenuState(gWindowMenu, c.position, MF_BYPOSITION) & MF_CHECKED) != 0, c.checked);
    }
}

// Windows 3.1: the child losing activation gets WM_NCACTIVATE(FALSE) and
// WM_MDIACTIVATE(FALSE, MAKELONG(new, old)); the new one WM_NCACTIVATE(TRUE),
// WM_MDIACTIVATE(TRUE, MAKELONG(new, old)), then the focus.
TEST_F(MdiTest, ActivationSendsMessagesInWindowsOrder) {
    struct Step { int to; int from; const char* why; };
    const Step kSteps[] = {{0, 2, "the oldest from the newest"}, {1, 0, "the middle one"}, {2, 1, "back to the newest"}};
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        HWND to = child[s.to], from = child[s.from];
        ClearLog();
        SendMessage(gClient, WM_MDIACTIVATE, to, 0);
        PumpFrame();
        ExpectLogged(ActivationLog(), {
                                          {from, WM_NCACTIVATE, FALSE, 0, true},
                                          {from, WM_MDIACTIVATE, FALSE, MAKELPARAM(to, from), true},
                                          {to, WM_NCACTIVATE, TRUE, 0, true},
                                          {to, WM_MDIACTIVATE, TRUE, MAKELPARAM(to, from), true},
                                          {from, WM_KILLFOCUS, 0, 0, false},
                                          {to, WM_SETFOCUS, 0, 0, false},
                                      });
        EXPECT_EQ(Active(), to);
        EXPECT_EQ(GetFocus(), to);
        EXPECT_EQ(GetWindow(gClient, GW_CHILD), to) << "the active child is on top";
        EXPECT_TRUE(GetMenuState(gWindowMenu, kFirstChild + s.to, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_FALSE(GetMenuState(gWindowMenu, kFirstChild + s.from, MF_BYCOMMAND) & MF_CHECKED);
    }
}

// Windows: the window list stops at the ninth child; the rest still have
// their ids.
TEST_F(MdiTest, WindowListShowsNineChildren) {
    MDICREATESTRUCT mcs[7];
    HWND last = 0;
    for (int i = 0; i < 7; ++i) last = MakeChild("More", &mcs[i], 0);
    EXPECT_EQ(GetDlgCtrlID(last), (int)kFirstChild + 9);
    EXPECT_EQ(GetMenuItemCount(gWindowMenu), 3 + 9);
    EXPECT_EQ(ItemText(gWindowMenu, 11), "&9 More");
}

// Windows: the client's messages ignore windows that are not its children.
TEST_F(MdiTest, MessagesAboutOtherWindowsDoNothing) {
    HWND other = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {600, 500, 800, 700}, "Other");
    SendMessage(gClient, WM_MDIDESTROY, other, 0);
    SendMessage(gClient, WM_MDIMAXIMIZE, other, 0);
    SendMessage(gClient, WM_MDIACTIVATE, other, 0);
    EXPECT_TRUE(IsWindow(other));
    EXPECT_FALSE(IsZoomed(other));
    EXPECT_EQ(Active(), child[2]);
}

// Windows: activating the child that is already active sends nothing.
TEST_F(MdiTest, ActivatingTheActiveChildSendsNothing) {
    SendMessage(gClient, WM_MDIACTIVATE, child[2], 0);
    EXPECT_TRUE(ActivationLog().empty());
}

// Windows 3.1: a click on an inactive child's caption activates it
// (WM_CHILDACTIVATE from the window manager).
TEST_F(MdiTest, ClickOnCaptionActivatesTheChild) {
    SendMessage(gClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    PumpFrame();
    RECT r;
    GetWindowRect(child[0], &r);
    PushScreenClick(r.left + 60, r.top + 10);
    PumpFrame();
    EXPECT_EQ(Active(), child[0]);
    EXPECT_EQ(GetFocus(), child[0]);
}

// Windows: a click in an inactive child's client area, even on one of its
// controls, activates that child (the client hears of the click through
// WM_PARENTNOTIFY).
TEST_F(MdiTest, ClickInsideActivatesTheChild) {
    SendMessage(gClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    HWND control = CreateTestChild(child[0]);
    PumpFrame();
    POINT p = OnScreen(control, 5, 5);
    PushScreenClick(p.x, p.y);
    PumpFrame();
    EXPECT_EQ(Active(), child[0]);
}

// Windows: when the frame loses activation its active child's caption
// goes inactive with it; when the frame comes back, the child's caption
// and the focus come back too.
TEST_F(MdiTest, ActiveChildFollowsTheFramesActivation) {
    HWND other = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {600, 500, 800, 700}, "Other");
    PumpFrame();
    EXPECT_FALSE(WindowFromHandle(child[2])->ncActive);
    EXPECT_EQ(Active(), child[2]) << "the child stays the client's active one";
    SendMessage(gClient, WM_MDIACTIVATE, child[0], 0);
    EXPECT_FALSE(WindowFromHandle(child[0])->ncActive) << "activated while the frame is not";
    EXPECT_EQ(GetFocus(), other);
    SetActiveWindow(frame);
    PumpFrame();
    EXPECT_TRUE(WindowFromHandle(child[0])->ncActive);
    EXPECT_FALSE(WindowFromHandle(child[2])->ncActive);
    EXPECT_EQ(GetFocus(), child[0]);
}

// Vertical tiling puts the windows in columns, horizontal in rows; the
// active window takes the first place, the rest follow in z-order.
TEST_F(MdiTest, TilesInColumnsAndRows) {
    RECT a = ClientArea();
    int w = a.right, h = a.bottom;
    struct TileCase { WPARAM how; RECT want[3]; const char* why; };
    // want[i] is for child[i]; z-order is Three, Two, One.
    const TileCase kCases[] = {
        {MDITILE_VERTICAL, {{w / 2, h / 2, w, h}, {w / 2, 0, w, h / 2}, {0, 0, w / 2, h}},
         "two columns: the active one alone on the left"},
        {MDITILE_HORIZONTAL, {{w / 2, h / 2, w, h}, {0, h / 2, w / 2, h}, {0, 0, w, h / 2}},
         "two rows: the active one alone on top"},
    };
    for (const TileCase& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(SendMessage(gClient, WM_MDITILE, c.how, 0));
        PumpFrame();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            RECT r = InClient(child[i]);
            EXPECT_EQ(r.left, c.want[i].left);
            EXPECT_EQ(r.top, c.want[i].top);
            EXPECT_EQ(r.right, c.want[i].right);
            EXPECT_EQ(r.bottom, c.want[i].bottom);
        }
        EXPECT_EQ(Active(), child[2]) << "arranging changes no activation";
    }
}

// Windows: MDITILE_SKIPDISABLED leaves a disabled child where it was and
// tiles the others as if it were not there.
TEST_F(MdiTest, TilingCanSkipDisabledChildren) {
    RECT before = InClient(child[0]);
    EnableWindow(child[0], FALSE);
    SendMessage(gClient, WM_MDITILE, MDITILE_VERTICAL | MDITILE_SKIPDISABLED, 0);
    PumpFrame();
    RECT a = ClientArea();
    RECT now = InClient(child[0]), two = InClient(child[1]), three = InClient(child[2]);
    EXPECT_TRUE(EqualRect(&now, &before));
    RECT wantThree{0, 0, a.right / 2, a.bottom}, wantTwo{a.right / 2, 0, a.right, a.bottom};
    EXPECT_TRUE(EqualRect(&three, &wantThree));
    EXPECT_TRUE(EqualRect(&two, &wantTwo));
}

// Windows: cascading stacks the windows one caption apart, the bottom one
// at the top-left and the active one last and in front, all of one size.
TEST_F(MdiTest, CascadesOneCaptionApart) {
    SendMessage(gClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    EXPECT_TRUE(SendMessage(gClient, WM_MDICASCADE, 0, 0));
    PumpFrame();
    RECT a = ClientArea();
    int step = GetSystemMetrics(SM_CYCAPTION) - 1 + GetSystemMetrics(SM_CYFRAME);
    int cx = a.right - 2 * step, cy = a.bottom - 2 * step;
    struct Place { int index; int slot; };
    const Place kPlaces[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.index);
        RECT r = InClient(child[p.index]);
        EXPECT_EQ(r.left, p.slot * step);
        EXPECT_EQ(r.top, p.slot * step);
        EXPECT_EQ(r.right - r.left, cx);
        EXPECT_EQ(r.bottom - r.top, cy);
    }
    EXPECT_EQ(GetWindow(gClient, GW_CHILD), child[2]);
    EXPECT_EQ(GetWindow(child[2], GW_HWNDNEXT), child[1]);
    EXPECT_EQ(GetWindow(child[1], GW_HWNDNEXT), child[0]);
}

// Windows: an iconic child stays out of the tiling, in the icon row along
// the bottom, and the tiled windows leave that row free.
TEST_F(MdiTest, TilingLeavesTheIconRowFree) {
    ShowWindow(child[0], SW_MINIMIZE);
    PumpFrame();
    SendMessage(gClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    PumpFrame();
    RECT a = ClientArea();
    int h = a.bottom - GetSystemMetrics(SM_CYICONSPACING);
    RECT icon = InClient(child[0]);
    EXPECT_GE(icon.top, h);
    EXPECT_EQ(icon.left, (GetSystemMetrics(SM_CXICONSPACING) - GetSystemMetrics(SM_CXICON)) / 2);
    RECT two = InClient(child[1]), three = InClient(child[2]);
    EXPECT_EQ(three.bottom, h / 2);
    EXPECT_EQ(two.bottom, h);
    EXPECT_EQ(two.right, a.right);
}

// Windows 3.1: a maximised child fills the client with its frame and
// caption outside it; the frame's menu bar gets the child's system menu
// at the left and a restore button at the right, and the frame's caption
// becomes "Frame - [Child]". Activating another child while maximised
// maximises that one and restores the first.
TEST_F(MdiTest, MaximisedChildJoinsTheFramesBarAndCaption) {
    int barItems = GetMenuItemCount(bar);
    SendMessage(gClient, WM_MDIMAXIMIZE, child[1], 0);
    PumpFrame();
    EXPECT_TRUE(IsZoomed(child[1]));
    EXPECT_EQ(Active(), child[1]);
    EXPECT_TRUE(ActiveIsMaximised());
    RECT inside;
    GetClientRect(child[1], &inside);
    RECT a = ClientArea();
    EXPECT_EQ(inside.right, a.right);
    EXPECT_EQ(inside.bottom, a.bottom);
    POINT origin{0, 0};
    MapWindowPoints(child[1], gClient, &origin, 1);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(TextOf(frame), "Frame - [Two]");
    ASSERT_EQ(GetMenuItemCount(bar), barItems + 2);
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(child[1], FALSE));
    EXPECT_EQ(ItemText(bar, 1), "&File");

    struct Follow { int to; const char* caption; };
    const Follow kFollow[] = {{0, "Frame - [One]"}, {2, "Frame - [Three]"}};
    for (const Follow& f : kFollow) {
        SCOPED_TRACE(f.caption);
        SendMessage(gClient, WM_MDIACTIVATE, child[f.to], 0);
        PumpFrame();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(IsZoomed(child[i]) != 0, i == f.to) << i;
        EXPECT_TRUE(ActiveIsMaximised());
        EXPECT_EQ(TextOf(frame), f.caption);
        EXPECT_EQ(GetMenuItemCount(bar), barItems + 2) << "one child's controls at a time";
        EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(child[f.to], FALSE));
    }

    // A new title for the frame keeps the joined form; a new title for
    // the child shows at once.
    SetWindowText(frame, "Books");
    SetWindowText(child[2], "Ledger");
    EXPECT_EQ(TextOf(frame), "Books - [Ledger]");
    EXPECT_EQ(ItemText(gWindowMenu, 5), "&3 Ledger");

    SendMessage(gClient, WM_MDIRESTORE, child[2], 0);
    PumpFrame();
    EXPECT_FALSE(IsZoomed(child[2]));
    EXPECT_FALSE(ActiveIsMaximised());
    EXPECT_EQ(TextOf(frame), "Books");
    EXPECT_EQ(GetMenuItemCount(bar), barItems);
    EXPECT_EQ(ItemText(bar, 0), "&File");
}

// Windows 3.1: a child made while the active one is maximised comes up
// maximised and takes the frame's bar.
TEST_F(MdiTest, NewChildWhileMaximisedIsMaximised) {
    SendMessage(gClient, WM_MDIMAXIMIZE, child[2], 0);
    MDICREATESTRUCT mcs;
    HWND four = MakeChild("Four", &mcs, 0);
    PumpFrame();
    ASSERT_TRUE(four);
    EXPECT_TRUE(IsZoomed(four));
    EXPECT_FALSE(IsZoomed(child[2]));
    EXPECT_EQ(Active(), four);
    EXPECT_EQ(TextOf(frame), "Frame - [Four]");
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(four, FALSE));
}

// Windows: the child's maximise button and its system menu's Maximize go
// through the client; the restore command from the frame's bar comes to
// the child as WM_SYSCOMMAND and restores it.
TEST_F(MdiTest, SystemCommandsMaximiseAndRestore) {
    SendMessage(child[0], WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    PumpFrame();
    EXPECT_TRUE(IsZoomed(child[0]));
    EXPECT_EQ(Active(), child[0]);
    EXPECT_EQ(TextOf(frame), "Frame - [One]");
    SendMessage(child[0], WM_SYSCOMMAND, SC_RESTORE, 0);
    PumpFrame();
    EXPECT_FALSE(IsZoomed(child[0]));
    EXPECT_EQ(TextOf(frame), "Frame");
}

// Windows 3.1: a click on the restore button at the right of the frame's
// bar restores the maximised child; the bar and caption are the frame's.
TEST_F(MdiTest, RestoreButtonInTheBarRestoresTheChild) {
    SendMessage(gClient, WM_MDIMAXIMIZE, child[1], 0);
    PumpFrame();
    NonClientLayout l;
    GetNonClientLayout(frame, &l);
    RECT w;
    GetWindowRect(frame, &w);
    PushScreenClick(w.left + l.menuBar.right - 6, w.top + l.menuBar.top + 6);
    PumpFrame();
    EXPECT_FALSE(IsZoomed(child[1]));
    EXPECT_EQ(Active(), child[1]);
    EXPECT_EQ(TextOf(frame), "Frame");
    EXPECT_EQ(ItemText(bar, 0), "&File");
}

// Windows: the window list is an ordinary part of the window menu: Alt,
// the menu's mnemonic and the child's number activate that child.
TEST_F(MdiTest, WindowListChosenWithTheKeyboard) {
    PushScreenKey(VK_MENU);
    PushScreenChar('w');
    PushScreenChar('1');
    PumpFrame();
    EXPECT_EQ(Active(), child[0]);
    EXPECT_EQ(GetFocus(), child[0]);
}

// Windows: the frame's client follows the frame's size (DefFrameProc's
// WM_SIZE), and a maximised child follows the client.
TEST_F(MdiTest, ClientAndMaximisedChildFollowTheFrame) {
    SendMessage(gClient, WM_MDIMAXIMIZE, child[0], 0);
    MoveWindow(frame, 0, 0, 500, 400, TRUE);
    PumpFrame();
    RECT fc, a, inside;
    GetClientRect(frame, &fc);
    GetClientRect(gClient, &a);
    GetClientRect(child[0], &inside);
    EXPECT_EQ(a.right, fc.right);
    EXPECT_EQ(a.bottom, fc.bottom);
    EXPECT_EQ(inside.right, a.right);
    EXPECT_EQ(inside.bottom, a.bottom);
}

// Windows: Ctrl+F6 activates the next child in z-order and sends the old
// one to the bottom; Ctrl+Shift+F6 brings the bottom one back; Ctrl+F4
// closes the active child. All through TranslateMDISysAccel in the loop.
TEST_F(MdiTest, ControlKeysMoveBetweenAndCloseChildren) {
    struct KeyCase { UINT vk; bool shift; int active; const char* why; };
    const KeyCase kKeys[] = {
        {VK_F6, false, 1, "Ctrl+F6: the one below Three"},
        {VK_F6, false, 0, "Ctrl+F6 again: One, as Three went to the bottom"},
        {VK_F6, true, 1, "Ctrl+Shift+F6: the bottom one, Two"},
    };
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.why);
        Key(k.vk, true, k.shift);
        EXPECT_EQ(Active(), child[k.active]);
        EXPECT_EQ(GetFocus(), child[k.active]);
    }
    EXPECT_EQ(CountLogged(0, WM_CHAR), 0) << "the keys were taken before translation";

    Key(VK_F4, true);
    EXPECT_FALSE(IsWindow(child[1]));
    HWND next = Active();
    EXPECT_TRUE(next == child[0] || next == child[2]);
    EXPECT_EQ(GetFocus(), next);
    // The ids stay contiguous: Three moves down to Two's.
    EXPECT_EQ(GetDlgCtrlID(child[0]), (int)kFirstChild);
    EXPECT_EQ(GetDlgCtrlID(child[2]), (int)kFirstChild + 1);
    EXPECT_EQ(ItemText(gWindowMenu, 4), "&2 Three");
    EXPECT_EQ(GetMenuItemCount(gWindowMenu), 5);
}

// Windows: TranslateMDISysAccel leaves other keys alone, and does nothing
// without an active child.
TEST_F(MdiTest, OtherKeysPassThrough) {
    MSG m{child[2], WM_KEYDOWN, VK_F6, 0, 0, {0, 0}};
    EXPECT_FALSE(TranslateMDISysAccel(gClient, &m)) << "F6 without Ctrl";
    m.wParam = 'A';
    EXPECT_FALSE(TranslateMDISysAccel(gClient, &m));
    EXPECT_FALSE(TranslateMDISysAccel(frame, &m)) << "not a client";
}

// Windows: Alt+Hyphen opens the active child's system menu, also while
// the focus is in one of its controls; its mnemonics then work on the
// child.
TEST_F(MdiTest, AltHyphenOpensTheChildsSystemMenu) {
    HWND control = CreateTestChild(child[2]);
    SetFocus(control);
    PushScreenKeyDown(VK_MENU);
    PushScreenKey(VK_OEM_MINUS);
    PushScreenChar('-');
    PushScreenKeyUp(VK_MENU);
    PushScreenChar('n');
    PumpFrame();
    EXPECT_TRUE(IsIconic(child[2]));
    EXPECT_TRUE(IsWindow(frame));
}

// Windows 3.1: while a child is maximised, Alt+Hyphen opens its system
// menu at the left of the frame's bar (the frame's WM_MENUCHAR answers
// item 0), not the frame's own system menu.
TEST_F(MdiTest, AltHyphenOpensAMaximisedChildsMenuInTheBar) {
    SendMessage(gClient, WM_MDIMAXIMIZE, child[1], 0);
    PumpFrame();
    ClearLog();
    PushScreenKeyDown(VK_MENU);
    PushScreenKey(VK_OEM_MINUS);
    PushScreenChar('-');
    PushScreenKeyUp(VK_MENU);
    PushScreenChar('r');
    PumpFrame();
    EXPECT_FALSE(IsZoomed(child[1]));
    EXPECT_EQ(TextOf(frame), "Frame");
    bool opened = false;
    for (const LoggedMessage& m : MessageLog()) {
        if (m.hwnd == frame && m.message == WM_INITMENUPOPUP && (HMENU)m.wParam == GetSystemMenu(child[1], FALSE))
            opened = true;
    }
    EXPECT_TRUE(opened) << "the child's system menu opened from the frame's bar";
}

// Windows: choosing a child in the window list activates it (and restores
// it when iconic); the check follows.
TEST_F(MdiTest, WindowListChoiceActivates) {
    ShowWindow(child[0], SW_MINIMIZE);
    PumpFrame();
    SendMessage(frame, WM_COMMAND, kFirstChild, 0);
    PumpFrame();
    EXPECT_EQ(Active(), child[0]);
    EXPECT_FALSE(IsIconic(child[0]));
    EXPECT_TRUE(GetMenuState(gWindowMenu, kFirstChild, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(gWindowMenu, kFirstChild + 2, MF_BYCOMMAND) & MF_CHECKED);
    // Commands that are not the list's reach the frame's procedure only.
    SendMessage(frame, WM_COMMAND, kWindowTile, 0);
    EXPECT_EQ(Active(), child[0]);
}

// Windows 3.1: WM_MDISETMENU puts a new bar on the frame and moves the
// window list (and a maximised child's controls) to it.
TEST_F(MdiTest, SetMenuMovesTheListAndTheControls) {
    SendMessage(gClient, WM_MDIMAXIMIZE, child[2], 0);
    HMENU other = CreateMenu();
    HMENU window = CreatePopupMenu();
    AppendMenu(window, MF_STRING, 300, "&Arrange");
    AppendMenu(other, MF_POPUP, (UINT)window, "&Window");
    HMENU old = (HMENU)SendMessage(gClient, WM_MDISETMENU, 0, MAKELPARAM(other, window));
    EXPECT_EQ(old, bar);
    EXPECT_EQ(GetMenu(frame), other);
    EXPECT_EQ(GetMenuItemCount(gWindowMenu), 2) << "the list left the old window menu";
    EXPECT_EQ(GetMenuItemCount(window), 5);
    EXPECT_EQ(ItemText(window, 4), "&3 Three");
    EXPECT_EQ(GetMenuItemCount(other), 3) << "system menu, Window, restore";
    EXPECT_EQ(GetSubMenu(other, 0), GetSystemMenu(child[2], FALSE));
    EXPECT_EQ(GetMenuItemCount(bar), 2) << "the old bar is the frame's own again";
    SetMenu(frame, bar);
    DestroyMenu(other);
}

// Windows: closing every child leaves no active child, an empty window
// list and the frame's own caption; a child destroyed directly leaves the
// books as well as one destroyed through WM_MDIDESTROY.
TEST_F(MdiTest, ClosingAllChildrenLeavesNothingBehind) {
    SendMessage(gClient, WM_MDIMAXIMIZE, child[0], 0);
    SendMessage(child[0], WM_CLOSE, 0, 0);
    PumpFrame();
    EXPECT_FALSE(IsWindow(child[0]));
    EXPECT_TRUE(IsZoomed(Active())) << "the next child takes the maximised place";
    SendMessage(gClient, WM_MDIDESTROY, child[1], 0);
    PumpFrame();
    EXPECT_EQ(Active(), child[2]);
    DestroyWindow(child[2]);
    PumpFrame();
    EXPECT_EQ(SendMessage(gClient, WM_MDIGETACTIVE, 0, 0), 0);
    EXPECT_EQ(GetFocus(), gClient) << "the focus does not stay on a window that went";
    EXPECT_EQ(GetMenuItemCount(gWindowMenu), 2);
    EXPECT_EQ(TextOf(frame), "Frame");
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetWindow(gClient, GW_CHILD), (HWND)0);
    MDICREATESTRUCT mcs;
    HWND again = MakeChild("Again", &mcs, 0);
    EXPECT_EQ(GetDlgCtrlID(again), (int)kFirstChild) << "numbering starts again";
    EXPECT_FALSE(IsZoomed(again));
    EXPECT_EQ(TextOf(frame), "Frame");
}

// A frame with a maximised child, as Windows 3.1 draws it: the child's
// system-menu box at the left of the frame's bar, its restore button at
// the right, "Frame - [Two]" in the caption. Compared with
// mdi-maximised.png in the test's folder, with a tolerance for glyphs.
TEST_F(MdiTest, GoldenMaximisedChild) {
    MoveWindow(frame, 20, 20, 400, 260, TRUE);
    SendMessage(gClient, WM_MDIMAXIMIZE, child[1], 0);
    PumpFrame();
    RECT r;
    GetWindowRect(frame, &r);
    ExpectScreenMatchesGolden(r, std::string(MVTX_TEST_DATA_DIR) + "/mdi-maximised.png");
}

}  // namespace

// Windows: a client made with scroll bars shows each one only while a
// child reaches outside the client area in its direction (none while a
// child is maximised), and scrolling moves every child by the distance.
TEST_F(MdiTest, ClientScrollBarsShowOnlyWhileAChildLiesOutside) {
    CLIENTCREATESTRUCT ccs{gWindowMenu, 3000};
    HWND client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 400,
                               300, frame, 0, 0, &ccs);
    ASSERT_TRUE(client);
    auto shown = [&](DWORD bit) { return (GetWindowLong(client, GWL_STYLE) & bit) != 0; };
    EXPECT_FALSE(shown(WS_VSCROLL));
    EXPECT_FALSE(shown(WS_HSCROLL));
    MDICREATESTRUCT mcs{kChildClass, "Far", 0, 10, 10, 100, 80, 0, 0};
    HWND far = (HWND)SendMessage(client, WM_MDICREATE, 0, (LPARAM)&mcs);
    ASSERT_TRUE(far);
    PumpFrame();
    EXPECT_FALSE(shown(WS_VSCROLL)) << "the child lies inside";

    struct Case { int x, y; bool vertical, horizontal; const char* why; };
    const Case kCases[] = {
        {10, 260, true, false, "below the bottom edge"},
        {350, 10, false, true, "past the right edge"},
        {-30, 10, false, true, "past the left edge"},
        {10, 10, false, false, "back inside"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.why);
        SetWindowPos(far, 0, k.x, k.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpFrame();
        EXPECT_EQ(shown(WS_VSCROLL), k.vertical);
        EXPECT_EQ(shown(WS_HSCROLL), k.horizontal);
    }

    // A line down moves the child up; scrolling to the bottom brings its
    // lower edge into view and the bar goes.
    SetWindowPos(far, 0, 10, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFrame();
    RECT before;
    GetWindowRect(far, &before);
    SendMessage(client, WM_VSCROLL, SB_LINEDOWN, 0);
    RECT after;
    GetWindowRect(far, &after);
    EXPECT_LT(after.top, before.top);
    SendMessage(client, WM_VSCROLL, SB_BOTTOM, 0);
    PumpFrame();
    RECT area;
    GetClientRect(client, &area);
    RECT in;
    GetWindowRect(far, &in);
    MapWindowPoints(0, client, reinterpret_cast<POINT*>(&in), 2);
    EXPECT_LE(in.bottom, area.bottom);
    EXPECT_FALSE(shown(WS_VSCROLL)) << "every child is in view";

    // Maximised: the child fills the client, no bar.
    SetWindowPos(far, 0, 10, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(far, SW_SHOWMAXIMIZED);
    PumpFrame();
    EXPECT_FALSE(shown(WS_VSCROLL));
    EXPECT_FALSE(shown(WS_HSCROLL));
    DestroyWindow(client);
    PumpFrame();
}
