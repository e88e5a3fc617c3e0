// region.cpp -- region arithmetic and the HRGN calls.
//
// Every operation works band by band: the y edges of both operands cut
// the plane into horizontal strips; in each strip the operands are two
// sorted lists of x intervals, combined by a sweep; the strips are then
// written back, merging a strip into the one above when both hold the
// same intervals. The result is always in the banded form of region.h,
// so equality is equality of the lists.
//
// Windows results reproduced: ERROR (0) for a bad handle or a failed
// call, NULLREGION, SIMPLEREGION (one rectangle) and COMPLEXREGION.
// CreateRectRgn with right < left or bottom < top swaps them; an empty
// rectangle gives an empty region.
#include "win16/gdi/region.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "win16/gdi/raster.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

struct Interval {
    int x0;
    int x1;
};

// Writes bands, merging each with the previous when they touch and hold
// the same intervals.
struct BandWriter {
    std::vector<RECT>* rects;
    size_t lastBandStart = 0;
    bool haveBand = false;

    void Add(int top, int bottom, const std::vector<Interval>& row) {
        if (row.empty() || top >= bottom) {
            return;
        }
        std::vector<RECT>& out = *rects;
        if (haveBand) {
            size_t count = out.size() - lastBandStart;
            const RECT& first = out[lastBandStart];
            if (first.bottom == top && count == row.size()) {
                bool same = true;
                for (size_t i = 0; i < count && same; ++i) {
                    const RECT& r = out[lastBandStart + i];
                    same = r.left == row[i].x0 && r.right == row[i].x1;
                }
                if (same) {
                    for (size_t i = lastBandStart; i < out.size(); ++i) {
                        out[i].bottom = bottom;
                    }
                    return;
                }
            }
        }
        lastBandStart = out.size();
        haveBand = true;
        for (const Interval& iv : row) {
            out.push_back(RECT{iv.x0, top, iv.x1, bottom});
        }
    }
};

void FinishRegion(Region* region) {
    if (region->rects.empty()) {
        region->box = RECT{0, 0, 0, 0};
        return;
    }
    RECT box = region->rects.front();
    for (const RECT& r : region->rects) {
        box.left = std::min(box.left, r.left);
        box.right = std::max(box.right, r.right);
        box.top = std::min(box.top, r.top);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    region->box = box;
}

// The intervals of the band of `rects` that covers row y, starting the
// search at *cursor (bands are visited top to bottom).
void IntervalsAt(const std::vector<RECT>& rects, size_t* cursor, int y, std::vector<Interval>* out) {
    out->clear();
    size_t i = *cursor;
    while (i < rects.size() && rects[i].bottom <= y) {
        ++i;
    }
    *cursor = i;
    if (i < rects.size() && rects[i].top <= y) {
        int top = rects[i].top;
        for (size_t j = i; j < rects.size() && rects[j].top == top; ++j) {
            out->push_back(Interval{rects[j].left, rects[j].right});
        }
    }
}

bool Keep(int mode, bool inA, bool inB) {
    switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return inA;
    }
}

void CombineIntervals(const std::vector<Interval>& a, const std::vector<Interval>& b, int mode,
                      std::vector<Interval>* out) {
    out->clear();
    size_t ia = 0;
    size_t ib = 0;
    bool inA = false;
    bool inB = false;
    bool open = false;
    int start = 0;
    // Sweep the edges left to right; at each edge the membership changes.
    while (ia < a.size() * 2 || ib < b.size() * 2) {
        int xa = ia < a.size() * 2 ? (ia % 2 == 0 ? a[ia / 2].x0 : a[ia / 2].x1) : INT32_MAX;
        int xb = ib < b.size() * 2 ? (ib % 2 == 0 ? b[ib / 2].x0 : b[ib / 2].x1) : INT32_MAX;
        int x = std::min(xa, xb);
        if (xa == x) {
            inA = (ia % 2 == 0);
            ++ia;
        }
        if (xb == x) {
            inB = (ib % 2 == 0);
            ++ib;
        }
        bool keep = Keep(mode, inA, inB);
        if (keep && !open) {
            start = x;
            open = true;
        } else if (!keep && open) {
            if (x > start) {
                if (!out->empty() && out->back().x1 == start) {
                    out->back().x1 = x;
                } else {
                    out->push_back(Interval{start, x});
                }
            }
            open = false;
        }
    }
}

void CombineBanded(std::vector<RECT>* out, const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
    std::vector<int> edges;
    edges.reserve((a.size() + b.size()) * 2);
    for (const RECT& r : a) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    for (const RECT& r : b) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    out->clear();
    BandWriter writer{out};
    size_t ca = 0;
    size_t cb = 0;
    std::vector<Interval> ra, rb, row;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        IntervalsAt(a, &ca, edges[i], &ra);
        IntervalsAt(b, &cb, edges[i], &rb);
        CombineIntervals(ra, rb, mode, &row);
        writer.Add(edges[i], edges[i + 1], row);
    }
}

HRGN NewRegionHandle(Region* region) {
    HRGN h = NewStandInHandle(HandleKind::Region, region);
    if (h == 0) {
        delete region;
    }
    return h;
}

RECT NormalRect(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

int RegionKind(const Region& region) {
    if (region.rects.empty()) {
        return NULLREGION;
    }
    return region.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool RegionIsEmpty(const Region& region) {
    return region.rects.empty();
}

bool RegionIsValid(const Region& region) {
    const std::vector<RECT>& r = region.rects;
    for (size_t i = 0; i < r.size(); ++i) {
        if (r[i].left >= r[i].right || r[i].top >= r[i].bottom) {
            return false;
        }
        if (i > 0) {
            const RECT& p = r[i - 1];
            if (p.top == r[i].top) {
                if (p.bottom != r[i].bottom || p.right >= r[i].left) {
                    return false;
                }
            } else if (p.bottom > r[i].top || p.top > r[i].top) {
                return false;
            }
        }
    }
    return true;
}

void SetRegionEmpty(Region* region) {
    region->rects.clear();
    region->box = RECT{0, 0, 0, 0};
}

void SetRegionRect(Region* region, const RECT& rect) {
    region->rects.clear();
    RECT r = NormalRect(rect.left, rect.top, rect.right, rect.bottom);
    if (r.left < r.right && r.top < r.bottom) {
        region->rects.push_back(r);
    }
    FinishRegion(region);
}

void SetRegionSpans(Region* region, std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(), [](const Span& p, const Span& q) {
        return p.y != q.y ? p.y < q.y : p.x0 < q.x0;
    });
    region->rects.clear();
    BandWriter writer{&region->rects};
    std::vector<Interval> row;
    size_t i = 0;
    while (i < spans.size()) {
        int y = spans[i].y;
        row.clear();
        for (; i < spans.size() && spans[i].y == y; ++i) {
            if (spans[i].x0 >= spans[i].x1) {
                continue;
            }
            if (!row.empty() && spans[i].x0 <= row.back().x1) {
                row.back().x1 = std::max(row.back().x1, spans[i].x1);
            } else {
                row.push_back(Interval{spans[i].x0, spans[i].x1});
            }
        }
        writer.Add(y, y + 1, row);
    }
    FinishRegion(region);
}

void CombineRegions(Region* out, const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY) {
        if (out != &a) {
            *out = a;
        }
        return;
    }
    std::vector<RECT> result;
    CombineBanded(&result, a.rects, b.rects, mode);
    out->rects.swap(result);
    FinishRegion(out);
}

void IntersectRegionRect(Region* region, const RECT& rect) {
    Region r;
    SetRegionRect(&r, rect);
    CombineRegions(region, *region, r, RGN_AND);
}

void SubtractRegionRect(Region* region, const RECT& rect) {
    Region r;
    SetRegionRect(&r, rect);
    CombineRegions(region, *region, r, RGN_DIFF);
}

void OffsetRegion(Region* region, int dx, int dy) {
    for (RECT& r : region->rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    FinishRegion(region);
}

bool RegionContainsPoint(const Region& region, int x, int y) {
    for (const RECT& r : region.rects) {
        if (r.top > y) {
            break;
        }
        if (y < r.bottom && x >= r.left && x < r.right) {
            return true;
        }
    }
    return false;
}

bool RegionTouchesRect(const Region& region, const RECT& rect) {
    RECT n = NormalRect(rect.left, rect.top, rect.right, rect.bottom);
    for (const RECT& r : region.rects) {
        if (r.top >= n.bottom) {
            break;
        }
        if (r.bottom > n.top && r.right > n.left && r.left < n.right) {
            return true;
        }
    }
    return false;
}

bool RegionsEqual(const Region& a, const Region& b) {
    if (a.rects.size() != b.rects.size()) {
        return false;
    }
    for (size_t i = 0; i < a.rects.size(); ++i) {
        const RECT& p = a.rects[i];
        const RECT& q = b.rects[i];
        if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) {
            return false;
        }
    }
    return true;
}

Region* RegionFromHandle(HRGN rgn) {
    return static_cast<Region*>(StandInHandleObject(rgn, HandleKind::Region));
}

// --- the HRGN calls -----------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    if (ShouldFailCall("CreateRectRgn")) {
        return 0;
    }
    Region* region = new Region;
    SetRegionRect(region, RECT{left, top, right, bottom});
    return NewRegionHandle(region);
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (ShouldFailCall("CreateRectRgnIndirect") || rect == nullptr) {
        return 0;
    }
    Region* region = new Region;
    SetRegionRect(region, *rect);
    return NewRegionHandle(region);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    if (ShouldFailCall("CreateEllipticRgn")) {
        return 0;
    }
    Region* region = new Region;
    std::vector<Span> spans;
    RasterizeEllipse(NormalRect(left, top, right, bottom), &spans);
    SetRegionSpans(region, std::move(spans));
    return NewRegionHandle(region);
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    if (rect == nullptr) {
        return 0;
    }
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (ShouldFailCall("CreatePolygonRgn") || points == nullptr || count < 0) {
        return 0;
    }
    Region* region = new Region;
    std::vector<Span> spans;
    if (count >= 3) {
        RasterizePolygon(points, count, fillMode == WINDING ? WINDING : ALTERNATE, &spans);
    }
    SetRegionSpans(region, std::move(spans));
    return NewRegionHandle(region);
}

void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    Region* region = RegionFromHandle(rgn);
    if (region != nullptr) {
        SetRegionRect(region, RECT{left, top, right, bottom});
    }
}

int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
    if (ShouldFailCall("CombineRgn")) {
        return ERROR;
    }
    Region* out = RegionFromHandle(dest);
    Region* a = RegionFromHandle(source1);
    Region* b = mode == RGN_COPY ? a : RegionFromHandle(source2);
    if (out == nullptr || a == nullptr || b == nullptr || mode < RGN_AND || mode > RGN_COPY) {
        return ERROR;
    }
    CombineRegions(out, *a, *b, mode);
    return RegionKind(*out);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    Region* region = RegionFromHandle(rgn);
    if (region == nullptr) {
        return ERROR;
    }
    OffsetRegion(region, dx, dy);
    return RegionKind(*region);
}

int GetRgnBox(HRGN rgn, LPRECT rect) {
    Region* region = RegionFromHandle(rgn);
    if (region == nullptr || rect == nullptr) {
        return ERROR;
    }
    *rect = region->box;
    return RegionKind(*region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    Region* region = RegionFromHandle(rgn);
    return region != nullptr && RegionContainsPoint(*region, x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
    Region* region = RegionFromHandle(rgn);
    return region != nullptr && rect != nullptr && RegionTouchesRect(*region, *rect) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN rgn1, HRGN rgn2) {
    Region* a = RegionFromHandle(rgn1);
    Region* b = RegionFromHandle(rgn2);
    if (a == nullptr || b == nullptr) {
        return ERROR;
    }
    return RegionsEqual(*a, *b) ? TRUE : FALSE;
}

// Frees the region object of a handle; DeleteObject's part for regions.
bool DeleteRegionObject(HRGN rgn) {
    Region* region = RegionFromHandle(rgn);
    if (region == nullptr || !FreeStandInHandle(rgn, HandleKind::Region)) {
        return false;
    }
    delete region;
    return true;
}
