// clip.cpp -- the clip region of a DC and the calls on it.
//
// Three regions take part: the clip the program sets (device units, or
// none), the DC's visible region (device units; a window's visible part,
// or the whole bitmap or screen), and their intersection moved onto the
// target and cut to its bounds: the effective region every painter
// honours. Only the first belongs to the DC state that SaveDC keeps.
//
// Windows behaviour reproduced: SelectClipRgn copies the region, so the
// program may delete or change its own afterwards; NULL removes the clip.
// IntersectClipRect and ExcludeClipRect take logical coordinates and,
// with no clip yet, start from the whole DC. The calls answer the
// complexity of what is now visible: NULLREGION, SIMPLEREGION or
// COMPLEXREGION, ERROR for a bad handle.
#include <algorithm>

#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"
#include "win16/gdi/dc.h"

namespace {

// The clip of a DC that has none: everything a 16-bit coordinate reaches.
const RECT kWholeDc{-32768, -32768, 32767, 32767};

void EnsureClip(DC* dc) {
    if (!dc->state.hasClip) {
        SetRegionRect(&dc->state.clip, kWholeDc);
        dc->state.hasClip = true;
    }
}

int VisibleKind(DC* dc) {
    Region r;
    GetDcDeviceClip(dc, &r);
    return RegionKind(r);
}

}  // namespace

void GetDcDeviceClip(const DC* dc, Region* out) {
    if (dc->state.hasClip) {
        CombineRegions(out, dc->state.clip, dc->visible, RGN_AND);
    } else {
        *out = dc->visible;
    }
}

void UpdateDcClip(DC* dc) {
    GetDcDeviceClip(dc, &dc->effective);
    OffsetRegion(&dc->effective, dc->origin.x, dc->origin.y);
    IntersectRegionRect(&dc->effective, RECT{0, 0, dc->targetWidth, dc->targetHeight});
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
    RecordMetaRegion(hdc, META_SELECTCLIPREGION, rgn, 0, 0, 0);
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return ERROR;
    }
    if (rgn == 0) {
        dc->state.hasClip = false;
        SetRegionEmpty(&dc->state.clip);
    } else {
        Region* region = RegionFromHandle(rgn);
        if (region == nullptr) {
            return ERROR;
        }
        dc->state.clip = *region;
        dc->state.hasClip = true;
    }
    UpdateDcClip(dc);
    return VisibleKind(dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    RecordMetaWords(hdc, META_INTERSECTCLIPRECT, {bottom, right, top, left});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return ERROR;
    }
    EnsureClip(dc);
    IntersectRegionRect(&dc->state.clip, DcLogicalRectToDevice(dc, RECT{left, top, right, bottom}));
    UpdateDcClip(dc);
    return VisibleKind(dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    RecordMetaWords(hdc, META_EXCLUDECLIPRECT, {bottom, right, top, left});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return ERROR;
    }
    EnsureClip(dc);
    SubtractRegionRect(&dc->state.clip, DcLogicalRectToDevice(dc, RECT{left, top, right, bottom}));
    UpdateDcClip(dc);
    return VisibleKind(dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    RecordMetaWords(hdc, META_OFFSETCLIPRGN, {dy, dx});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return ERROR;
    }
    if (dc->state.hasClip) {
        OffsetRegion(&dc->state.clip, DcWidthToDevice(dc, dx), DcHeightToDevice(dc, dy));
        UpdateDcClip(dc);
    }
    return VisibleKind(dc);
}

int GetClipBox(HDC hdc, LPRECT rect) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || rect == nullptr) {
        return ERROR;
    }
    Region r;
    GetDcDeviceClip(dc, &r);
    if (RegionIsEmpty(r)) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    POINT a = DcDeviceToLogical(dc, POINT{r.box.left, r.box.top});
    POINT b = DcDeviceToLogical(dc, POINT{r.box.right, r.box.bottom});
    *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return RegionKind(r);
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || rect == nullptr) {
        return FALSE;
    }
    Region r;
    GetDcDeviceClip(dc, &r);
    return RegionTouchesRect(r, DcLogicalRectToDevice(dc, *rect)) ? TRUE : FALSE;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    Region r;
    GetDcDeviceClip(dc, &r);
    POINT p = DcLogicalToDevice(dc, POINT{x, y});
    return RegionContainsPoint(r, p.x, p.y) ? TRUE : FALSE;
}
