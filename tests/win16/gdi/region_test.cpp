// Conformance of regions: CombineRgn's pixels and Win16 results, the
// region shapes, and the queries.
#include <gtest/gtest.h>

#include <functional>

#include "win16/gdi/gdi.h"
#include "win16/gdi/region.h"
#include "win16/standin/faults.h"
#include "tests/win16/gdi/pixel_canvas.h"

namespace {

bool Keeps(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

// Two operands, each a set of pixels built from rectangles; the result
// must hold exactly the pixels the mode says, with the Windows result.
struct CombineCase {
    std::vector<RECT> a;   // union of these
    std::vector<RECT> b;
    int mode;
    int result;
    const char* why;
};

HRGN RegionOf(const std::vector<RECT>& rects) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : rects) {
        HRGN part = CreateRectRgnIndirect(&r);
        CombineRgn(rgn, rgn, part, RGN_OR);
        DeleteObject(part);
    }
    return rgn;
}

bool InRects(const std::vector<RECT>& rects, int x, int y) {
    for (const RECT& r : rects) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            return true;
        }
    }
    return false;
}

const CombineCase kCombineCases[] = {
    {{{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_AND, SIMPLEREGION, "overlap of two squares"},
    {{{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_OR, COMPLEXREGION, "union of two squares"},
    {{{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_XOR, COMPLEXREGION, "either but not both"},
    {{{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_DIFF, COMPLEXREGION, "an L is left"},
    {{{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RGN_COPY, SIMPLEREGION, "copy ignores the second"},
    {{{0, 0, 4, 4}}, {{6, 6, 9, 9}}, RGN_AND, NULLREGION, "disjoint squares meet nowhere"},
    {{{0, 0, 5, 5}}, {{5, 0, 10, 5}}, RGN_OR, SIMPLEREGION, "side by side they merge into one"},
    {{{0, 0, 10, 5}}, {{0, 5, 10, 9}}, RGN_OR, SIMPLEREGION, "one above the other merge too"},
    {{{0, 0, 10, 10}}, {{0, 0, 10, 10}}, RGN_XOR, NULLREGION, "a region XOR itself is empty"},
    {{{0, 0, 12, 12}}, {{3, 3, 9, 9}}, RGN_DIFF, COMPLEXREGION, "a frame with a hole"},
    {{{0, 0, 12, 12}, {20, 0, 24, 3}}, {{3, 3, 9, 9}, {2, 10, 22, 14}}, RGN_XOR, COMPLEXREGION,
     "complex operands"},
    {{{0, 0, 10, 10}}, {{0, 0, 10, 3}}, RGN_DIFF, SIMPLEREGION, "cutting a strip leaves a rectangle"},
};

// Windows: CombineRgn answers NULLREGION, SIMPLEREGION (one rectangle) or
// COMPLEXREGION, and the destination holds exactly the combined pixels.
TEST(RegionConformance, CombineRgnPixelsAndResults) {
    for (const CombineCase& c : kCombineCases) {
        SCOPED_TRACE(c.why);
        HRGN a = RegionOf(c.a);
        HRGN b = RegionOf(c.b);
        HRGN out = CreateRectRgn(0, 0, 1, 1);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.result);
        ASSERT_TRUE(RegionIsValid(*RegionFromHandle(out)));
        for (int y = -1; y < 16; ++y) {
            for (int x = -1; x < 26; ++x) {
                bool expected = Keeps(c.mode, InRects(c.a, x, y), InRects(c.b, x, y));
                ASSERT_EQ(PtInRegion(out, x, y) != 0, expected) << x << "," << y;
            }
        }
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
}

TEST(RegionConformance, CombineIntoAnOperand) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 0, 15, 10);
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 15, 10}));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(RegionConformance, RectangleRegionsAreNormalised) {
    HRGN rgn = CreateRectRgn(10, 8, 2, 3);
    RECT box;
    EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
    EXPECT_TRUE(SameRect(box, RECT{2, 3, 10, 8}));
    SetRectRgn(rgn, 4, 4, 4, 9);
    EXPECT_EQ(GetRgnBox(rgn, &box), NULLREGION);
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 0, 0}));
    DeleteObject(rgn);
}

TEST(RegionConformance, QueriesAndOffset) {
    HRGN rgn = CreateRectRgn(0, 0, 10, 10);
    HRGN hole = CreateRectRgn(3, 3, 6, 6);
    CombineRgn(rgn, rgn, hole, RGN_DIFF);
    EXPECT_TRUE(PtInRegion(rgn, 0, 0));
    EXPECT_FALSE(PtInRegion(rgn, 4, 4));
    EXPECT_FALSE(PtInRegion(rgn, 10, 5)) << "the right edge is outside";
    RECT inHole{3, 3, 6, 6};
    RECT acrossEdge{5, 5, 7, 7};
    EXPECT_FALSE(RectInRegion(rgn, &inHole));
    EXPECT_TRUE(RectInRegion(rgn, &acrossEdge));
    EXPECT_EQ(OffsetRgn(rgn, 5, -2), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(rgn, 5, -2));
    EXPECT_FALSE(PtInRegion(rgn, 9, 2));
    // The same pixels built another way are equal.
    HRGN parts = CreateRectRgn(5, -2, 15, 1);
    HRGN piece = CreateRectRgn(5, 1, 8, 4);
    CombineRgn(parts, parts, piece, RGN_OR);
    SetRectRgn(piece, 11, 1, 15, 4);
    CombineRgn(parts, parts, piece, RGN_OR);
    SetRectRgn(piece, 5, 4, 15, 8);
    CombineRgn(parts, parts, piece, RGN_OR);
    EXPECT_TRUE(EqualRgn(rgn, parts));
    SetRectRgn(piece, 5, 4, 15, 9);
    CombineRgn(parts, parts, piece, RGN_OR);
    EXPECT_FALSE(EqualRgn(rgn, parts));
    for (HRGN h : {rgn, hole, parts, piece}) {
        DeleteObject(h);
    }
}

TEST(RegionConformance, EllipticAndPolygonRegions) {
    HRGN ellipse = CreateEllipticRgn(2, 1, 12, 7);
    RECT box;
    EXPECT_EQ(GetRgnBox(ellipse, &box), COMPLEXREGION);
    EXPECT_TRUE(SameRect(box, RECT{2, 1, 12, 7}));
    EXPECT_FALSE(PtInRegion(ellipse, 2, 1)) << "corners are outside";
    EXPECT_TRUE(PtInRegion(ellipse, 7, 4));
    const POINT kStar[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    HRGN alternate = CreatePolygonRgn(kStar, 5, ALTERNATE);
    HRGN winding = CreatePolygonRgn(kStar, 5, WINDING);
    EXPECT_FALSE(PtInRegion(alternate, 10, 10));
    EXPECT_TRUE(PtInRegion(winding, 10, 10));
    EXPECT_TRUE(PtInRegion(alternate, 10, 2));
    for (HRGN h : {ellipse, alternate, winding}) {
        DeleteObject(h);
    }
}

TEST(RegionConformance, BadHandlesAndInjectedFaults) {
    HRGN rgn = CreateRectRgn(0, 0, 4, 4);
    RECT box;
    EXPECT_EQ(CombineRgn(rgn, rgn, 0, RGN_AND), ERROR);
    EXPECT_EQ(GetRgnBox(0, &box), ERROR);
    EXPECT_EQ(OffsetRgn(0, 1, 1), ERROR);
    FailNextCalls("CombineRgn", 1);
    HRGN other = CreateRectRgn(2, 2, 8, 8);
    EXPECT_EQ(CombineRgn(rgn, rgn, other, RGN_OR), ERROR);
    GetRgnBox(rgn, &box);
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 4, 4})) << "a failed combine changes nothing";
    FailNextCalls("CreateRectRgn", 1);
    EXPECT_EQ(CreateRectRgn(0, 0, 1, 1), 0);
    FailNextCalls("CreateRectRgnIndirect", 1);
    EXPECT_EQ(CreateRectRgnIndirect(&box), 0);
    FailNextCalls("CreatePolygonRgn", 1);
    const POINT kTriangle[] = {{0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(CreatePolygonRgn(kTriangle, 3, ALTERNATE), 0);
    ClearInjectedFaults();
    DeleteObject(rgn);
    DeleteObject(other);
}

}  // namespace
