// paint.cpp -- update regions and WM_PAINT: InvalidateRect/Rgn,
// ValidateRect/Rgn, GetUpdateRect/Rgn, UpdateWindow, RedrawWindow,
// BeginPaint and EndPaint, ScrollWindow and ScrollDC, and the window DCs
// (GetDC, GetWindowDC, GetDCEx, ReleaseDC for windows, through GDI's hook).
//
// Each window keeps its update region in client coordinates and two
// debts: the background (WM_ERASEBKGND at the next BeginPaint, when an
// invalidation asked for erasing) and the frame (WM_NCPAINT). GetMessage
// hands out WM_PAINT for a window that owes anything, only when no other
// message waits; a window that owes only its frame gets WM_NCPAINT from
// GetMessage directly. BeginPaint validates the whole update region and
// answers a DC clipped to it. Invalidating a window without
// WS_CLIPCHILDREN invalidates its children under the area too, with their
// frames wherever the area reaches into them, since the parent's erase
// and paint cover them and children paint after their parents. For the
// same reason such a window's erase, and its paint at EndPaint, hand the
// area they covered to the children there again: a child that painted
// itself in between (UpdateWindow, a default button restyled, an edit
// taking the focus) is painted once more after its parent, not left
// under the parent's background. A window with WS_CLIPCHILDREN never
// draws over its children, so they keep their pixels.
//
// Window DCs are GDI screen DCs (NewScreenDC) whose visible region is the
// window's visible region; a CS_OWNDC window keeps one for its life, a
// CS_CLASSDC class one for all its windows, other DCs are made by GetDC
// and freed by ReleaseDC. When windows move, the DCs still out follow.
#include <algorithm>
#include <cstring>

#include "win16/screen/screen.h"
#include "win16/user/userint.h"

void NoteBeginPaint();

namespace {

struct WindowDcRecord {
    HDC hdc;
    HWND hwnd;
    bool windowArea;     // GetWindowDC: the whole window
    bool keep;           // CS_OWNDC / CS_CLASSDC: survives ReleaseDC
    bool inUse;
    bool paint;          // from BeginPaint: cut to the update region
    bool clipChildren;
    Region extra;        // screen coordinates; empty box means none
    bool hasExtra;
    bool exclude;
};

std::vector<WindowDcRecord>& Dcs() {
    static std::vector<WindowDcRecord> dcs;
    return dcs;
}

WindowDcRecord* RecordOf(HDC hdc) {
    for (auto& r : Dcs()) {
        if (r.hdc == hdc) return &r;
    }
    return nullptr;
}

// The origin and visible region (device units) a record's DC must have.
void PlaceRecord(const WindowDcRecord& r, POINT* origin, Region* visible) {
    Window* w = WindowFromHandle(r.hwnd);
    if (!w) {
        *origin = {0, 0};
        SetRegionEmpty(visible);
        return;
    }
    RECT area = r.windowArea ? ScreenWindowRect(w) : ScreenClientRect(w);
    if (w == DesktopWindow()) area = {0, 0, GetScreenWidth(), GetScreenHeight()};
    *origin = {area.left, area.top};
    ComputeVisibleRegion(w, r.windowArea ? VisibleArea::Window : VisibleArea::Client, r.clipChildren, visible);
    if (r.hasExtra) CombineRegions(visible, *visible, r.extra, r.exclude ? RGN_DIFF : RGN_AND);
    OffsetRegion(visible, -origin->x, -origin->y);
}

HDC DcForWindow(Window* w, bool windowArea, bool clipChildren, const Region* extra, bool exclude,
                bool paint) {
    WindowDcRecord rec{0, w->handle, windowArea, false, true, paint, clipChildren, {}, false, exclude};
    if (extra) {
        rec.extra = *extra;
        rec.hasExtra = true;
    }
    HDC keep = 0;
    if (!windowArea && (w->cls->info.style & CS_OWNDC)) keep = w->ownDc;
    if (!windowArea && (w->cls->info.style & CS_CLASSDC)) keep = w->cls->classDc;
    POINT origin;
    Region visible;
    PlaceRecord(rec, &origin, &visible);
    if (keep) {
        if (WindowDcRecord* r = RecordOf(keep)) {
            WindowDcRecord saved = *r;
            *r = rec;
            r->hdc = keep;
            r->keep = true;
            (void)saved;
            if (DC* dc = DcFromHandle(keep)) {
                dc->window = w->handle;
                SetDcVisible(dc, origin, visible);
            }
            return keep;
        }
    }
    HDC hdc = NewScreenDC(DcKind::Window, origin, visible, w->handle);
    if (!hdc) return 0;
    if (DC* dc = DcFromHandle(hdc)) {
        if (!dc->damage) dc->damage = PresentScreen;
    }
    rec.hdc = hdc;
    if (!windowArea && (w->cls->info.style & CS_OWNDC)) {
        rec.keep = true;
        w->ownDc = hdc;
    } else if (!windowArea && (w->cls->info.style & CS_CLASSDC)) {
        rec.keep = true;
        w->cls->classDc = hdc;
    }
    Dcs().push_back(rec);
    return hdc;
}

HDC GetDcHook(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    return DcForWindow(w, false, (w->style & WS_CLIPCHILDREN) != 0, nullptr, false, false);
}

int ReleaseDcHook(HWND, HDC hdc) {
    auto& dcs = Dcs();
    for (size_t i = 0; i < dcs.size(); ++i) {
        if (dcs[i].hdc != hdc) continue;
        if (dcs[i].keep) {
            dcs[i].inUse = false;
            dcs[i].hasExtra = false;
            return 1;
        }
        DisposeScreenDC(hdc);
        dcs.erase(dcs.begin() + (long)i);
        return 1;
    }
    return 0;
}

const WindowDcProcs kWindowDcProcs = {GetDcHook, ReleaseDcHook};

bool OwesPaint(const Window* w) {
    return !RegionIsEmpty(w->update) || w->internalPaint || w->frameOwed;
}

RECT ClientBounds(const Window* w) {
    return {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

Region RegionOfArea(Window* w, LPCRECT rect, HRGN rgn) {
    Region r;
    if (rgn) {
        if (Region* src = RegionFromHandle(rgn)) r = *src;
    } else if (rect) {
        SetRegionRect(&r, *rect);
    } else {
        SetRegionRect(&r, ClientBounds(w));
    }
    return r;
}

HWND FindIn(Window* w, HWND filter) {
    if (!(w->style & WS_VISIBLE)) return 0;
    bool matches = !filter || w->handle == filter || IsChild(filter, w->handle);
    if (matches && OwesPaint(w)) {
        if (w->frameOwed && RegionIsEmpty(w->update) && !w->internalPaint) {
            // Only the frame: paint it now and look on.
            w->frameOwed = false;
            SendMessage(w->handle, WM_NCPAINT, 1, 0);
            if (!IsWindow(w->handle)) return 0;
        } else {
            return w->handle;
        }
    }
    std::vector<HWND> kids = w->children;
    for (HWND h : kids) {
        Window* c = WindowFromHandle(h);
        if (!c) continue;
        if (HWND found = FindIn(c, filter)) return found;
    }
    return 0;
}

void SendEraseWith(Window* w, HDC hdc, PAINTSTRUCT* ps) {
    w->eraseOwed = false;
    LRESULT erased = SendMessage(w->handle, WM_ERASEBKGND, hdc, 0);
    if (ps) ps->fErase = erased ? FALSE : TRUE;
}

void RedrawOne(Window* w, const Region& area, UINT flags);

void RedrawChildren(Window* w, const Region& area, UINT flags) {
    bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (!children) return;
    for (HWND h : w->children) {
        Window* c = WindowFromHandle(h);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        Region mine = area;
        IntersectRegionRect(&mine, c->window);
        if (RegionIsEmpty(mine) && !(flags & RDW_VALIDATE)) continue;
        // An area that reaches into the child's frame invalidates the
        // frame too, as the parent's erase and paint will cover it.
        Region frame = mine;
        SubtractRegionRect(&frame, c->client);
        UINT childFlags = flags;
        if (!RegionIsEmpty(frame)) childFlags |= RDW_FRAME;
        OffsetRegion(&mine, -c->client.left, -c->client.top);
        RedrawOne(c, mine, childFlags);
    }
}

void RedrawOne(Window* w, const Region& area, UINT flags) {
    if (flags & RDW_INVALIDATE) {
        AddUpdate(w, area, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0);
        if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    }
    if (flags & RDW_VALIDATE) {
        CombineRegions(&w->update, w->update, area, RGN_DIFF);
        if (flags & RDW_NOFRAME) w->frameOwed = false;
        if (flags & RDW_NOERASE) w->eraseOwed = false;
        if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
        if (RegionIsEmpty(w->update)) w->eraseOwed = false;
    }
    RedrawChildren(w, area, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
}

// What a window without WS_CLIPCHILDREN just erased or painted (client
// coordinates) is owed again by every child and descendant under it.
void CoverChildren(Window* w, const Region& client) {
    if ((w->style & WS_CLIPCHILDREN) || RegionIsEmpty(client)) return;
    RedrawChildren(w, client, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void UpdateNow(Window* w, bool eraseOnly) {
    HWND h = w->handle;
    if (!WindowIsShown(w)) return;
    if (eraseOnly) {
        EraseNow(w);
    } else if (OwesPaint(w)) {
        if (w->frameOwed && RegionIsEmpty(w->update) && !w->internalPaint) {
            w->frameOwed = false;
            SendMessage(h, WM_NCPAINT, 1, 0);
        } else {
            MSG m{h, WM_PAINT, 0, 0, 0, {0, 0}};
            DispatchMessage(&m);
        }
    }
    Window* again = WindowFromHandle(h);
    if (!again) return;
    std::vector<HWND> kids = again->children;
    for (HWND k : kids) {
        if (Window* c = WindowFromHandle(k)) UpdateNow(c, eraseOnly);
    }
}

// Copies the screen pixels of `dest` (screen coordinates) from dx, dy
// away, as if the picture slid by (dx, dy).
void SlideScreenPixels(const Region& dest, int dx, int dy) {
    if (RegionIsEmpty(dest)) return;
    cairo_surface_t* s = GetScreenSurface();
    if (!s) return;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
    RECT src = dest.box;
    OffsetRect(&src, -dx, -dy);
    RECT bounds{0, 0, width, height};
    IntersectRect(&src, &src, &bounds);
    if (IsRectEmpty(&src)) return;
    int sw = src.right - src.left, sh = src.bottom - src.top;
    std::vector<uint32_t> copy((size_t)sw * (size_t)sh);
    for (int y = 0; y < sh; ++y) {
        std::memcpy(&copy[(size_t)y * (size_t)sw], data + (size_t)(src.top + y) * (size_t)stride + (size_t)src.left * 4,
                    (size_t)sw * 4);
    }
    for (const RECT& r0 : dest.rects) {
        RECT r = r0;
        IntersectRect(&r, &r, &bounds);
        for (int y = r.top; y < r.bottom; ++y) {
            int sy = y - dy;
            if (sy < src.top || sy >= src.bottom) continue;
            for (int x = r.left; x < r.right; ++x) {
                int sx = x - dx;
                if (sx < src.left || sx >= src.right) continue;
                std::memcpy(data + (size_t)y * (size_t)stride + (size_t)x * 4,
                            &copy[(size_t)(sy - src.top) * (size_t)sw + (size_t)(sx - src.left)], 4);
            }
        }
    }
    cairo_surface_mark_dirty(s);
    PresentScreen(dest.box);
}

}  // namespace

// --- internal ------------------------------------------------------------------------

void StartWindowDcs() { SetWindowDcProcs(&kWindowDcProcs); }

void AddUpdate(Window* w, const Region& client, bool erase, bool frame) {
    if (!WindowIsShown(w)) return;
    Region r = client;
    IntersectRegionRect(&r, ClientBounds(w));
    if (!RegionIsEmpty(r)) {
        CombineRegions(&w->update, w->update, r, RGN_OR);
        if (erase) w->eraseOwed = true;
    }
    if (frame) w->frameOwed = true;
}

void InvalidateScreenIn(Window* w, const Region& screen, bool erase) {
    if (!(w->style & WS_VISIBLE)) return;
    Region vis;
    ComputeVisibleRegion(w, VisibleArea::Window, (w->style & WS_CLIPCHILDREN) != 0, &vis);
    CombineRegions(&vis, vis, screen, RGN_AND);
    if (!RegionIsEmpty(vis)) {
        RECT client = ScreenClientRect(w);
        Region inClient = vis;
        IntersectRegionRect(&inClient, client);
        bool frame = !RegionsEqual(inClient, vis);
        OffsetRegion(&inClient, -client.left, -client.top);
        AddUpdate(w, inClient, erase, frame);
    }
    for (HWND h : w->children) {
        if (Window* c = WindowFromHandle(h)) InvalidateScreenIn(c, screen, erase);
    }
}

void InvalidateScreenRegion(const Region& screen, bool erase) {
    InvalidateScreenIn(DesktopWindow(), screen, erase);
}

HWND FindWindowToPaint(HWND filter) { return FindIn(DesktopWindow(), filter); }

void EraseNow(Window* w) {
    HWND h = w->handle;
    if (w->frameOwed) {
        w->frameOwed = false;
        SendMessage(h, WM_NCPAINT, 1, 0);
        if (!IsWindow(h)) return;
    }
    if (w->eraseOwed && !RegionIsEmpty(w->update)) {
        RECT c = ScreenClientRect(w);
        Region clip = w->update;
        OffsetRegion(&clip, c.left, c.top);
        Region erased = w->update;
        HDC hdc = DcForWindow(w, false, (w->style & WS_CLIPCHILDREN) != 0, &clip, false, false);
        SendEraseWith(w, hdc, nullptr);
        ReleaseDcHook(h, hdc);
        if (Window* again = WindowFromHandle(h)) CoverChildren(again, erased);
    }
}

void ForgetWindowDcs(Window* w) {
    auto& dcs = Dcs();
    for (size_t i = 0; i < dcs.size();) {
        bool classDc = dcs[i].hdc == w->cls->classDc;
        if (dcs[i].hwnd == w->handle && !classDc) {
            DisposeScreenDC(dcs[i].hdc);
            dcs.erase(dcs.begin() + (long)i);
        } else {
            ++i;
        }
    }
    w->ownDc = 0;
}

void MoveWindowDcs() {
    for (auto& r : Dcs()) {
        if (!r.inUse) continue;
        DC* dc = DcFromHandle(r.hdc);
        if (!dc || r.paint) continue;
        POINT origin;
        Region visible;
        PlaceRecord(r, &origin, &visible);
        SetDcVisible(dc, origin, visible);
    }
}

void ResetPaintForTest() {
    for (auto& r : Dcs()) DisposeScreenDC(r.hdc);
    Dcs().clear();
}

// --- window DCs --------------------------------------------------------------------

HDC GetWindowDC(HWND hwnd) {
    Window* w = hwnd ? WindowFromHandle(hwnd) : DesktopWindow();
    if (!w) return 0;
    return DcForWindow(w, true, false, nullptr, false, false);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    Window* w = hwnd ? WindowFromHandle(hwnd) : DesktopWindow();
    if (!w) return 0;
    Region extra;
    bool hasExtra = false;
    if ((flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) && clip) {
        if (Region* r = RegionFromHandle(clip)) {
            extra = *r;
            hasExtra = true;
        }
    }
    bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
    return DcForWindow(w, (flags & DCX_WINDOW) != 0, clipChildren, hasExtra ? &extra : nullptr,
                       (flags & DCX_EXCLUDERGN) != 0, false);
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

// --- painting -----------------------------------------------------------------------

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = WindowFromHandle(hwnd);
    if (!w || !ps) return 0;
    std::memset(ps, 0, sizeof *ps);
    NoteBeginPaint();
    HideCaretForPaint(hwnd);
    if (w->frameOwed) {
        w->frameOwed = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        if (!IsWindow(hwnd)) return 0;
    }
    RECT c = ScreenClientRect(w);
    Region clip = w->update;
    OffsetRegion(&clip, c.left, c.top);
    bool erase = w->eraseOwed;
    ps->rcPaint = w->update.box;
    w->painted = w->update;
    SetRegionEmpty(&w->update);
    w->internalPaint = false;
    w->eraseOwed = false;
    w->painting = true;
    HDC hdc = DcForWindow(w, false, (w->style & WS_CLIPCHILDREN) != 0, &clip, false, true);
    ps->hdc = hdc;
    ps->fErase = FALSE;
    if (erase) SendEraseWith(w, hdc, ps);
    return hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    Window* w = WindowFromHandle(hwnd);
    if (ps && ps->hdc) ReleaseDcHook(hwnd, ps->hdc);
    if (w) {
        w->painting = false;
        CoverChildren(w, w->painted);
        SetRegionEmpty(&w->painted);
    }
    ShowCaretAfterPaint(hwnd);
}

void InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    if (!hwnd) {
        Region all;
        SetRegionRect(&all, {0, 0, GetScreenWidth(), GetScreenHeight()});
        InvalidateScreenRegion(all, erase);
        return;
    }
    RedrawWindow(hwnd, rect, 0, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

void InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

void ValidateRect(HWND hwnd, LPCRECT rect) {
    RedrawWindow(hwnd, rect, 0, RDW_VALIDATE | RDW_NOCHILDREN);
}

void ValidateRgn(HWND hwnd, HRGN region) {
    RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags) {
    Window* w = hwnd ? WindowFromHandle(hwnd) : DesktopWindow();
    if (!w) return FALSE;
    Region area = RegionOfArea(w, rect, region);
    if ((flags & RDW_VALIDATE) && !rect && !region) {
        SetRegionRect(&area, ClientBounds(w));
        w->frameOwed = w->frameOwed && !(flags & RDW_NOFRAME);
        w->internalPaint = false;
    }
    RedrawOne(w, area, flags);
    if (flags & RDW_UPDATENOW) UpdateNow(w, false);
    else if (flags & RDW_ERASENOW) UpdateNow(w, true);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return FALSE;
    if (erase) EraseNow(w);
    if (rect) *rect = w->update.box;
    return !RegionIsEmpty(w->update);
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = WindowFromHandle(hwnd);
    Region* out = RegionFromHandle(region);
    if (!w || !out) return ERROR;
    if (erase) EraseNow(w);
    *out = w->update;
    return RegionKind(*out);
}

void UpdateWindow(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    if (w) UpdateNow(w, false);
}

// --- scrolling ---------------------------------------------------------------------

void ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scroll, LPCRECT clip) {
    Window* w = WindowFromHandle(hwnd);
    if (!w || (dx == 0 && dy == 0)) return;
    HideCaretForPaint(hwnd);
    RECT client = ClientBounds(w);
    RECT area = scroll ? *scroll : client;
    IntersectRect(&area, &area, &client);
    RECT limit = clip ? *clip : client;
    IntersectRect(&limit, &limit, &client);
    RECT screenClient = ScreenClientRect(w);
    if (WindowIsShown(w)) {
        // What can move: the visible part of the scrolled area; where it
        // lands is cut to the clip rectangle and what is visible.
        Region visible;
        ComputeVisibleRegion(w, VisibleArea::Client, (w->style & WS_CLIPCHILDREN) != 0, &visible);
        OffsetRegion(&visible, -screenClient.left, -screenClient.top);
        Region source = visible;
        IntersectRegionRect(&source, area);
        Region moved = source;
        OffsetRegion(&moved, dx, dy);
        IntersectRegionRect(&moved, limit);
        IntersectRegionRect(&moved, area);
        CombineRegions(&moved, moved, visible, RGN_AND);
        Region screenMoved = moved;
        OffsetRegion(&screenMoved, screenClient.left, screenClient.top);
        SlideScreenPixels(screenMoved, dx, dy);
        // The update region moves with the picture.
        Region inArea = w->update;
        IntersectRegionRect(&inArea, area);
        CombineRegions(&w->update, w->update, inArea, RGN_DIFF);
        OffsetRegion(&inArea, dx, dy);
        IntersectRegionRect(&inArea, limit);
        CombineRegions(&w->update, w->update, inArea, RGN_OR);
        Region uncovered;
        SetRegionRect(&uncovered, area);
        IntersectRegionRect(&uncovered, limit);
        CombineRegions(&uncovered, uncovered, moved, RGN_DIFF);
        AddUpdate(w, uncovered, true, false);
    }
    if (!scroll) {
        std::vector<HWND> kids = w->children;
        for (HWND h : kids) {
            Window* c = WindowFromHandle(h);
            if (!c) continue;
            SetWindowPos(h, 0, c->window.left + dx, c->window.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    ShowCaretAfterPaint(hwnd);
}

BOOL ScrollDC(HDC hdc, int dx, int dy, LPCRECT scroll, LPCRECT clip, HRGN updateRegion,
              LPRECT updateRect) {
    DC* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    RECT area = scroll ? DcLogicalRectToDevice(dc, *scroll) : dc->visible.box;
    RECT limit = clip ? DcLogicalRectToDevice(dc, *clip) : area;
    Region source = dc->visible;
    IntersectRegionRect(&source, area);
    Region moved = source;
    OffsetRegion(&moved, dx, dy);
    IntersectRegionRect(&moved, limit);
    CombineRegions(&moved, moved, dc->visible, RGN_AND);
    if (dc->surface == GetScreenSurface()) {
        Region screenMoved = moved;
        OffsetRegion(&screenMoved, dc->origin.x, dc->origin.y);
        SlideScreenPixels(screenMoved, dx, dy);
    }
    Region uncovered;
    SetRegionRect(&uncovered, area);
    IntersectRegionRect(&uncovered, limit);
    CombineRegions(&uncovered, uncovered, moved, RGN_DIFF);
    if (Region* out = RegionFromHandle(updateRegion)) *out = uncovered;
    if (updateRect) {
        RECT b = uncovered.box;
        POINT a = DcDeviceToLogical(dc, {b.left, b.top});
        POINT z = DcDeviceToLogical(dc, {b.right, b.bottom});
        *updateRect = {a.x, a.y, z.x, z.y};
    }
    return TRUE;
}
