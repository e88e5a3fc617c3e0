// winpos.cpp -- where windows are: SetWindowPos, ShowWindow, MoveWindow,
// BringWindowToTop, placements, coordinate mapping, hit-testing the tree,
// and the visible region every window DC and every invalidation is cut to.
//
// SetWindowPos sends WM_WINDOWPOSCHANGING, applies the change (z-order,
// rectangle, WM_NCCALCSIZE when the size or frame changed, visibility),
// activates (top-level) or sends WM_CHILDACTIVATE (child) unless told not
// to, repaints a newly shown window's frame and background at once, and
// sends WM_WINDOWPOSCHANGED, from which DefWindowProc makes WM_MOVE and
// WM_SIZE. What a change uncovers is invalidated in the windows that show
// there; what a window newly shows is invalidated, frame included, in it
// and its children only. Moved pixels are not copied: a moved window
// repaints. When the desktop changes size, maximised windows fill it again
// and, where it shrank, the other top-level windows move back inside it.
#include <algorithm>

#include "win16/screen/screen.h"
#include "win16/user/userint.h"

namespace {

// Walks from w up to the desktop: c is the window or ancestor at the current level and p its
// parent. At each level the region loses what falls outside the parent's client area and what
// siblings in front of c cover. The region must be in screen coordinates, as the rectangles taken
// from it are.
void SubtractWindowsAbove(const Window* w, Region* rgn) {
    const Window* c = w;
    for (const Window* p = WindowFromHandle(c->parent); p; c = p, p = WindowFromHandle(p->parent)) {
        // The desktop has no parent and is not cut to here; ComputeVisibleRegion has already cut
        // the region to the screen.
        if (p->parent) IntersectRegionRect(rgn, ScreenClientRect(p));
        // A child without WS_CLIPSIBLINGS keeps the pixels its siblings cover, but a top-level
        // ancestor further up still loses what other top-level windows cover.
        bool clip = IsTopLevel(c) || (c->style & WS_CLIPSIBLINGS);
        if (!clip) continue;
        for (HWND h : p->children) {
            // children is topmost first, so the windows before c lie in front of it and the rest
            // cannot cover it.
            if (h == c->handle) break;
            const Window* s = WindowFromHandle(h);
            if (s && (s->style & WS_VISIBLE)) SubtractRegionRect(rgn, ScreenWindowRect(s));
        }
    }
}

// Turns a request into one whose fields and flags agree. Parts the flags exclude take the current
// values, and a move or size that changes nothing gains its SWP_NO flag. For a window at (10, 10)
// of 100 by 50, a request for that same place and size comes back with SWP_NOMOVE and SWP_NOSIZE
// set.
WINDOWPOS MakeWindowPos(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS wp{w->handle, after, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        wp.x = w->window.left;
        wp.y = w->window.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->window.right - w->window.left;
        wp.cy = w->window.bottom - w->window.top;
    }
    if (wp.cx < 0) wp.cx = 0;
    if (wp.cy < 0) wp.cy = 0;
    if (wp.x == w->window.left && wp.y == w->window.top) wp.flags |= SWP_NOMOVE;
    if (wp.cx == w->window.right - w->window.left && wp.cy == w->window.bottom - w->window.top)
        wp.flags |= SWP_NOSIZE;
    // Showing a visible window or hiding a hidden one is no change, so the flag goes and
    // SetWindowPos can take a remaining one as a real transition.
    if (w->style & WS_VISIBLE) wp.flags &= ~SWP_SHOWWINDOW;
    else wp.flags &= ~SWP_HIDEWINDOW;
    return wp;
}

// The handle is taken out before the new place is looked up, so it never stands in the list twice.
// With children A, B, C, placing A after B gives B, C and then B, A, C.
void ApplyZOrder(Window* w, HWND after) {
    Window* p = WindowFromHandle(w->parent);
    if (!p) return;
    auto& s = p->children;
    s.erase(std::remove(s.begin(), s.end(), w->handle), s.end());
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        s.insert(s.begin(), w->handle);
    } else if (after == HWND_BOTTOM) {
        s.push_back(w->handle);
    } else {
        auto it = std::find(s.begin(), s.end(), after);
        // An `after` that is not a sibling, or is the window itself (already taken out), puts the
        // window in front.
        s.insert(it == s.end() ? s.begin() : it + 1, w->handle);
    }
}

WORD SizeType(const Window* w) {
    if (w->style & WS_MINIMIZE) return SIZE_MINIMIZED;
    if (w->style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// Where the minimised window goes, in the parent's client coordinates. A spot once chosen stays in
// iconPos, so the window returns to it the next time; a negative x means none has been chosen.
RECT IconRect(Window* w) {
    Window* p = WindowFromHandle(w->parent);
    int height = p->client.bottom - p->client.top;
    int spacing = GetSystemMetrics(SM_CXICONSPACING);
    if (w->iconPos.x < 0) {
        // The next free spot along the bottom of the parent.
        int n = 0;
        for (HWND h : p->children) {
            Window* s = WindowFromHandle(h);
            // ShowWindow sets WS_MINIMIZE on w before it calls this, so w has to be left out of
            // its own count.
            if (s != w && (s->style & WS_MINIMIZE)) ++n;
        }
        // Centres the icon in its cell. With two other icons, a spacing of 75 and an icon width of
        // 32, x is 2 * 75 + (75 - 32) / 2 = 171.
        w->iconPos = {n * spacing + (spacing - GetSystemMetrics(SM_CXICON)) / 2,
                      height - GetSystemMetrics(SM_CYICONSPACING) + 2};
    }
    return {w->iconPos.x, w->iconPos.y, w->iconPos.x + GetSystemMetrics(SM_CXICON),
            w->iconPos.y + GetSystemMetrics(SM_CYICON)};
}

}  // namespace

// --- visible regions ------------------------------------------------------------

void ComputeVisibleRegion(const Window* w, VisibleArea area, bool clipChildren, Region* screen) {
    // Emptied first, so that a window hidden itself or through an ancestor yields an empty region.
    // The result is in screen coordinates; SetWindowPos compares two of them, taken before and
    // after a change.
    SetRegionEmpty(screen);
    if (!WindowIsShown(w)) return;
    SetRegionRect(screen, area == VisibleArea::Window ? ScreenWindowRect(w) : ScreenClientRect(w));
    IntersectRegionRect(screen, {0, 0, GetScreenWidth(), GetScreenHeight()});
    SubtractWindowsAbove(w, screen);
    if (clipChildren) {
        // For callers that must not draw over child windows. Hidden children are left in, since
        // the window itself shows there.
        for (HWND h : w->children) {
            const Window* c = WindowFromHandle(h);
            if (c && (c->style & WS_VISIBLE)) SubtractRegionRect(screen, ScreenWindowRect(c));
        }
    }
}

// --- sizes -----------------------------------------------------------------------

void CalcClientRect(Window* w) {
    // The message gets the window rectangle and the window procedure shrinks it in place to the
    // client rectangle; both are in the parent's client coordinates.
    RECT r = w->window;
    SendMessage(w->handle, WM_NCCALCSIZE, FALSE, (LPARAM)&r);
    // A window smaller than its own frame would come out with a negative size; it gets an empty
    // client area instead.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    w->client = r;
}

void SendSizeAndMove(Window* w) {
    // Set before sending, so that a ShowWindow called from the WM_SIZE handler does not send the
    // pair again.
    w->sizeSent = true;
    HWND h = w->handle;
    SendMessage(h, WM_SIZE, SizeType(w),
                MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    // The WM_SIZE handler may have destroyed the window, and w must not be read after that.
    if (!IsWindow(h)) return;
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
}

// Fills in the defaults and then lets the window change them through WM_GETMINMAXINFO, so callers
// must use what is in info afterwards.
void GetMinMaxInfo(Window* w, MINMAXINFO* info) {
    int cxFrame = GetSystemMetrics(SM_CXFRAME), cyFrame = GetSystemMetrics(SM_CYFRAME);
    if (!(w->style & WS_THICKFRAME)) {
        cxFrame = GetSystemMetrics((w->style & WS_DLGFRAME) ? SM_CXDLGFRAME : SM_CXBORDER);
        cyFrame = GetSystemMetrics((w->style & WS_DLGFRAME) ? SM_CYDLGFRAME : SM_CYBORDER);
    }
    Window* p = WindowFromHandle(w->parent);
    int width = p ? p->client.right - p->client.left : GetScreenWidth();
    int height = p ? p->client.bottom - p->client.top : GetScreenHeight();
    info->ptReserved = {0, 0};
    // A maximised window is larger than its parent's client area by one frame on each side, which
    // pushes its borders out of view. With a 640 by 480 parent and a frame of 4, it is 648 by 488
    // at (-4, -4).
    info->ptMaxSize = {width + 2 * cxFrame, height + 2 * cyFrame};
    info->ptMaxPosition = {-cxFrame, -cyFrame};
    info->ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info->ptMaxTrackSize = {GetScreenWidth() + 2 * cxFrame, GetScreenHeight() + 2 * cyFrame};
    SendMessage(w->handle, WM_GETMINMAXINFO, 0, (LPARAM)info);
}

// --- SetWindowPos ---------------------------------------------------------------

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    // Messages sent along the way run program code that may destroy the window, so IsWindow is
    // asked again before w is used further. A new step that sends messages needs the same check.
    Window* w = WindowFromHandle(hwnd);
    if (!w || w == DesktopWindow()) return FALSE;
    WINDOWPOS wp = MakeWindowPos(w, after, x, y, cx, cy, flags);
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
    if (!IsWindow(hwnd)) return FALSE;
    // The handler may have rewritten any field, so the request is normalised again. A new position
    // counts only if the handler also clears SWP_NOMOVE, which the first pass may have set;
    // otherwise the current position replaces it. SWP_NOSIZE works the same way.
    wp = MakeWindowPos(w, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags);

    // The old state has to be taken before the z-order, rectangles or style change, because the
    // repaint below works from the difference between old and new.
    bool wasShown = WindowIsShown(w);
    Region before;
    ComputeVisibleRegion(w, VisibleArea::Window, false, &before);
    RECT oldClient = w->client;

    if (!(wp.flags & SWP_NOZORDER)) ApplyZOrder(w, wp.hwndInsertAfter);
    if (!(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED)) {
        RECT oldWindow = w->window;
        // With SWP_FRAMECHANGED alone this writes back the current rectangle, which MakeWindowPos
        // filled in.
        w->window = {wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
        if (!(wp.flags & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED)) {
            CalcClientRect(w);
        } else {
            // A move alone carries the client area along; no WM_NCCALCSIZE.
            OffsetRect(&w->client, w->window.left - oldWindow.left, w->window.top - oldWindow.top);
        }
    }
    // The style changes before the second visible region is computed, so a hidden window gives an
    // empty one and everything it covered counts as uncovered.
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;

    bool isShown = WindowIsShown(w);
    // A z-order request counts even if the order stays the same; the two regions are then equal
    // and nothing is invalidated for it.
    bool changed = !(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE) ||
                   (wp.flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW)) ||
                   !(wp.flags & SWP_NOZORDER);
    if (changed && !(wp.flags & SWP_NOREDRAW)) {
        Region after_;
        ComputeVisibleRegion(w, VisibleArea::Window, false, &after_);
        Region uncovered;
        // What the window showed before and no longer shows. A window 100 wide that moves right by
        // 20 uncovers a strip 20 wide at its old left edge.
        CombineRegions(&uncovered, before, after_, RGN_DIFF);
        if (!RegionIsEmpty(uncovered)) InvalidateScreenRegion(uncovered, true);
        if (isShown) {
            // Cases where the old pixels are of no use: newly shown, moved, frame changed, or
            // resized with either redraw style in the class, whichever side changed.
            bool whole = !wasShown || !(wp.flags & SWP_NOMOVE) || (wp.flags & SWP_FRAMECHANGED) ||
                         (!(wp.flags & SWP_NOSIZE) &&
                          (w->cls->info.style & (CS_HREDRAW | CS_VREDRAW)));
            Region again;
            // Windows paints the frame of every window shown, moved or
            // resized, borderless ones included.
            if (whole || !(wp.flags & SWP_NOSIZE)) w->frameOwed = true;
            if (whole) {
                again = after_;
            } else {
                // Otherwise just the newly visible part is owed, such as the area that comes into
                // view when the window is raised.
                CombineRegions(&again, after_, before, RGN_DIFF);
                if (!(wp.flags & SWP_NOSIZE)) {
                    // The frame moved with the new size.
                    Region frame = after_;
                    // Leaves the frame alone. When a window shrinks from 100 to 80 wide, its new
                    // right border lies on pixels it already showed, so the difference above does
                    // not contain them.
                    SubtractRegionRect(&frame, ScreenClientRect(w));
                    CombineRegions(&again, again, frame, RGN_OR);
                }
            }
            // What the window now shows is its own (and its children's) to
            // paint, frames included; the windows below lost nothing there.
            // Handing it to the parent too would let the parent's later
            // erase cover a child frame that was already painted.
            if (!RegionIsEmpty(again)) InvalidateScreenIn(w, again, true);
        }
    }
    // Outside the redraw test, because the rectangles have changed under SWP_NOREDRAW as well.
    MoveWindowDcs();

    // Activation is the default: a plain move or resize of a shown window activates it unless the
    // caller passes SWP_NOACTIVATE.
    bool activate = !(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && isShown;
    if (activate) {
        if (IsTopLevel(w)) SetActiveWindow(hwnd);
        else SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
        if (!IsWindow(hwnd)) return FALSE;
    }
    // A window that is no longer shown must not keep activation, focus or mouse capture.
    // ActivateOther handles the active top-level window; in other cases the focus is dropped if it
    // was in this window or a descendant.
    if (wasShown && !isShown) {
        if (IsTopLevel(w) && GetActiveWindow() == hwnd) ActivateOther(w);
        else if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) SetFocus(0);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    // SWP_FRAMECHANGED is included because ShowWindow uses it when it minimises, maximises or
    // restores, where the window may have been visible all along.
    if (isShown && (wp.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) && !(wp.flags & SWP_NOREDRAW)) {
        EraseNow(w);
    }
    if (!IsWindow(hwnd)) return FALSE;
    // The client area can change while the window rectangle does not. If a frame change makes room
    // for a menu bar, the client top moves down and its height shrinks; clearing both flags tells
    // the WM_WINDOWPOSCHANGED handler so, and WM_SIZE and WM_MOVE follow.
    if (!EqualRect(&oldClient, &w->client)) {
        RECT a = oldClient, b = w->client;
        if (a.right - a.left != b.right - b.left || a.bottom - a.top != b.bottom - b.top)
            wp.flags &= ~SWP_NOSIZE;
        if (a.left != b.left || a.top != b.top) wp.flags &= ~SWP_NOMOVE;
    }
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
    return TRUE;
}

// Keeps z-order and activation as they are. Without repaint nothing is invalidated, and the caller
// has to redraw what changed.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, 0, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is absent, so a shown top-level window is activated too, and a shown child gets
// WM_CHILDACTIVATE.
BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// --- ShowWindow -------------------------------------------------------------------

static void RememberNormal(Window* w) {
    // Must run before the state bits change. Going from minimised to maximised leaves normal
    // alone, so it never takes on an icon or full-size rectangle.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = w->window;
}

// Works out a target rectangle and flags for the command and leaves the change itself to
// SetWindowPos. Returns whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = WindowFromHandle(hwnd);
    if (!w || w == DesktopWindow()) return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    UINT flags = SWP_NOSIZE | SWP_NOMOVE;
    // Showing a child leaves its place among its siblings alone; a top-level window comes to the
    // front.
    if (w->style & WS_CHILD) flags |= SWP_NOZORDER;
    RECT target = w->window;
    bool stateChange = false;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) return FALSE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!IsWindow(hwnd)) return FALSE;
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, flags | SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
        return wasVisible;
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        if (!(w->style & WS_MINIMIZE)) {
            RememberNormal(w);
            // The style is set before SetWindowPos runs, so that WM_NCCALCSIZE and the painting
            // already see the new state.
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            target = IconRect(w);
            stateChange = true;
        }
        // The two commands that do not activate also hand activation on at the end, if this window
        // had it.
        if (command != SW_SHOWMINIMIZED) flags |= SWP_NOACTIVATE;
        break;
    case SW_SHOWMAXIMIZED:
        if (!(w->style & WS_MAXIMIZE)) {
            RememberNormal(w);
            w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            MINMAXINFO info;
            GetMinMaxInfo(w, &info);
            // Position and size become edges: (-4, -4) with 648 by 488 gives right 644 and bottom
            // 484.
            target = {info.ptMaxPosition.x, info.ptMaxPosition.y,
                      info.ptMaxPosition.x + info.ptMaxSize.x, info.ptMaxPosition.y + info.ptMaxSize.y};
            stateChange = true;
        }
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWNOACTIVATE:
        // A window in neither state is just shown where it is, and normal is not used.
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            target = w->normal;
            stateChange = true;
        }
        if (command == SW_SHOWNOACTIVATE) flags |= SWP_NOACTIVATE;
        break;
    case SW_SHOWNA:
        flags |= SWP_NOACTIVATE;
        break;
    case SW_SHOW:
    default:
        break;
    }
    // Without a change of state, a child is shown without WM_CHILDACTIVATE.
    if ((w->style & WS_CHILD) && !stateChange) flags |= SWP_NOACTIVATE;
    if (!wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!IsWindow(hwnd)) return FALSE;
    }
    // Until here the flags made SetWindowPos ignore target. A change of state needs the new
    // rectangle and a fresh WM_NCCALCSIZE, even if the size happens to be equal.
    if (stateChange) flags = (flags & ~(SWP_NOSIZE | SWP_NOMOVE)) | SWP_FRAMECHANGED;
    SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, flags | SWP_SHOWWINDOW);
    if (!IsWindow(hwnd)) return FALSE;
    // The first showing owes the window one WM_SIZE and WM_MOVE even if its rectangle never
    // changed; sizeSent keeps later calls from repeating them.
    if (!w->sizeSent) SendSizeAndMove(w);
    if ((command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) && IsTopLevel(w) &&
        GetActiveWindow() == hwnd) {
        ActivateOther(w);
    }
    return wasVisible;
}

// Goes through a copy of the list, because ShowWindow reorders the desktop's children and its
// messages may destroy windows; each handle is looked up afresh. Popups shown this way are not
// activated.
BOOL ShowOwnedPopups(HWND owner, BOOL show) {
    std::vector<HWND> tops = TopLevelWindows();
    for (HWND h : tops) {
        Window* w = WindowFromHandle(h);
        if (w && w->owner == owner) ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
    }
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = WindowFromHandle(hwnd);
    if (!w || !placement) return FALSE;
    placement->length = sizeof *placement;
    placement->flags = 0;
    // Hidden wins over the other states, so a hidden maximised window reports SW_HIDE.
    placement->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
                         : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    placement->ptMinPosition = w->iconPos;
    placement->ptMaxPosition = {-1, -1};
    // normal is up to date just while the window is minimised or maximised; otherwise the window
    // rectangle itself is the restored one.
    placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal : w->window;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    Window* w = WindowFromHandle(hwnd);
    if (!w || !placement) return FALSE;
    w->normal = placement->rcNormalPosition;
    // A minimised or maximised window stays where it is for now; the new rectangle takes effect
    // when it is restored. Otherwise the move comes before ShowWindow, so that RememberNormal
    // saves the new place if showCmd changes the state.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        const RECT& r = placement->rcNormalPosition;
        SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd, placement->showCmd);
    return TRUE;
}

// Where the desktop shrank from `old`, a rectangle that now reaches past
// its right or bottom edge moves left or up until it ends there, but never
// past the left or top edge, so a window wider than the desktop keeps its
// caption and system menu in view. A desktop that grew moves nothing.
static RECT MovedInside(const RECT& r, const RECT& old, const RECT& now) {
    int dx = 0, dy = 0;
    // With the desktop going from 800 to 640 wide, a window from 500 to 700 moves to 440 to 640.
    // One from 50 to 750 is too wide and stops at 0. The outer min keeps a window whose left edge
    // is already negative from moving right.
    if (now.right < old.right && r.right > now.right)
        dx = std::min(r.left, std::max(0, now.right - (r.right - r.left))) - r.left;
    if (now.bottom < old.bottom && r.bottom > now.bottom)
        dy = std::min(r.top, std::max(0, now.bottom - (r.bottom - r.top))) - r.top;
    RECT moved = r;
    OffsetRect(&moved, dx, dy);
    return moved;
}

void FitWindowsToDesktop() {
    Window* d = DesktopWindow();
    // Saved before the next line overwrites it, as MovedInside needs both sizes. The new size must
    // be in place before the loop, because GetMinMaxInfo reads the parent's client rectangle.
    RECT old = d->window;
    d->window = d->client = {0, 0, GetScreenWidth(), GetScreenHeight()};
    // A copy, since the messages SetWindowPos sends may create, destroy or reorder windows.
    std::vector<HWND> tops = d->children;
    for (HWND h : tops) {
        Window* w = WindowFromHandle(h);
        if (!w) continue;
        // The saved rectangle moves as well, or restoring the window later would put it outside
        // the smaller desktop.
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) w->normal = MovedInside(w->normal, old, d->client);
        if (w->style & WS_MAXIMIZE) {
            MINMAXINFO info;
            GetMinMaxInfo(w, &info);
            SetWindowPos(h, 0, info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxSize.x,
                         info.ptMaxSize.y, SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        RECT moved = MovedInside(w->window, old, d->client);
        if (EqualRect(&moved, &w->window)) continue;
        // Keeps the remembered icon spot in step, so that the next minimising does not bring the
        // icon back to the old place.
        if (w->style & WS_MINIMIZE) w->iconPos = {moved.left, moved.top};
        SetWindowPos(h, 0, moved.left, moved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Region all;
    SetRegionRect(&all, d->client);
    InvalidateScreenRegion(all, true);
}

// --- rectangles and coordinates ---------------------------------------------------

void GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = WindowFromHandle(hwnd);
    if (!rect) return;
    *rect = w ? ScreenWindowRect(w) : RECT{0, 0, 0, 0};
}

void GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = WindowFromHandle(hwnd);
    if (!rect) return;
    if (!w) {
        *rect = {0, 0, 0, 0};
        return;
    }
    *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// An unknown window leaves the point as it was, so the caller cannot tell failure from a client
// area at the screen's origin.
void ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* w = WindowFromHandle(hwnd);
    if (!w || !point) return;
    RECT r = ScreenClientRect(w);
    point->x += r.left;
    point->y += r.top;
}

void ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* w = WindowFromHandle(hwnd);
    if (!w || !point) return;
    RECT r = ScreenClientRect(w);
    point->x -= r.left;
    point->y -= r.top;
}

// Adds the client origin of `from` and takes away that of `to`. With origins (100, 50) and (30,
// 20), the point (5, 5) becomes (75, 35). A handle without a window adds nothing, so 0 stands for
// screen coordinates.
void MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT o{0, 0};
    if (Window* f = WindowFromHandle(from)) {
        RECT r = ScreenClientRect(f);
        o.x += r.left;
        o.y += r.top;
    }
    if (Window* t = WindowFromHandle(to)) {
        RECT r = ScreenClientRect(t);
        o.x -= r.left;
        o.y -= r.top;
    }
    for (UINT i = 0; i < count; ++i) {
        points[i].x += o.x;
        points[i].y += o.y;
    }
}

// The deepest visible, enabled window under a screen point, as the mouse
// finds it; disabled children give their parent.
static Window* DeepestAt(Window* w, POINT p) {
    RECT client = ScreenClientRect(w);
    // A point on the frame belongs to the window itself, and a minimised window has no children to
    // hit.
    if (!PtInRect(&client, p) || (w->style & WS_MINIMIZE)) return w;
    for (HWND h : w->children) {
        Window* c = WindowFromHandle(h);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        RECT r = ScreenWindowRect(c);
        if (!PtInRect(&r, p)) continue;
        // The search ends here: a sibling behind the disabled child does not get the mouse.
        if (c->style & WS_DISABLED) return w;
        // The first hit in z-order decides; siblings behind it are not tried.
        return DeepestAt(c, p);
    }
    return w;
}

// The window that takes the mouse at `point` when `through` answered
// HTTRANSPARENT: the deepest window under the point among the siblings
// below `through`, else its parent. 0 when `through` is top-level.
HWND WindowBeneath(HWND through, POINT point) {
    Window* w = WindowFromHandle(through);
    Window* parent = w ? WindowFromHandle(w->parent) : nullptr;
    if (!w || !parent || parent == DesktopWindow()) return 0;
    bool below = false;
    for (HWND h : parent->children) {
        if (h == through) {
            below = true;
            continue;
        }
        Window* c = WindowFromHandle(h);
        // Skips the siblings in front of `through` as well, since they come before it in the list.
        if (!below || !c || !(c->style & WS_VISIBLE)) continue;
        RECT r = ScreenWindowRect(c);
        if (!PtInRect(&r, point)) continue;
        if (c->style & WS_DISABLED) return parent->handle;
        return DeepestAt(c, point)->handle;
    }
    return parent->handle;
}

// A disabled top-level window is still returned; the disabled test in DeepestAt covers children.
// Where no window is hit, the desktop answers.
HWND WindowFromPoint(POINT point) {
    for (HWND h : TopLevelWindows()) {
        Window* w = WindowFromHandle(h);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        RECT r = ScreenWindowRect(w);
        if (!PtInRect(&r, point)) continue;
        return DeepestAt(w, point)->handle;
    }
    return DesktopWindow()->handle;
}

// The point is in the parent's client coordinates and just direct children are tried. The result
// is 0 outside the client area and the parent itself where no child lies.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* p = WindowFromHandle(parent);
    if (!p) return 0;
    RECT client;
    GetClientRect(parent, &client);
    if (!PtInRect(&client, point)) return 0;
    POINT s = point;
    ClientToScreen(parent, &s);
    for (HWND h : p->children) {
        Window* c = WindowFromHandle(h);
        RECT r = ScreenWindowRect(c);
        if (PtInRect(&r, s)) return h;  // hidden and disabled ones too, as Windows
    }
    return parent;
}

void AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return;
    int cx = 0, cy = 0;
    // One border kind applies, the first that matches. WS_CAPTION contains both WS_DLGFRAME and
    // WS_BORDER, so the dialog-frame test excludes WS_BORDER to leave captioned windows to the
    // later cases.
    if (style & WS_THICKFRAME) {
        cx = GetSystemMetrics(SM_CXFRAME);
        cy = GetSystemMetrics(SM_CYFRAME);
    } else if ((style & WS_DLGFRAME) && !(style & WS_BORDER)) {
        cx = GetSystemMetrics(SM_CXDLGFRAME);
        cy = GetSystemMetrics(SM_CYDLGFRAME);
    } else if ((exStyle & WS_EX_DLGMODALFRAME)) {
        cx = GetSystemMetrics(SM_CXDLGFRAME);
        cy = GetSystemMetrics(SM_CYDLGFRAME);
    } else if (style & WS_BORDER) {
        cx = GetSystemMetrics(SM_CXBORDER);
        cy = GetSystemMetrics(SM_CYBORDER);
    }
    InflateRect(rect, cx, cy);
    // Compares the whole mask, as a plain border shares a bit with WS_CAPTION. With a border of 1
    // and a caption of 20, a top of 0 becomes -1 and then -20, the caption overlapping the border
    // by one line.
    if ((style & WS_CAPTION) == WS_CAPTION) rect->top -= GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    // Allows for a single menu line; a bar that wraps takes more room than this.
    if (menu) rect->top -= GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYBORDER);
}

void AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { AdjustWindowRectEx(rect, style, menu, 0); }
