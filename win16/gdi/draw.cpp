// draw.cpp -- the drawing calls: lines, figures, rectangles, regions and
// single pixels.
//
// Each call maps its logical coordinates to device ones, takes the DC's
// pen and brush as the target draws them, and hands the figure to the
// target (figure.cpp has the pixel rules). Lines, figures and PaintRgn use
// the DC's ROP2; FillRect, FrameRect and FillRgn copy the brush
// (PATCOPY); InvertRect and InvertRgn invert (DSTINVERT); DrawFocusRect
// inverts every other pixel of the outline, so drawing it twice removes
// it. Coordinates of the regions given to FillRgn, FrameRgn, InvertRgn
// and PaintRgn are logical, as on Windows; clip regions are in device
// units.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"
#include "win16/gdi/object.h"
#include "win16/gdi/raster.h"

namespace {

constexpr uint8_t kPatCopy = 0xF0;
constexpr uint8_t kPatInvert = 0x5A;
constexpr uint8_t kDstInvert = 0x55;

BOOL PaintFigure(DC* dc, const DcShape& shape, bool filled) {
    DcPen pen;
    bool hasPen = MakeDcPen(dc, dc->state.pen, &pen);
    DcPaint paint;
    bool hasFill = filled && MakeBrushPaint(dc, dc->state.brush, &paint);
    dc->procs->PaintShape(dc, shape, hasPen ? &pen : nullptr, hasFill ? &paint : nullptr);
    return TRUE;
}

DcShape BoxShape(DC* dc, DcShapeKind kind, int left, int top, int right, int bottom) {
    DcShape s{};
    s.kind = kind;
    s.box = DcLogicalRectToDevice(dc, RECT{left, top, right, bottom});
    return s;
}

BOOL RadialFigure(HDC hdc, DcShapeKind kind, int left, int top, int right, int bottom, int xStart, int yStart,
                  int xEnd, int yEnd) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    DcShape s = BoxShape(dc, kind, left, top, right, bottom);
    s.start = DcLogicalToDevice(dc, POINT{xStart, yStart});
    s.end = DcLogicalToDevice(dc, POINT{xEnd, yEnd});
    // A mapping that flips one axis turns the sweep around: swap the
    // points so the figure still runs counter-clockwise on the device.
    bool flipX = (dc->state.viewportExt.x < 0) != (dc->state.windowExt.x < 0);
    bool flipY = (dc->state.viewportExt.y < 0) != (dc->state.windowExt.y < 0);
    if (dc->state.mapMode != MM_TEXT && flipX != flipY) {
        std::swap(s.start, s.end);
    }
    return PaintFigure(dc, s, kind != DcShapeKind::Arc);
}

BOOL PointFigure(HDC hdc, DcShapeKind kind, const POINT* points, int count) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || points == nullptr || count < 0) {
        return FALSE;
    }
    if (count < 2) {
        return count == 0 ? TRUE : FALSE;
    }
    std::vector<POINT> device(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        device[i] = DcLogicalToDevice(dc, points[i]);
    }
    DcShape s{};
    s.kind = kind;
    s.points = device.data();
    s.count = count;
    s.fillMode = dc->state.polyFillMode;
    return PaintFigure(dc, s, kind == DcShapeKind::Polygon);
}

// A region in logical units, in device units.
void RegionToDevice(const DC* dc, const Region& logical, Region* out) {
    if (DcMappingIsIdentityScale(dc)) {
        *out = logical;
        POINT d = DcLogicalToDevice(dc, POINT{0, 0});
        OffsetRegion(out, d.x, d.y);
        return;
    }
    std::vector<Span> spans;
    for (const RECT& r : logical.rects) {
        AppendRectSpans(DcLogicalRectToDevice(dc, r), &spans);
    }
    SetRegionSpans(out, std::move(spans));
}

void FillDeviceRect(DC* dc, const RECT& device, const DcPaint& paint, uint8_t rop3) {
    Region r;
    SetRegionRect(&r, device);
    if (!RegionIsEmpty(r)) {
        dc->procs->FillRegion(dc, r, paint, rop3);
    }
}

// A logical rectangle with right and bottom outside, in device units;
// empty when the rectangle is.
RECT DeviceRectOf(const DC* dc, const RECT* rect) {
    if (rect->right <= rect->left || rect->bottom <= rect->top) {
        return RECT{0, 0, 0, 0};
    }
    return DcLogicalRectToDevice(dc, *rect);
}

}  // namespace

DWORD MoveTo(HDC hdc, int x, int y) {
    RecordMetaWords(hdc, META_MOVETO, {y, x});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    POINT old = dc->state.position;
    dc->state.position = POINT{x, y};
    return static_cast<DWORD>(MAKELONG(old.x, old.y));
}

DWORD GetCurrentPosition(HDC hdc) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    return static_cast<DWORD>(MAKELONG(dc->state.position.x, dc->state.position.y));
}

BOOL LineTo(HDC hdc, int x, int y) {
    RecordMetaWords(hdc, META_LINETO, {y, x});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    POINT points[2] = {dc->state.position, POINT{x, y}};
    dc->state.position = POINT{x, y};
    return PointFigure(hdc, DcShapeKind::Polyline, points, 2);
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    RecordMetaPoints(hdc, META_POLYLINE, points, count);
    return PointFigure(hdc, DcShapeKind::Polyline, points, count);
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    RecordMetaPoints(hdc, META_POLYGON, points, count);
    return PointFigure(hdc, DcShapeKind::Polygon, points, count);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    RecordMetaWords(hdc, META_RECTANGLE, {bottom, right, top, left});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    return PaintFigure(dc, BoxShape(dc, DcShapeKind::Rectangle, left, top, right, bottom), true);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    RecordMetaWords(hdc, META_ROUNDRECT, {height, width, bottom, right, top, left});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    DcShape s = BoxShape(dc, DcShapeKind::RoundRect, left, top, right, bottom);
    s.corner = POINT{std::abs(DcWidthToDevice(dc, width)), std::abs(DcHeightToDevice(dc, height))};
    return PaintFigure(dc, s, true);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    RecordMetaWords(hdc, META_ELLIPSE, {bottom, right, top, left});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return FALSE;
    }
    return PaintFigure(dc, BoxShape(dc, DcShapeKind::Ellipse, left, top, right, bottom), true);
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    RecordMetaWords(hdc, META_ARC, {yEnd, xEnd, yStart, xStart, bottom, right, top, left});
    return RadialFigure(hdc, DcShapeKind::Arc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    RecordMetaWords(hdc, META_PIE, {yEnd, xEnd, yStart, xStart, bottom, right, top, left});
    return RadialFigure(hdc, DcShapeKind::Pie, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    RecordMetaWords(hdc, META_CHORD, {yEnd, xEnd, yStart, xStart, bottom, right, top, left});
    return RadialFigure(hdc, DcShapeKind::Chord, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    RecordMetaFillRect(hdc, rect, brush, false);
    DC* dc = DcFromHandle(hdc);
    DcPaint paint;
    if (dc == nullptr || rect == nullptr || !MakeBrushPaint(dc, brush, &paint)) {
        return 0;
    }
    FillDeviceRect(dc, DeviceRectOf(dc, rect), paint, kPatCopy);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    RecordMetaFillRect(hdc, rect, brush, true);
    DC* dc = DcFromHandle(hdc);
    DcPaint paint;
    if (dc == nullptr || rect == nullptr || !MakeBrushPaint(dc, brush, &paint)) {
        return 0;
    }
    RECT r = DeviceRectOf(dc, rect);
    if (r.left >= r.right) {
        return 1;
    }
    // One device pixel for one logical unit at MM_TEXT; a scaled mapping
    // scales the border with it.
    int bw = std::max(1, std::abs(DcWidthToDevice(dc, 1)));
    int bh = std::max(1, std::abs(DcHeightToDevice(dc, 1)));
    Region frame;
    SetRegionRect(&frame, r);
    SubtractRegionRect(&frame, RECT{r.left + bw, r.top + bh, r.right - bw, r.bottom - bh});
    dc->procs->FillRegion(dc, frame, paint, kPatCopy);
    return 1;
}

void InvertRect(HDC hdc, const RECT* rect) {
    if (rect) RecordMetaWords(hdc, META_PATBLT, {long(DSTINVERT & 0xFFFF), long(DSTINVERT >> 16), rect->bottom - rect->top, rect->right - rect->left, rect->top, rect->left});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || rect == nullptr) {
        return;
    }
    DcPaint paint;
    MakeSolidPaint(dc, RGB(0, 0, 0), &paint);
    FillDeviceRect(dc, DeviceRectOf(dc, rect), paint, kDstInvert);
}

void DrawFocusRect(HDC hdc, const RECT* rect) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || rect == nullptr) {
        return;
    }
    RECT r = DeviceRectOf(dc, rect);
    if (r.left >= r.right) {
        return;
    }
    DcPaint checker;
    MakeSolidPaint(dc, RGB(0, 0, 0), &checker);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            checker.pixels[y * 8 + x] = ((x + y) % 2 == 0) ? 0x00FFFFFFu : 0u;
        }
    }
    checker.solid = false;
    checker.origin = POINT{0, 0};
    Region frame;
    SetRegionRect(&frame, r);
    SubtractRegionRect(&frame, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
    dc->procs->FillRegion(dc, frame, checker, kPatInvert);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    RecordMetaWords(hdc, META_SETPIXEL, {long(colour & 0xFFFF), long((colour >> 16) & 0xFF), y, x});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    POINT p = DcLogicalToDevice(dc, POINT{x, y});
    return dc->procs->SetPixel(dc, p.x, p.y, colour);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    POINT p = DcLogicalToDevice(dc, POINT{x, y});
    return dc->procs->GetPixel(dc, p.x, p.y);
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
    RecordMetaRegion(hdc, META_FILLREGION, rgn, brush, 0, 0);
    DC* dc = DcFromHandle(hdc);
    Region* region = RegionFromHandle(rgn);
    DcPaint paint;
    if (dc == nullptr || region == nullptr || !MakeBrushPaint(dc, brush, &paint)) {
        return FALSE;
    }
    Region device;
    RegionToDevice(dc, *region, &device);
    dc->procs->FillRegion(dc, device, paint, kPatCopy);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
    RecordMetaRegion(hdc, META_PAINTREGION, rgn, 0, 0, 0);
    DC* dc = DcFromHandle(hdc);
    Region* region = RegionFromHandle(rgn);
    if (dc == nullptr || region == nullptr) {
        return FALSE;
    }
    DcPaint paint;
    if (!MakeBrushPaint(dc, dc->state.brush, &paint)) {
        return TRUE;  // the null brush paints nothing
    }
    Region device;
    RegionToDevice(dc, *region, &device);
    dc->procs->FillRegion(dc, device, paint, Rop3OfRop2(dc->state.rop2));
    return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
    RecordMetaRegion(hdc, META_INVERTREGION, rgn, 0, 0, 0);
    DC* dc = DcFromHandle(hdc);
    Region* region = RegionFromHandle(rgn);
    if (dc == nullptr || region == nullptr) {
        return FALSE;
    }
    Region device;
    RegionToDevice(dc, *region, &device);
    DcPaint paint;
    MakeSolidPaint(dc, RGB(0, 0, 0), &paint);
    dc->procs->FillRegion(dc, device, paint, kDstInvert);
    return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height) {
    RecordMetaRegion(hdc, META_FRAMEREGION, rgn, brush, width, height);
    DC* dc = DcFromHandle(hdc);
    Region* region = RegionFromHandle(rgn);
    DcPaint paint;
    if (dc == nullptr || region == nullptr || !MakeBrushPaint(dc, brush, &paint)) {
        return FALSE;
    }
    Region device;
    RegionToDevice(dc, *region, &device);
    int w = std::max(1, std::abs(DcWidthToDevice(dc, width)));
    int h = std::max(1, std::abs(DcHeightToDevice(dc, height)));
    // The frame is what the region loses when shrunk by w and h: the
    // pixels within w (across) or h (down) of its outside.
    Region inner = device;
    Region moved;
    const POINT shifts[4] = {{w, 0}, {-w, 0}, {0, h}, {0, -h}};
    for (const POINT& s : shifts) {
        moved = device;
        OffsetRegion(&moved, s.x, s.y);
        CombineRegions(&inner, inner, moved, RGN_AND);
    }
    Region frame;
    CombineRegions(&frame, device, inner, RGN_DIFF);
    dc->procs->FillRegion(dc, frame, paint, kPatCopy);
    return TRUE;
}
