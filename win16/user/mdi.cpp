// mdi.cpp -- the MDICLIENT class: creating, destroying, activating and
// arranging MDI children, as Windows 3.1's client window does.
//
// The client keeps its state (MdiClient, mdiint.h) behind a pointer in its
// extra bytes, made at WM_CREATE from the CLIENTCREATESTRUCT and freed at
// WM_NCDESTROY. It answers:
//   WM_MDICREATE       a child from an MDICREATESTRUCT, always visible,
//                      numbered firstId, firstId + 1, ...; its CREATESTRUCT's
//                      lpCreateParams points at the MDICREATESTRUCT
//   WM_MDIDESTROY      the child goes; the next one becomes active (and
//                      maximised, when the one that went was); the ids of
//                      the later children move down one to stay contiguous
//   WM_MDIACTIVATE, WM_MDINEXT, WM_MDIGETACTIVE (LOWORD the active child,
//                      HIWORD 1 when it is maximised)
//   WM_MDIMAXIMIZE, WM_MDIRESTORE, WM_MDITILE, WM_MDICASCADE,
//   WM_MDIICONARRANGE, WM_MDISETMENU
// The arrangements work on the visible, non-iconic children in z-order,
// the active one first; icons stay in a row along the bottom.
//
// Left out: the client's own scroll bars over children outside it, and
// "More Windows..." past the ninth child in the window list.
#include <algorithm>

#include "win16/user/mdiint.h"

namespace {

LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

bool IsMdiClient(const Window* w) { return w && w->cls && w->cls->info.lpfnWndProc == MdiClientProc; }

void StoreState(HWND client, MdiClient* c) { SetWindowLong(client, 0, (LPARAM)c); }

// --- the list of children ---------------------------------------------------------

int IndexOf(const MdiClient* c, HWND child) {
    auto it = std::find(c->children.begin(), c->children.end(), child);
    return it == c->children.end() ? -1 : (int)(it - c->children.begin());
}

// The children in z-order, topmost first, that Ctrl+F6 and the
// arrangements visit: visible ones, and enabled ones unless told otherwise.
enum class Disabled : uint8_t { Take, Skip };
std::vector<HWND> ChildrenInZOrder(const MdiClient* c, Disabled disabled) {
    std::vector<HWND> out;
    Window* cw = WindowFromHandle(c->client);
    if (!cw) return out;
    for (HWND h : cw->children) {
        if (IndexOf(c, h) < 0 || !IsWindowVisible(h)) continue;
        if (disabled == Disabled::Skip && !IsWindowEnabled(h)) continue;
        out.push_back(h);
    }
    return out;
}

int CascadeStep() { return GetSystemMetrics(SM_CYCAPTION) - 1 + GetSystemMetrics(SM_CYFRAME); }

// How many cascade places fit before the windows would start again at the
// top-left corner: the stack may take half the client's height.
int CascadePlaces(const RECT& area) {
    int places = (area.bottom - area.top) / 2 / CascadeStep();
    return places < 1 ? 1 : places;
}

// Takes `child` out of the client's books before it is destroyed: the
// next child is activated when it was the active one, the frame's bar and
// caption are the frame's own again when it was maximised, the later
// children's ids move down one and the window list is written again.
void DetachChild(HWND client, HWND child) {
    MdiClient* c = MdiClientOf(client);
    if (!c || IndexOf(c, child) < 0) return;
    if (c->active == child) {
        HWND next = 0;
        for (HWND h : ChildrenInZOrder(c, Disabled::Skip)) {
            if (h != child) {
                next = h;
                break;
            }
        }
        ActivateMdiChild(client, next);
        c = MdiClientOf(client);
        if (!c) return;
    }
    if (c->maximised == child) HideChildFromFrame(c);
    RemoveWindowList(c);
    int index = IndexOf(c, child);
    if (index >= 0) {
        c->children.erase(c->children.begin() + index);
        for (size_t i = (size_t)index; i < c->children.size(); ++i) {
            SetWindowWord(c->children[i], GWW_ID, (WORD)(c->firstId + i));
        }
    }
    if (c->active == child) c->active = 0;
    RebuildWindowList(c);
}

// --- the messages -----------------------------------------------------------------

LRESULT ClientCreate(HWND hwnd, const CREATESTRUCT* cs) {
    auto* c = new MdiClient;
    c->client = hwnd;
    c->frame = GetParent(hwnd);
    if (cs && cs->lpCreateParams) {
        const auto* ccs = (const CLIENTCREATESTRUCT*)cs->lpCreateParams;
        c->windowMenu = ccs->hWindowMenu;
        c->firstId = ccs->idFirstChild;
    }
    StoreState(hwnd, c);
    // The bars the client was made with appear only when a child lies
    // outside the client area.
    c->scrollBars = cs ? (cs->style & (WS_HSCROLL | WS_VSCROLL)) : 0;
    if (c->scrollBars) ShowScrollBar(hwnd, SB_BOTH, FALSE);
    return 0;
}

void ClientDestroyed(HWND hwnd) {
    MdiClient* c = MdiClientOf(hwnd);
    StoreState(hwnd, 0);
    delete c;
}

DWORD ChildStyle(const MdiClient* c, const MDICREATESTRUCT* mcs) {
    DWORD style = (DWORD)mcs->style;
    Window* cw = WindowFromHandle(c->client);
    if (!(cw->style & MDIS_ALLCHILDSTYLES)) {
        // Only the state and scroll-bar bits are the program's; the rest is
        // what every MDI child has.
        style = (style & (WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL)) | WS_OVERLAPPEDWINDOW;
    }
    return style | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

// CW_USEDEFAULT: the next cascade place, three quarters of the client.
void DefaultPlace(const MdiClient* c, MDICREATESTRUCT* place) {
    RECT area;
    GetClientRect(c->client, &area);
    int slot = (int)c->children.size() % CascadePlaces(area);
    if (place->x == CW_USEDEFAULT) place->x = place->y = slot * CascadeStep();
    if (place->cx == CW_USEDEFAULT) {
        place->cx = (area.right - area.left) * 3 / 4;
        place->cy = (area.bottom - area.top) * 3 / 4;
    }
}

LRESULT CreateChild(HWND client, MDICREATESTRUCT* mcs) {
    MdiClient* c = MdiClientOf(client);
    if (!c || !mcs) return 0;
    MDICREATESTRUCT place = *mcs;
    DefaultPlace(c, &place);
    DWORD style = ChildStyle(c, mcs);
    // A child made while another is maximised is maximised too.
    if (c->active && IsZoomed(c->active)) style = (style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    int show = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    // Made hidden, numbered and listed, then shown: so that the frame's
    // bar and window list know it by the time it is maximised or active.
    UINT id = c->firstId + (UINT)c->children.size();
    HWND child = CreateWindowEx(0, mcs->szClass, mcs->szTitle, style & ~WS_VISIBLE, place.x, place.y, place.cx,
                                place.cy, client, (HMENU)id, mcs->hOwner, mcs);
    c = MdiClientOf(client);
    if (!child || !c) return 0;
    c->children.push_back(child);
    ShowWindow(child, show);
    if (!IsWindow(child)) return 0;
    ActivateMdiChild(client, child);
    if ((c = MdiClientOf(client)) != nullptr) RebuildWindowList(c);
    CalcClientScroll(client);
    return IsWindow(child) ? (LRESULT)child : 0;
}

bool IsChildOf(HWND client, HWND child) { return child && IsWindow(child) && GetParent(child) == client; }

LRESULT DestroyChild(HWND client, HWND child) {
    if (!IsChildOf(client, child)) return 0;
    DetachChild(client, child);
    if (IsWindow(child)) DestroyWindow(child);
    CalcClientScroll(client);
    return 0;
}

LRESULT GetActive(HWND client) {
    MdiClient* c = MdiClientOf(client);
    if (!c || !IsWindow(c->active)) return 0;
    return MAKELONG(c->active, IsZoomed(c->active) ? 1 : 0);
}

// Ctrl+F6 takes the child below the active one and sends the active one
// to the bottom; Ctrl+Shift+F6 takes the bottom one.
LRESULT Next(HWND client, HWND from, bool previous) {
    MdiClient* c = MdiClientOf(client);
    if (!c) return 0;
    if (!from) from = c->active;
    std::vector<HWND> order = ChildrenInZOrder(c, Disabled::Skip);
    if (order.size() < 2 && std::find(order.begin(), order.end(), from) != order.end()) return 0;
    HWND next = 0;
    if (previous) {
        for (auto it = order.rbegin(); it != order.rend() && !next; ++it) {
            if (*it != from) next = *it;
        }
    } else {
        auto at = std::find(order.begin(), order.end(), from);
        if (at != order.end() && at + 1 != order.end()) next = *(at + 1);
        else if (!order.empty() && order.front() != from) next = order.front();
    }
    if (!next) return 0;
    ActivateMdiChild(client, next);
    if (!previous && IsWindow(from) && from != next) {
        SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return 0;
}

// Restores a maximised child before an arrangement, as Windows does.
void RestoreMaximised(HWND client) {
    MdiClient* c = MdiClientOf(client);
    if (c && c->maximised && IsZoomed(c->maximised)) ShowWindow(c->maximised, SW_RESTORE);
}

// The client area left for windows once the icons have their row.
RECT ArrangeArea(HWND client) {
    RECT area;
    GetClientRect(client, &area);
    if (ArrangeIconicWindows(client)) area.bottom -= GetSystemMetrics(SM_CYICONSPACING);
    if (area.bottom < area.top) area.bottom = area.top;
    return area;
}

std::vector<HWND> WindowsToArrange(HWND client, Disabled disabled) {
    std::vector<HWND> out;
    MdiClient* c = MdiClientOf(client);
    if (!c) return out;
    for (HWND h : ChildrenInZOrder(c, disabled)) {
        if (!IsIconic(h)) out.push_back(h);
    }
    return out;
}

void Place(HWND child, int x, int y, int cx, int cy) {
    SetWindowPos(child, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Vertical tiling stands the windows side by side in columns (as many as
// the square root of their number, rounded up); the later columns take
// one more window each when they do not divide evenly. Horizontal tiling
// does the same with rows.
LRESULT Tile(HWND client, WPARAM how) {
    RestoreMaximised(client);
    std::vector<HWND> windows =
        WindowsToArrange(client, (how & MDITILE_SKIPDISABLED) ? Disabled::Skip : Disabled::Take);
    if (windows.empty()) return FALSE;
    RECT area = ArrangeArea(client);
    int n = (int)windows.size();
    int lines = 1;
    while (lines * lines < n) ++lines;
    bool rows = (how & MDITILE_HORIZONTAL) != 0;
    int width = area.right - area.left, height = area.bottom - area.top;
    int along = rows ? height : width;    // across the lines
    int across = rows ? width : height;   // within a line
    int k = 0;
    for (int line = 0; line < lines; ++line) {
        // The first lines take the smaller share.
        int inLine = n / lines + (line >= lines - n % lines ? 1 : 0);
        int a0 = along * line / lines, a1 = along * (line + 1) / lines;
        for (int i = 0; i < inLine && k < n; ++i, ++k) {
            int b0 = across * i / inLine, b1 = across * (i + 1) / inLine;
            if (rows) Place(windows[(size_t)k], area.left + b0, area.top + a0, b1 - b0, a1 - a0);
            else Place(windows[(size_t)k], area.left + a0, area.top + b0, a1 - a0, b1 - b0);
        }
    }
    return TRUE;
}

// The bottom window in z-order goes to the top-left corner, each next one
// a caption lower and to the right, the active one last and in front; all
// are the same size, so that every caption shows.
LRESULT Cascade(HWND client, WPARAM how) {
    RestoreMaximised(client);
    std::vector<HWND> windows =
        WindowsToArrange(client, (how & MDITILE_SKIPDISABLED) ? Disabled::Skip : Disabled::Take);
    if (windows.empty()) return FALSE;
    RECT area = ArrangeArea(client);
    int places = CascadePlaces(area);
    int n = (int)windows.size();
    int used = std::min(n, places);
    int step = CascadeStep();
    int cx = std::max(area.right - area.left - step * (used - 1), GetSystemMetrics(SM_CXMINTRACK));
    int cy = std::max(area.bottom - area.top - step * (used - 1), GetSystemMetrics(SM_CYMINTRACK));
    for (int i = 0; i < n; ++i) {
        HWND h = windows[(size_t)(n - 1 - i)];
        int slot = i % places;
        Place(h, area.left + slot * step, area.top + slot * step, cx, cy);
        SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return TRUE;
}

LRESULT SetMenus(HWND client, WPARAM refresh, LPARAM lParam) {
    MdiClient* c = MdiClientOf(client);
    if (!c) return 0;
    HMENU oldFrameMenu = GetMenu(c->frame);
    if (refresh) {
        RebuildWindowList(c);
        return (LRESULT)oldFrameMenu;
    }
    HMENU frameMenu = (HMENU)LOWORD(lParam);
    HMENU windowMenu = (HMENU)HIWORD(lParam);
    RemoveWindowList(c);
    if (windowMenu) c->windowMenu = windowMenu;
    if (frameMenu && frameMenu != oldFrameMenu) {
        HWND maximised = c->maximised;
        if (maximised) HideChildFromFrame(c);
        SetMenu(c->frame, frameMenu);
        if ((c = MdiClientOf(client)) == nullptr) return (LRESULT)oldFrameMenu;
        if (maximised && IsWindow(maximised)) ShowChildInFrame(c, maximised);
    }
    RebuildWindowList(c);
    return (LRESULT)oldFrameMenu;
}

// A maximised child keeps filling the client when the client changes size.
void ClientSized(HWND client) {
    MdiClient* c = MdiClientOf(client);
    if (!c || !c->maximised || !IsWindow(c->maximised)) return;
    RECT r = MaximisedChildRect(client, c->maximised);
    Place(c->maximised, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

LRESULT ClientSetFocus(HWND client) {
    MdiClient* c = MdiClientOf(client);
    if (c && c->active && IsWindow(c->active) && !IsIconic(c->active)) SetFocus(c->active);
    return 0;
}

// A button went down in a child (or in one of its controls): that child
// becomes active. A child being destroyed directly leaves the books.
LRESULT ParentNotify(HWND client, WPARAM wParam, LPARAM lParam) {
    MdiClient* c = MdiClientOf(client);
    if (!c) return 0;
    if (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN) {
        POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
        HWND child = ChildWindowFromPoint(client, p);
        if (child && child != client && child != c->active && IndexOf(c, child) >= 0) {
            SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
    } else if (wParam == WM_DESTROY) {
        DetachChild(client, (HWND)LOWORD(lParam));
    }
    return 0;
}

// A scroll bar of the client moves every child by the distance scrolled;
// the bars are then measured again around the new view.
LRESULT ClientScroll(HWND client, int bar, WPARAM code, int thumb) {
    MdiClient* c = MdiClientOf(client);
    if (!c) return 0;
    RECT area;
    GetClientRect(client, &area);
    int page = bar == SB_VERT ? area.bottom : area.right;
    int line = std::max(1, page / 10);
    int minimum = 0, maximum = 0;
    GetScrollRange(client, bar, &minimum, &maximum);
    int position = GetScrollPos(client, bar);
    int wanted = position;
    switch (code) {
    case SB_LINEUP: wanted = position - line; break;
    case SB_LINEDOWN: wanted = position + line; break;
    case SB_PAGEUP: wanted = position - page; break;
    case SB_PAGEDOWN: wanted = position + page; break;
    case SB_THUMBPOSITION: wanted = thumb; break;
    case SB_TOP: wanted = minimum; break;
    case SB_BOTTOM: wanted = maximum; break;
    default: return 0;  // tracking and the end of a scroll change nothing
    }
    wanted = std::clamp(wanted, minimum, maximum);
    int delta = wanted - position;
    if (delta == 0) return 0;
    c->measuring = true;
    for (HWND child : std::vector<HWND>(c->children)) {
        if (!IsWindow(child)) continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(0, client, reinterpret_cast<POINT*>(&r), 2);
        int x = r.left - (bar == SB_HORZ ? delta : 0);
        int y = r.top - (bar == SB_VERT ? delta : 0);
        SetWindowPos(child, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if ((c = MdiClientOf(client)) == nullptr) return 0;
    c->measuring = false;
    CalcClientScroll(client);
    return 0;
}

LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return ClientCreate(hwnd, (const CREATESTRUCT*)lParam);
    case WM_NCDESTROY:
        ClientDestroyed(hwnd);
        break;
    case WM_MDICREATE: return CreateChild(hwnd, (MDICREATESTRUCT*)lParam);
    case WM_MDIDESTROY: return DestroyChild(hwnd, (HWND)wParam);
    case WM_MDIACTIVATE:
        ActivateMdiChild(hwnd, (HWND)wParam);
        return 0;
    case WM_MDIGETACTIVE: return GetActive(hwnd);
    case WM_MDINEXT: return Next(hwnd, (HWND)wParam, lParam != 0);
    case WM_MDIMAXIMIZE:
        if (IsChildOf(hwnd, (HWND)wParam)) ShowWindow((HWND)wParam, SW_SHOWMAXIMIZED);
        return 0;
    case WM_MDIRESTORE:
        if (IsChildOf(hwnd, (HWND)wParam)) ShowWindow((HWND)wParam, SW_RESTORE);
        return 0;
    case WM_MDITILE: return Tile(hwnd, wParam);
    case WM_MDICASCADE: return Cascade(hwnd, wParam);
    case WM_MDIICONARRANGE:
        ArrangeIconicWindows(hwnd);
        return 0;
    case WM_MDISETMENU: return SetMenus(hwnd, wParam, lParam);
    case WM_SETFOCUS: return ClientSetFocus(hwnd);
    case WM_PARENTNOTIFY: return ParentNotify(hwnd, wParam, lParam);
    case WM_SIZE:
        ClientSized(hwnd);
        CalcClientScroll(hwnd);
        break;
    case WM_VSCROLL: return ClientScroll(hwnd, SB_VERT, wParam, (short)LOWORD(lParam));
    case WM_HSCROLL: return ClientScroll(hwnd, SB_HORZ, wParam, (short)LOWORD(lParam));
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// --- shared with the frame's and the children's procedures -----------------------

void CalcClientScroll(HWND client) {
    MdiClient* c = MdiClientOf(client);
    if (!c || c->measuring || !c->scrollBars) return;
    c->measuring = true;
    // Showing one bar narrows the area, which may call for the other: a
    // second pass settles it.
    for (int pass = 0; pass < 2; ++pass) {
        RECT area;
        GetClientRect(client, &area);
        RECT all = area;
        bool maximised = c->maximised && IsWindow(c->maximised);
        for (HWND child : c->children) {
            if (maximised || !IsWindow(child) || !IsWindowVisible(child)) continue;
            RECT r;
            GetWindowRect(child, &r);
            MapWindowPoints(0, client, reinterpret_cast<POINT*>(&r), 2);
            UnionRect(&all, &all, &r);
        }
        bool vertical = (c->scrollBars & WS_VSCROLL) && (all.top < area.top || all.bottom > area.bottom);
        bool horizontal = (c->scrollBars & WS_HSCROLL) && (all.left < area.left || all.right > area.right);
        if (vertical) {
            SetScrollRange(client, SB_VERT, all.top, all.bottom - area.bottom, FALSE);
            SetScrollPos(client, SB_VERT, 0, TRUE);
        }
        if (horizontal) {
            SetScrollRange(client, SB_HORZ, all.left, all.right - area.right, FALSE);
            SetScrollPos(client, SB_HORZ, 0, TRUE);
        }
        ShowScrollBar(client, SB_VERT, vertical);
        ShowScrollBar(client, SB_HORZ, horizontal);
        if ((c = MdiClientOf(client)) == nullptr) return;
    }
    c->measuring = false;
}

MdiClient* MdiClientOf(HWND client) {
    Window* w = WindowFromHandle(client);
    if (!IsMdiClient(w)) return nullptr;
    return (MdiClient*)GetWindowLong(client, 0);
}

MdiClient* MdiClientOfChild(HWND child) {
    Window* w = WindowFromHandle(child);
    if (!w || !(w->style & WS_CHILD)) return nullptr;
    return MdiClientOf(w->parent);
}

RECT MaximisedChildRect(HWND client, HWND child) {
    RECT r;
    GetClientRect(client, &r);
    Window* w = WindowFromHandle(child);
    if (w) AdjustWindowRectEx(&r, w->style, FALSE, w->exStyle);
    return r;
}

void ActivateMdiChild(HWND client, HWND child) {
    MdiClient* c = MdiClientOf(client);
    if (!c) return;
    if (child && (!IsWindow(child) || GetParent(child) != client)) return;
    HWND old = c->active;
    if (old && !IsWindow(old)) old = 0;
    bool frameActive = GetActiveWindow() == c->frame;
    if (old == child) {
        HWND focus = GetFocus();
        if (child && frameActive && focus != child && !IsChild(child, focus)) SetFocus(child);
        return;
    }
    bool followMaximised = old && IsZoomed(old) && child;
    c->active = child;  // first, so that what the messages below set off sees it
    if (old) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (IsWindow(old)) SendMessage(old, WM_MDIACTIVATE, FALSE, MAKELPARAM(child, old));
    }
    if ((c = MdiClientOf(client)) == nullptr || c->active != child) return;
    if (!child) {
        RebuildWindowList(c);
        if (frameActive && GetFocus() && (GetFocus() == old || IsChild(old, GetFocus()))) SetFocus(client);
        return;
    }
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (followMaximised) {
        // The new one is maximised first, so that the bar never shows the
        // frame's own menus between the two.
        if (!IsZoomed(child)) ShowWindow(child, SW_SHOWMAXIMIZED);
        if (IsWindow(old) && IsZoomed(old)) ShowWindow(old, SW_SHOWNOACTIVATE);
        if ((c = MdiClientOf(client)) == nullptr || c->active != child || !IsWindow(child)) return;
    }
    SendMessage(child, WM_NCACTIVATE, frameActive ? TRUE : FALSE, 0);
    if (!IsWindow(child)) return;
    SendMessage(child, WM_MDIACTIVATE, TRUE, MAKELPARAM(child, old));
    if ((c = MdiClientOf(client)) == nullptr || c->active != child || !IsWindow(child)) return;
    RebuildWindowList(c);
    if (frameActive) SetFocus(child);
}

void RegisterMdiClientClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = MdiClientProc;
    wc.cbWndExtra = 4;  // the MdiClient pointer (pointer-wide, see DESIGN)
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "MDICLIENT";
    RegisterSystemClass(&wc);
}

UINT ArrangeIconicWindows(HWND parent) {
    Window* p = WindowFromHandle(parent);
    if (!p) return 0;
    int spacing = GetSystemMetrics(SM_CXICONSPACING);
    int rowHeight = GetSystemMetrics(SM_CYICONSPACING);
    int width = p->client.right - p->client.left, height = p->client.bottom - p->client.top;
    int perRow = std::max(1, width / spacing);
    int n = 0;
    std::vector<HWND> children = p->children;
    std::reverse(children.begin(), children.end());  // the oldest first
    for (HWND h : children) {
        Window* w = WindowFromHandle(h);
        if (!w || !(w->style & WS_MINIMIZE) || !(w->style & WS_VISIBLE)) continue;
        int x = (n % perRow) * spacing + (spacing - GetSystemMetrics(SM_CXICON)) / 2;
        int y = height - rowHeight * (n / perRow + 1) + 2;
        w->iconPos = {x, y};
        SetWindowPos(h, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ++n;
    }
    return n ? (UINT)rowHeight : 0;
}
