// region.h -- regions as sets of pixels, for GDI, USER and the screens.
//
// A Region is a list of rectangles in y-x banded form: sorted by top, then
// by left; the rectangles of one band share top and bottom and neither
// overlap nor touch; two bands next to each other never hold the same
// spans (they are merged). So two regions covering the same pixels have
// equal lists, and the count of rectangles gives the Windows result:
// none NULLREGION, one SIMPLEREGION, more COMPLEXREGION.
//
// HRGN objects (region.cpp) hold one Region each; USER keeps visible and
// update regions as plain Regions and hands them to dc.h.
#pragma once

#include <vector>

#include "win16/gdi/gdi.h"

struct Region {
    std::vector<RECT> rects;  // banded, as above
    RECT box{0, 0, 0, 0};     // bounding box; all zero when empty
};

// One row's worth of a shape: pixels x0 <= x < x1 on row y.
struct Span {
    int y;
    int x0;
    int x1;
};

// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionKind(const Region& region);
bool RegionIsEmpty(const Region& region);
bool RegionIsValid(const Region& region);  // the banded form holds; for asserts

void SetRegionEmpty(Region* region);
// A normalised copy of `rect`; empty when it has no area.
void SetRegionRect(Region* region, const RECT& rect);
// The union of `spans` (any order, overlaps allowed).
void SetRegionSpans(Region* region, std::vector<Span> spans);

// out = a op b, with RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY (a).
// out may be a or b.
void CombineRegions(Region* out, const Region& a, const Region& b, int mode);
void IntersectRegionRect(Region* region, const RECT& rect);
void SubtractRegionRect(Region* region, const RECT& rect);
void OffsetRegion(Region* region, int dx, int dy);

bool RegionContainsPoint(const Region& region, int x, int y);
bool RegionTouchesRect(const Region& region, const RECT& rect);
bool RegionsEqual(const Region& a, const Region& b);

// The Region of an HRGN, or nullptr when the handle is not a region.
Region* RegionFromHandle(HRGN rgn);
