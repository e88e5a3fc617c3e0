// popupmenu.cpp -- the menu loop: the menu bar tracked with the mouse and
// the keyboard, the system menu, pop-up menu windows and TrackPopupMenu.
//
// One loop runs at a time. It holds the mouse capture and takes every
// message itself: mouse and key messages drive the menus, the rest are
// dispatched (so windows keep painting). What the owner hears, as on
// Windows: WM_INITMENU once at the start, WM_INITMENUPOPUP before each
// pop-up opens (lParam: its position, and 1 in the high word for the
// system menu), WM_MENUSELECT as the selection moves (and with flags
// 0xFFFF when the menu closes), WM_ENTERIDLE (MSGF_MENU) when the queue
// runs dry, WM_MEASUREITEM and WM_DRAWITEM for owner-drawn items. The
// choice is posted after the menus have closed: WM_COMMAND (id, 0), or
// WM_SYSCOMMAND for a system-menu item. Greyed and disabled items are
// selected but never chosen.
//
//   keys  Alt or F10 alone selects the first bar item; Alt+key or a key
//         then picks by mnemonic (WM_MENUCHAR when none matches, so that
//         Alt+Hyphen reaches a maximised MDI child's system menu in the
//         bar); Alt+Space opens the system menu; Left and
//         Right move along the bar (to the system menu left of the first
//         item) or in and out of cascaded pop-ups; Up and Down open a bar
//         item's pop-up and move in it; Return chooses; Escape closes one
//         level, and the loop from the last; Alt or F10 again ends it.
//   mouse a button down on the bar opens that item's pop-up; moving over
//         the bar or a pop-up follows; button up on an item chooses it
//         (TrackPopupMenu: the left button, or either with
//         TPM_RIGHTBUTTON); a button down outside every menu ends the loop.
// On the headless screen the loop ends, choosing nothing, when the test's
// input has run out.
//
// A pop-up's window, as Windows 3.1 draws it: a line of the window-frame
// colour round the items and a shadow kShadow pixels deep along its right
// and bottom edges, offset by as much from the top and the left, so the
// two corners beyond the offset show what lies beneath (kept when the
// pop-up opens). The shadow is not part of the menu: the pointer there is
// outside it.
#include "win16/gdi/dc.h"
#include "win16/gdi/gdi.h"
#include "win16/user/menuint.h"

namespace {

constexpr int kSystemIndex = -2;  // the bar's "item" left of the first: the system menu
constexpr int kMenuWord = 0;      // pop-up window extra words
constexpr int kSelectWord = 2;
constexpr int kShadow = 2;        // the depth of a pop-up's shadow
constexpr int kCornerPixels = kShadow * kShadow;

// What lies beneath the two corners that the shadow leaves free, the
// top-right and the bottom-left one, row by row.
struct ShadowCorners {
    COLORREF topRight[kCornerPixels];
    COLORREF bottomLeft[kCornerPixels];
};

struct Level {
    HMENU menu = 0;
    HWND window = 0;
    int sel = -1;
    ShadowCorners corners{};
};

struct MenuLoop {
    HWND owner = 0;
    HWND barWindow = 0;     // the window whose bar or system menu is tracked
    Menu* bar = nullptr;    // its bar; null when tracking the system menu alone
    int barSel = -1;
    std::vector<Level> levels;  // open pop-ups, outermost first
    bool popupOnly = false;     // TrackPopupMenu
    UINT chooseButtons = MK_LBUTTON;
    bool done = false;
    bool hasChoice = false;
    MenuItem choice;
    Menu* choiceHolder = nullptr;
};

MenuLoop* gLoop = nullptr;

bool Chooseable(const MenuItem& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)); }

void SendSelect(MenuLoop& loop, HMENU menu, const MenuItem* it) {
    if (!it) return;
    UINT flags = (it->flags & 0xFFFF & ~MF_SYSMENU) | MF_HILITE;
    Menu* m = MenuFromHandle(menu);
    if (m && m->systemOf) flags |= MF_SYSMENU;
    WPARAM which = (it->flags & MF_POPUP) ? (WPARAM)it->popup : (WPARAM)it->id;
    SendMessage(loop.owner, WM_MENUSELECT, which, MAKELONG(flags, menu));
}

void Repaint(HWND w) {
    if (!IsWindow(w)) return;
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
}

// --- pop-up windows ----------------------------------------------------------------

void CloseLevelsFrom(MenuLoop& loop, size_t from) {
    while (loop.levels.size() > from) {
        HWND w = loop.levels.back().window;
        loop.levels.pop_back();
        if (IsWindow(w)) DestroyWindow(w);
    }
}

POINT KeepOnScreen(POINT at, int w, int h) {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (at.x + w > sw) at.x = sw - w;
    if (at.y + h > sh) at.y = sh - h;
    if (at.x < 0) at.x = 0;
    if (at.y < 0) at.y = 0;
    return at;
}

// The screen's pixels under the corners that the shadow of a pop-up at
// `window` (screen coordinates) leaves free.
void KeepCorners(const RECT& window, ShadowCorners* corners) {
    HDC screen = GetDC(0);
    for (int i = 0; i < kCornerPixels; ++i) {
        int dx = i % kShadow, dy = i / kShadow;
        corners->topRight[i] = GetPixel(screen, window.right - kShadow + dx, window.top + dy);
        corners->bottomLeft[i] = GetPixel(screen, window.left + dx, window.bottom - kShadow + dy);
    }
    ReleaseDC(0, screen);
}

// Opens `popup`; `at` is its top-left corner, or with alignment its
// anchor (TrackPopupMenu).
bool OpenPopup(MenuLoop& loop, HMENU popup, POINT at, int position, UINT align) {
    Menu* m = MenuFromHandle(popup);
    if (!m) return false;
    bool system = m->systemOf != 0;
    if (system) UpdateSystemMenu(m->systemOf);
    SendMessage(loop.owner, WM_INITMENUPOPUP, (WPARAM)popup, MAKELONG(position, system ? 1 : 0));
    if (!MenuFromHandle(popup) || m->items.empty()) return false;
    LayOutPopup(loop.owner, m);
    int w = m->width + 2 * GetSystemMetrics(SM_CXBORDER) + kShadow;
    int h = m->height + 2 * GetSystemMetrics(SM_CYBORDER) + kShadow;
    if (align & TPM_CENTERALIGN) at.x -= w / 2;
    else if (align & TPM_RIGHTALIGN) at.x -= w;
    at = KeepOnScreen(at, w, h);
    Level level{popup, 0, -1, {}};
    KeepCorners(RECT{at.x, at.y, at.x + w, at.y + h}, &level.corners);
    level.window = CreateWindowEx(0, "#32768", "", WS_POPUP, at.x, at.y, w, h, loop.owner, 0, 0, nullptr);
    HWND win = level.window;
    if (!win) return false;
    SetWindowWord(win, kMenuWord, (WORD)popup);
    SetWindowWord(win, kSelectWord, 0xFFFF);
    loop.levels.push_back(level);
    SetWindowPos(win, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(win);
    return true;
}

void SelectInLevel(MenuLoop& loop, size_t li, int index) {
    Level& l = loop.levels[li];
    if (l.sel == index) return;
    l.sel = index;
    SetWindowWord(l.window, kSelectWord, (WORD)index);
    Repaint(l.window);
    Menu* m = MenuFromHandle(l.menu);
    if (m && index >= 0) SendSelect(loop, l.menu, &m->items[(size_t)index]);
}

// Opens the pop-up of the selected item of level li, beside it.
void OpenCascade(MenuLoop& loop, size_t li) {
    Level l = loop.levels[li];
    Menu* m = MenuFromHandle(l.menu);
    if (!m || l.sel < 0) return;
    const MenuItem& it = m->items[(size_t)l.sel];
    if (!(it.flags & MF_POPUP) || (it.flags & (MF_GRAYED | MF_DISABLED))) return;
    RECT wr;
    GetWindowRect(l.window, &wr);
    POINT at{wr.left + it.rect.right - 4, wr.top + it.rect.top};
    if (OpenPopup(loop, it.popup, at, l.sel, 0) && !loop.levels.empty()) {
        Menu* sub = MenuFromHandle(loop.levels.back().menu);
        (void)sub;
    }
}

// --- the bar -------------------------------------------------------------------------

void SetBarHilite(MenuLoop& loop, int index, bool on) {
    if (!loop.bar || index < 0 || (size_t)index >= loop.bar->items.size()) return;
    UINT& f = loop.bar->items[(size_t)index].flags;
    f = on ? (f | MF_HILITE) : (f & ~MF_HILITE);
}

bool HasSystemMenu(const MenuLoop& loop) {
    return (GetWindowLong(loop.barWindow, GWL_STYLE) & WS_SYSMENU) != 0;
}

void DropBarItem(MenuLoop& loop) {
    if (loop.barSel == kSystemIndex) {
        HMENU system = GetSystemMenu(loop.barWindow, FALSE);
        NonClientLayout l;
        GetNonClientLayout(loop.barWindow, &l);
        RECT wr;
        GetWindowRect(loop.barWindow, &wr);
        POINT at{wr.left + l.systemBox.left, wr.top + l.systemBox.bottom};
        if (GetWindowLong(loop.barWindow, GWL_STYLE) & WS_MINIMIZE) at = {wr.left, wr.top};
        OpenPopup(loop, system, at, 0, 0);
        return;
    }
    if (!loop.bar || loop.barSel < 0) return;
    const MenuItem& it = loop.bar->items[(size_t)loop.barSel];
    if (!(it.flags & MF_POPUP) || (it.flags & (MF_GRAYED | MF_DISABLED))) return;
    POINT o = BarOrigin(loop.barWindow);
    OpenPopup(loop, it.popup, POINT{o.x + it.rect.left, o.y + it.rect.bottom}, loop.barSel, 0);
}

void SelectBar(MenuLoop& loop, int index, bool drop) {
    if (index != loop.barSel || !drop) CloseLevelsFrom(loop, 0);
    if (index != loop.barSel) {
        SetBarHilite(loop, loop.barSel, false);
        loop.barSel = index;
        SetBarHilite(loop, index, true);
        RedrawFrame(loop.barWindow);
        if (index == kSystemIndex) {
            HMENU system = GetSystemMenu(loop.barWindow, FALSE);
            Menu* m = MenuFromHandle(system);
            if (m) SendMessage(loop.owner, WM_MENUSELECT, (WPARAM)system, MAKELONG(MF_POPUP | MF_SYSMENU | MF_HILITE, system));
        } else if (loop.bar && index >= 0) {
            SendSelect(loop, loop.bar->handle, &loop.bar->items[(size_t)index]);
        }
    }
    if (drop && loop.levels.empty()) DropBarItem(loop);
}

// The bar positions in keyboard order: the system menu first when there is one.
std::vector<int> BarStops(const MenuLoop& loop) {
    std::vector<int> stops;
    if (HasSystemMenu(loop)) stops.push_back(kSystemIndex);
    if (loop.bar) {
        for (size_t i = 0; i < loop.bar->items.size(); ++i) stops.push_back((int)i);
    }
    return stops;
}

void MoveAlongBar(MenuLoop& loop, int step) {
    std::vector<int> stops = BarStops(loop);
    if (stops.empty()) return;
    int at = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        if (stops[i] == loop.barSel) at = (int)i;
    }
    int n = (int)stops.size();
    bool dropped = !loop.levels.empty();
    SelectBar(loop, stops[(size_t)(((at + step) % n + n) % n)], false);
    if (dropped) {
        DropBarItem(loop);
        if (!loop.levels.empty()) {
            Menu* m = MenuFromHandle(loop.levels.back().menu);
            for (size_t i = 0; m && i < m->items.size(); ++i) {
                if (!(m->items[i].flags & MF_SEPARATOR)) {
                    SelectInLevel(loop, loop.levels.size() - 1, (int)i);
                    break;
                }
            }
        }
    }
}

// --- choosing ----------------------------------------------------------------------------

void SelectFirst(MenuLoop& loop) {
    if (loop.levels.empty()) return;
    Menu* m = MenuFromHandle(loop.levels.back().menu);
    for (size_t i = 0; m && i < m->items.size(); ++i) {
        if (!(m->items[i].flags & MF_SEPARATOR)) {
            SelectInLevel(loop, loop.levels.size() - 1, (int)i);
            return;
        }
    }
}

void Choose(MenuLoop& loop, Menu* holder, const MenuItem& it) {
    if (!Chooseable(it)) {
        MessageBeep(0);
        return;
    }
    loop.hasChoice = true;
    loop.choice = it;
    loop.choiceHolder = holder;
    loop.done = true;
}

// An item picked by Return or its mnemonic in level li: a pop-up opens,
// a command is chosen.
void Activate(MenuLoop& loop, size_t li, int index) {
    SelectInLevel(loop, li, index);
    Menu* m = MenuFromHandle(loop.levels[li].menu);
    if (!m) return;
    const MenuItem& it = m->items[(size_t)index];
    if (it.flags & MF_POPUP) {
        CloseLevelsFrom(loop, li + 1);
        OpenCascade(loop, li);
        SelectFirst(loop);
    } else {
        Choose(loop, m, it);
    }
}

void ActivateBar(MenuLoop& loop, int index) {
    SelectBar(loop, index, true);
    if (index == kSystemIndex || !loop.bar) {
        SelectFirst(loop);
        return;
    }
    const MenuItem& it = loop.bar->items[(size_t)index];
    if (it.flags & MF_POPUP) SelectFirst(loop);
    else Choose(loop, loop.bar, it);
}

int FindMnemonicIn(Menu* m, BYTE ch) {
    for (size_t i = 0; m && i < m->items.size(); ++i) {
        if (MnemonicOf(m->items[i].text.c_str()) == ch) return (int)i;
    }
    return -1;
}

void MenuChar(MenuLoop& loop, BYTE ch) {
    ch = (BYTE)((ch >= 'A' && ch <= 'Z') ? ch + 32 : ch);
    bool inPopup = !loop.levels.empty();
    Menu* m = inPopup ? MenuFromHandle(loop.levels.back().menu) : loop.bar;
    int index = FindMnemonicIn(m, ch);
    if (index < 0 && m) {
        LRESULT r = SendMessage(loop.owner, WM_MENUCHAR, ch,
                                MAKELONG(inPopup ? MF_POPUP : 0, m->handle));
        if (HIWORD(r) == 2) index = LOWORD(r);
        else if (HIWORD(r) == 1) {
            loop.done = true;
            return;
        }
    }
    if (index < 0 || !m || (size_t)index >= m->items.size()) {
        MessageBeep(0);
        return;
    }
    if (inPopup) Activate(loop, loop.levels.size() - 1, index);
    else ActivateBar(loop, index);
}

void MoveInLevel(MenuLoop& loop, int step) {
    size_t li = loop.levels.size() - 1;
    Menu* m = MenuFromHandle(loop.levels[li].menu);
    if (!m || m->items.empty()) return;
    int n = (int)m->items.size();
    int at = loop.levels[li].sel;
    if (at < 0) at = step > 0 ? -1 : n;
    for (int k = 1; k <= n; ++k) {
        int i = ((at + step * k) % n + n) % n;
        if (!(m->items[(size_t)i].flags & MF_SEPARATOR)) {
            CloseLevelsFrom(loop, li + 1);
            SelectInLevel(loop, li, i);
            return;
        }
    }
}

void KeyDown(MenuLoop& loop, WPARAM key) {
    size_t depth = loop.levels.size();
    bool hasBar = !loop.popupOnly;
    switch (key) {
    case VK_MENU:
    case VK_F10: loop.done = true; return;
    case VK_ESCAPE:
        if (depth > (hasBar ? 0u : 1u)) CloseLevelsFrom(loop, depth - 1);
        else loop.done = true;
        return;
    case VK_LEFT:
        if (depth > 1) CloseLevelsFrom(loop, depth - 1);
        else if (hasBar) MoveAlongBar(loop, -1);
        return;
    case VK_RIGHT: {
        if (depth > 0) {
            Level& l = loop.levels.back();
            Menu* m = MenuFromHandle(l.menu);
            if (m && l.sel >= 0 && (m->items[(size_t)l.sel].flags & MF_POPUP)) {
                OpenCascade(loop, depth - 1);
                if (loop.levels.size() > depth) SelectFirst(loop);
                return;
            }
        }
        if (hasBar) MoveAlongBar(loop, 1);
        return;
    }
    case VK_UP:
    case VK_DOWN:
        if (depth == 0) {
            if (hasBar && loop.barSel != -1) {
                DropBarItem(loop);
                SelectFirst(loop);
            }
            return;
        }
        MoveInLevel(loop, key == VK_DOWN ? 1 : -1);
        return;
    case VK_RETURN:
        if (depth == 0) {
            if (hasBar && loop.barSel != -1) ActivateBar(loop, loop.barSel);
            return;
        }
        if (loop.levels.back().sel >= 0) Activate(loop, depth - 1, loop.levels.back().sel);
        return;
    }
}

// --- the mouse ---------------------------------------------------------------------------

struct Hit {
    int level = -1;   // a pop-up level, or -1
    int index = -1;   // the item there, or on the bar
    bool onBar = false;
    bool inside = false;  // over any menu at all
};

Hit HitTest(MenuLoop& loop, POINT screen) {
    Hit h;
    for (size_t k = loop.levels.size(); k-- > 0;) {
        RECT wr;
        GetWindowRect(loop.levels[k].window, &wr);
        wr.right -= kShadow;
        wr.bottom -= kShadow;
        if (!PtInRect(&wr, screen)) continue;
        POINT p = screen;
        ScreenToClient(loop.levels[k].window, &p);
        h.level = (int)k;
        h.index = MenuItemAt(MenuFromHandle(loop.levels[k].menu), p);
        h.inside = true;
        return h;
    }
    if (loop.popupOnly || !IsWindow(loop.barWindow)) return h;
    NonClientLayout l;
    GetNonClientLayout(loop.barWindow, &l);
    RECT wr;
    GetWindowRect(loop.barWindow, &wr);
    RECT box = l.systemBox;
    OffsetRect(&box, wr.left, wr.top);
    if (HasSystemMenu(loop) && PtInRect(&box, screen)) {
        h.onBar = h.inside = true;
        h.index = kSystemIndex;
        return h;
    }
    if (loop.bar) {
        RECT bar = l.menuBar;
        OffsetRect(&bar, wr.left, wr.top);
        if (PtInRect(&bar, screen)) {
            h.inside = true;
            h.onBar = true;
            h.index = MenuItemAt(loop.bar, POINT{screen.x - bar.left, screen.y - bar.top});
            if (h.index < 0) h.onBar = false;
        }
    }
    return h;
}

void FollowPointer(MenuLoop& loop, const Hit& h, bool pressed) {
    if (h.onBar) {
        if (h.index != loop.barSel && (pressed || !loop.levels.empty())) SelectBar(loop, h.index, true);
        return;
    }
    if (h.level < 0) return;
    size_t li = (size_t)h.level;
    if (h.index < 0) return;
    if (loop.levels[li].sel != h.index) {
        CloseLevelsFrom(loop, li + 1);
        SelectInLevel(loop, li, h.index);
        OpenCascade(loop, li);
    }
}

void Mouse(MenuLoop& loop, const MSG& m) {
    Hit h = HitTest(loop, m.pt);
    switch (m.message) {
    case WM_MOUSEMOVE:
        FollowPointer(loop, h, (m.wParam & (MK_LBUTTON | MK_RBUTTON)) != 0);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        if (!h.inside) {
            loop.done = true;
            return;
        }
        FollowPointer(loop, h, true);
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        UINT button = m.message == WM_LBUTTONUP ? MK_LBUTTON : MK_RBUTTON;
        if (!(loop.chooseButtons & button)) return;
        if (h.onBar && h.index >= 0 && loop.bar) {
            const MenuItem& it = loop.bar->items[(size_t)h.index];
            if (!(it.flags & MF_POPUP)) Choose(loop, loop.bar, it);
            return;
        }
        if (h.level >= 0 && h.index >= 0) {
            Menu* menu = MenuFromHandle(loop.levels[(size_t)h.level].menu);
            const MenuItem& it = menu->items[(size_t)h.index];
            if (!(it.flags & MF_POPUP)) Choose(loop, menu, it);
        }
        return;
    }
    }
}

bool IsMouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

bool IsNonClientMouse(UINT m) { return m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK; }

// --- running the loop --------------------------------------------------------------------

void Take(MenuLoop& loop, MSG& m) {
    if (IsNonClientMouse(m.message)) m.message = m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    if (IsMouse(m.message)) {
        Mouse(loop, m);
        return;
    }
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        KeyDown(loop, m.wParam);
        if (!loop.done) TranslateMessage(&m);
        return;
    case WM_CHAR:
    case WM_SYSCHAR:
        if (m.wParam > ' ' || (m.wParam == ' ' && loop.levels.empty())) MenuChar(loop, (BYTE)m.wParam);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP: return;
    }
    DispatchMessage(&m);
}

void RunLoop(MenuLoop& loop) {
    MenuLoop* outer = gLoop;
    gLoop = &loop;
    SetCapture(loop.owner);
    while (!loop.done && IsWindow(loop.owner)) {
        MSG m;
        HWND first = loop.levels.empty() ? 0 : loop.levels.front().window;
        ModalTake t = TakeModalMessage(&m, loop.owner, MSGF_MENU, first);
        if (t != ModalTake::Message) break;
        Take(loop, m);
    }
    CloseLevelsFrom(loop, 0);
    SetBarHilite(loop, loop.barSel, false);
    if (GetCapture() == loop.owner) ReleaseCapture();
    if (loop.bar) RedrawFrame(loop.barWindow);
    if (IsWindow(loop.owner)) SendMessage(loop.owner, WM_MENUSELECT, 0, MAKELONG(0xFFFF, 0));
    gLoop = outer;
    if (loop.hasChoice) SendMenuChoice(loop.owner, loop.choiceHolder, loop.choice, true);
}

void StartBarLoop(HWND window, MenuLoop* loop) {
    Window* w = WindowFromHandle(window);
    loop->owner = window;
    loop->barWindow = window;
    loop->bar = (w && !(w->style & WS_CHILD)) ? MenuFromHandle(w->menu) : nullptr;
    HMENU init = loop->bar ? loop->bar->handle : GetSystemMenu(window, FALSE);
    SendMessage(window, WM_INITMENU, (WPARAM)init, 0);
}

void TrackMouseHook(HWND window, int hitTest, POINT screen) {
    if (gLoop) return;
    MenuLoop loop;
    StartBarLoop(window, &loop);
    Hit h = HitTest(loop, screen);
    if (hitTest == HTSYSMENU) h = Hit{-1, kSystemIndex, true, true};
    if (!h.onBar) return;
    SelectBar(loop, h.index, true);
    RunLoop(loop);
}

// The bar item that a key picks when the loop starts: its mnemonic, else
// the owner's answer to WM_MENUCHAR (an MDI frame answers item 0, the
// maximised child's system menu, for '-'); kNoItem when neither picks
// one, kCloseMenu when the owner asked to close the menu.
constexpr int kNoItem = -1;
constexpr int kCloseMenu = -3;

int BarItemOfKey(MenuLoop& loop, UINT key) {
    BYTE ch = (BYTE)((key >= 'A' && key <= 'Z') ? key + 32 : key);
    int index = FindMnemonicIn(loop.bar, ch);
    if (index >= 0) return index;
    LRESULT r = SendMessage(loop.owner, WM_MENUCHAR, ch, MAKELONG(0, loop.bar->handle));
    if (HIWORD(r) == 1) return kCloseMenu;
    if (HIWORD(r) == 2 && LOWORD(r) < loop.bar->items.size()) return LOWORD(r);
    return kNoItem;
}

void TrackKeyHook(HWND window, UINT key) {
    if (gLoop) return;
    MenuLoop loop;
    StartBarLoop(window, &loop);
    // Alt+Space is always the window's own system menu; Alt+Hyphen is a
    // child's own, and on a window with a bar it is looked up like any
    // other key, so that a maximised MDI child's menu in the bar opens.
    bool system = key == ' ' || !loop.bar;
    if (system && !HasSystemMenu(loop)) {
        if (key) MessageBeep(0);
        return;
    }
    if (key == ' ' || (key == '-' && !loop.bar)) {
        ActivateBar(loop, kSystemIndex);
    } else if (key == 0) {
        SelectBar(loop, loop.bar && !loop.bar->items.empty() ? 0 : kSystemIndex, false);
    } else if (!loop.bar) {
        MessageBeep(0);
        return;
    } else {
        int index = BarItemOfKey(loop, key);
        if (index < 0) {
            if (index == kNoItem) MessageBeep(0);
            return;
        }
        ActivateBar(loop, index);
    }
    RunLoop(loop);
}

LRESULT PaintPopup(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    Menu* m = MenuFromHandle((HMENU)GetWindowWord(hwnd, kMenuWord));
    int sel = (short)GetWindowWord(hwnd, kSelectWord);
    if (hdc && m) {
        HWND owner = gLoop ? gLoop->owner : GetWindow(hwnd, GW_OWNER);
        for (size_t i = 0; i < m->items.size(); ++i) DrawMenuItem(hdc, owner, m, (int)i, (int)i == sel, ItemPlace::Popup);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// The client area lies inside the frame line, clear of the shadow.
LRESULT PopupCalcSize(LPARAM lParam) {
    RECT* r = (RECT*)lParam;
    if (!r) return 0;
    int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    *r = RECT{r->left + bx, r->top + by, r->right - bx - kShadow, r->bottom - by - kShadow};
    return 0;
}

const Level* LevelOfWindow(HWND hwnd) {
    for (size_t i = 0; gLoop && i < gLoop->levels.size(); ++i) {
        if (gLoop->levels[i].window == hwnd) return &gLoop->levels[i];
    }
    return nullptr;
}

void PutCorner(HDC hdc, const COLORREF* pixels, int left, int top) {
    for (int i = 0; i < kCornerPixels; ++i) {
        if (pixels[i] != CLR_INVALID) SetPixel(hdc, left + i % kShadow, top + i / kShadow, pixels[i]);
    }
}

LRESULT PaintPopupFrame(HWND hwnd) {
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc) return 0;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    RECT frame{0, 0, w - kShadow, h - kShadow};
    FrameRect(hdc, &frame, SystemColourBrush(COLOR_WINDOWFRAME));
    RECT right{w - kShadow, kShadow, w, h};
    RECT bottom{kShadow, h - kShadow, w - kShadow, h};
    FillRect(hdc, &right, SystemColourBrush(COLOR_BTNSHADOW));
    FillRect(hdc, &bottom, SystemColourBrush(COLOR_BTNSHADOW));
    if (const Level* level = LevelOfWindow(hwnd)) {
        PutCorner(hdc, level->corners.topRight, w - kShadow, 0);
        PutCorner(hdc, level->corners.bottomLeft, 0, h - kShadow);
    }
    ReleaseDC(hwnd, hdc);
    return 0;
}

LRESULT PopupMenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE: return PopupCalcSize(lParam);
    case WM_NCPAINT: return PaintPopupFrame(hwnd);
    case WM_NCACTIVATE: return TRUE;
    case WM_PAINT: return PaintPopup(hwnd);
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect((HDC)wParam, &r, SystemColourBrush(COLOR_MENU));
        return 1;
    }
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

const MenuBarHooks kMenuBarHooks{BarHeightHook, PaintBarHook, TrackMouseHook, TrackKeyHook, DisposeMenusHook,
                                 LoadClassMenuHook};

void SendMenuChoice(HWND owner, Menu* holder, const MenuItem& item, bool post) {
    HWND system = item.commandWindow ? item.commandWindow : (holder ? holder->systemOf : 0);
    HWND to = system ? system : owner;
    UINT message = system ? WM_SYSCOMMAND : WM_COMMAND;
    LPARAM lParam = 0;
    if (system) {
        DWORD pos = GetMessagePos();
        lParam = (LPARAM)pos;
    }
    if (post) PostMessage(to, message, (WPARAM)item.id, lParam);
    else SendMessage(to, message, (WPARAM)item.id, lParam);
}

void RegisterMenuClass() {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupMenuProc;
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "#32768";
    RegisterSystemClass(&wc);
    SetMenuBarHooks(&kMenuBarHooks);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT) {
    if (gLoop || !MenuFromHandle(menu) || !IsWindow(owner)) return FALSE;
    MenuLoop loop;
    loop.owner = owner;
    loop.popupOnly = true;
    loop.chooseButtons = (flags & TPM_RIGHTBUTTON) ? (MK_LBUTTON | MK_RBUTTON) : MK_LBUTTON;
    SendMessage(owner, WM_INITMENU, (WPARAM)menu, 0);
    if (!OpenPopup(loop, menu, POINT{x, y}, 0, flags)) return FALSE;
    RunLoop(loop);
    return TRUE;
}
