// mapping.cpp -- logical and device coordinates.
//
//   device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg
//
// rounded to the nearest pixel (halves away from zero), and the inverse
// for DPtoLP. MM_TEXT maps one to one. MM_ANISOTROPIC takes whatever
// extents the program sets; MM_ISOTROPIC shrinks one viewport extent so a
// logical unit is as wide as it is high; the metric and English modes
// have fixed extents from the device's size and resolution, y upwards.
// Extents set in a fixed mode are ignored (the call answers the old ones);
// a zero extent is refused.
#include <cstdlib>

#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"
#include "win16/gdi/dc.h"

namespace {

// a * b / c rounded half away from zero, in 64 bits.
int MulDivRound(long long a, long long b, long long c) {
    if (c == 0) {
        return 0;
    }
    long long n = a * b;
    bool negative = (n < 0) != (c < 0);
    long long q = (std::llabs(n) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int>(negative ? -q : q);
}

DWORD Pack(POINT p) {
    return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

bool Scalable(const DcState& s) {
    return s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC;
}

// Keeps MM_ISOTROPIC's units square: the viewport extent with the larger
// scale is cut to the other's.
void FixIsotropic(DcState* s) {
    if (s->mapMode != MM_ISOTROPIC || s->windowExt.x == 0 || s->windowExt.y == 0) {
        return;
    }
    double xs = std::abs(static_cast<double>(s->viewportExt.x) / s->windowExt.x);
    double ys = std::abs(static_cast<double>(s->viewportExt.y) / s->windowExt.y);
    if (xs < ys) {
        int v = static_cast<int>(std::abs(s->windowExt.y) * xs + 0.5);
        s->viewportExt.y = s->viewportExt.y < 0 ? -v : v;
    } else if (ys < xs) {
        int v = static_cast<int>(std::abs(s->windowExt.x) * ys + 0.5);
        s->viewportExt.x = s->viewportExt.x < 0 ? -v : v;
    }
}

// The fixed extents of a metric or English mode: perInchTimes10 / 10
// logical units an inch.
void SetFixedExtents(const DC* dc, DcState* s, int perInchTimes10) {
    const DcDevice& d = *dc->device;
    s->windowExt = POINT{MulDivRound(d.width, perInchTimes10, d.logPixelsX * 10LL),
                         MulDivRound(d.height, perInchTimes10, d.logPixelsY * 10LL)};
    s->viewportExt = POINT{d.width, -d.height};
}

}  // namespace

POINT DcLogicalToDevice(const DC* dc, POINT p) {
    const DcState& s = dc->state;
    if (s.mapMode == MM_TEXT) {
        return POINT{p.x - s.windowOrg.x + s.viewportOrg.x, p.y - s.windowOrg.y + s.viewportOrg.y};
    }
    return POINT{MulDivRound(p.x - s.windowOrg.x, s.viewportExt.x, s.windowExt.x) + s.viewportOrg.x,
                 MulDivRound(p.y - s.windowOrg.y, s.viewportExt.y, s.windowExt.y) + s.viewportOrg.y};
}

POINT DcDeviceToLogical(const DC* dc, POINT p) {
    const DcState& s = dc->state;
    if (s.mapMode == MM_TEXT) {
        return POINT{p.x - s.viewportOrg.x + s.windowOrg.x, p.y - s.viewportOrg.y + s.windowOrg.y};
    }
    return POINT{MulDivRound(p.x - s.viewportOrg.x, s.windowExt.x, s.viewportExt.x) + s.windowOrg.x,
                 MulDivRound(p.y - s.viewportOrg.y, s.windowExt.y, s.viewportExt.y) + s.windowOrg.y};
}

int DcWidthToDevice(const DC* dc, int w) {
    const DcState& s = dc->state;
    return s.mapMode == MM_TEXT ? w : MulDivRound(w, s.viewportExt.x, s.windowExt.x);
}

int DcHeightToDevice(const DC* dc, int h) {
    const DcState& s = dc->state;
    return s.mapMode == MM_TEXT ? h : MulDivRound(h, s.viewportExt.y, s.windowExt.y);
}

int DcWidthToLogical(const DC* dc, int w) {
    const DcState& s = dc->state;
    return s.mapMode == MM_TEXT ? w : MulDivRound(w, s.windowExt.x, s.viewportExt.x);
}

int DcHeightToLogical(const DC* dc, int h) {
    const DcState& s = dc->state;
    return s.mapMode == MM_TEXT ? h : MulDivRound(h, s.windowExt.y, s.viewportExt.y);
}

RECT DcLogicalRectToDevice(const DC* dc, const RECT& r) {
    POINT a = DcLogicalToDevice(dc, POINT{r.left, r.top});
    POINT b = DcLogicalToDevice(dc, POINT{r.right, r.bottom});
    return RECT{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y};
}

bool DcMappingIsIdentityScale(const DC* dc) {
    const DcState& s = dc->state;
    return s.mapMode == MM_TEXT || (s.windowExt.x == s.viewportExt.x && s.windowExt.y == s.viewportExt.y);
}

// --- the Windows calls --------------------------------------------------

int SetMapMode(HDC hdc, int mode) {
    RecordMetaWords(hdc, META_SETMAPMODE, {mode});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || mode < MM_TEXT || mode > MM_ANISOTROPIC) {
        return 0;
    }
    DcState& s = dc->state;
    int old = s.mapMode;
    s.mapMode = mode;
    switch (mode) {
    case MM_TEXT:
        s.windowExt = POINT{1, 1};
        s.viewportExt = POINT{1, 1};
        break;
    case MM_LOMETRIC: SetFixedExtents(dc, &s, 2540); break;
    case MM_HIMETRIC: SetFixedExtents(dc, &s, 25400); break;
    case MM_LOENGLISH: SetFixedExtents(dc, &s, 1000); break;
    case MM_HIENGLISH: SetFixedExtents(dc, &s, 10000); break;
    case MM_TWIPS: SetFixedExtents(dc, &s, 14400); break;
    case MM_ISOTROPIC:
        SetFixedExtents(dc, &s, 2540);
        FixIsotropic(&s);
        break;
    case MM_ANISOTROPIC: break;  // keeps the extents it had
    }
    return old;
}

int GetMapMode(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? 0 : dc->state.mapMode;
}

DWORD SetWindowOrg(HDC hdc, int x, int y) {
    RecordMetaWords(hdc, META_SETWINDOWORG, {y, x});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    DWORD old = Pack(dc->state.windowOrg);
    dc->state.windowOrg = POINT{x, y};
    return old;
}

DWORD SetViewportOrg(HDC hdc, int x, int y) {
    RecordMetaWords(hdc, META_SETVIEWPORTORG, {y, x});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    DWORD old = Pack(dc->state.viewportOrg);
    dc->state.viewportOrg = POINT{x, y};
    return old;
}

namespace {

// An extent of the window or the viewport: kept only in the scalable
// modes, refused when 0 in either direction, and the isotropic rule
// applied after it changes.
DWORD SetExtent(HDC hdc, WORD metaFunction, POINT DcState::*extent, int x, int y) {
    RecordMetaWords(hdc, metaFunction, {y, x});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    DWORD old = Pack(dc->state.*extent);
    if (!Scalable(dc->state)) {
        return old;
    }
    if (x == 0 || y == 0) {
        return 0;
    }
    dc->state.*extent = POINT{x, y};
    FixIsotropic(&dc->state);
    return old;
}

}  // namespace

DWORD SetWindowExt(HDC hdc, int x, int y) {
    return SetExtent(hdc, META_SETWINDOWEXT, &DcState::windowExt, x, y);
}

DWORD SetViewportExt(HDC hdc, int x, int y) {
    return SetExtent(hdc, META_SETVIEWPORTEXT, &DcState::viewportExt, x, y);
}

DWORD GetWindowOrg(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? 0 : Pack(dc->state.windowOrg);
}

DWORD GetWindowExt(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? 0 : Pack(dc->state.windowExt);
}

DWORD GetViewportOrg(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? 0 : Pack(dc->state.viewportOrg);
}

DWORD GetViewportExt(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    return dc == nullptr ? 0 : Pack(dc->state.viewportExt);
}

DWORD OffsetWindowOrg(HDC hdc, int dx, int dy) {
    RecordMetaWords(hdc, META_OFFSETWINDOWORG, {dy, dx});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    DWORD old = Pack(dc->state.windowOrg);
    dc->state.windowOrg.x += dx;
    dc->state.windowOrg.y += dy;
    return old;
}

DWORD OffsetViewportOrg(HDC hdc, int dx, int dy) {
    RecordMetaWords(hdc, META_OFFSETVIEWPORTORG, {dy, dx});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    DWORD old = Pack(dc->state.viewportOrg);
    dc->state.viewportOrg.x += dx;
    dc->state.viewportOrg.y += dy;
    return old;
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || (points == nullptr && count > 0)) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        points[i] = DcLogicalToDevice(dc, points[i]);
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || (points == nullptr && count > 0)) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        points[i] = DcDeviceToLogical(dc, points[i]);
    }
    return TRUE;
}
