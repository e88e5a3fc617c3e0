// Conformance of the drawing calls with Windows 3.1's pixel rules: which
// pixels each figure covers, pen styles and widths, and the USER
// rectangle helpers.
#include <gtest/gtest.h>

#include "tests/win16/gdi/pixel_canvas.h"

namespace {

struct RectangleCase {
    int penStyle;   // -1: the null pen
    int penWidth;
    COLORREF brush; // CLR_INVALID: the null brush
    RECT box;
    const char* picture;
    const char* why;
};

const RectangleCase kRectangleCases[] = {
    {PS_SOLID, 1, CLR_INVALID, {1, 1, 6, 5},
     "........\n.#####..\n.#...#..\n.#...#..\n.#####..\n........",
     "the outline runs on left, top, right - 1 and bottom - 1"},
    {-1, 0, RGB(0, 0, 0), {1, 1, 6, 5},
     "........\n.####...\n.####...\n.####...\n........\n........",
     "with the null pen the inside is one pixel narrower and shorter"},
    {PS_SOLID, 1, RGB(255, 0, 0), {1, 1, 6, 5},
     "........\n.#####..\n.#rrr#..\n.#rrr#..\n.#####..\n........",
     "the brush fills what the outline encloses"},
    {PS_INSIDEFRAME, 2, CLR_INVALID, {1, 0, 7, 6},
     ".######.\n.######.\n.##..##.\n.##..##.\n.######.\n.######.",
     "PS_INSIDEFRAME keeps a wide outline inside the box"},
    {PS_SOLID, 3, CLR_INVALID, {2, 2, 6, 6},
     "........\n.######.\n.######.\n.######.\n.######.\n.######.",
     "a wide solid pen is centred on the edges"},
};

TEST(DrawConformance, RectangleCoversWindowsPixels) {
    for (const RectangleCase& c : kRectangleCases) {
        SCOPED_TRACE(c.why);
        PixelCanvas canvas(8, 6);
        HGDIOBJ pen = c.penStyle < 0 ? GetStockObject(NULL_PEN) : CreatePen(c.penStyle, c.penWidth, RGB(0, 0, 0));
        HGDIOBJ brush = c.brush == CLR_INVALID ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(c.brush);
        Selected p(canvas.dc, pen);
        Selected b(canvas.dc, brush);
        EXPECT_TRUE(Rectangle(canvas.dc, c.box.left, c.box.top, c.box.right, c.box.bottom));
        EXPECT_EQ(canvas.Picture(), c.picture);
    }
}

// Windows: a line stops one pixel short of its end point, so a chain of
// LineTo calls draws every joint once (an XOR chain has no holes).
TEST(DrawConformance, LinesLeaveOutTheirLastPixel) {
    PixelCanvas canvas(6, 4);
    SetROP2(canvas.dc, R2_XORPEN);
    Selected pen(canvas.dc, CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    MoveTo(canvas.dc, 0, 0);
    LineTo(canvas.dc, 4, 0);
    LineTo(canvas.dc, 4, 3);
    LineTo(canvas.dc, 1, 3);
    EXPECT_EQ(canvas.Picture(), Rows({"#####.", "....#.", "....#.", "..###."}));
    EXPECT_EQ(GetCurrentPosition(canvas.dc), (DWORD)MAKELONG(1, 3));
}

TEST(DrawConformance, DiagonalLineIsBresenham) {
    PixelCanvas canvas(6, 3);
    MoveTo(canvas.dc, 0, 0);
    LineTo(canvas.dc, 6, 3);
    EXPECT_EQ(canvas.Picture(), Rows({"##....", "..##..", "....##"}));
}

// Windows: a dotted pen leaves its gaps alone in TRANSPARENT mode and
// fills them with the background colour in OPAQUE mode.
TEST(DrawConformance, DottedPenGapsFollowTheBackgroundMode) {
    struct Case { int mode; const char* row; const char* why; };
    const Case kCases[] = {
        {TRANSPARENT, "###...###...##", "gaps keep what was there"},
        {OPAQUE, "###rrr###rrr##", "gaps take the background colour"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PixelCanvas canvas(14, 1);
        SetBkMode(canvas.dc, c.mode);
        SetBkColor(canvas.dc, RGB(255, 0, 0));
        Selected pen(canvas.dc, CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
        MoveTo(canvas.dc, 0, 0);
        LineTo(canvas.dc, 14, 0);
        EXPECT_EQ(canvas.Picture(), c.row);
    }
}

TEST(DrawConformance, WideDottedPenDrawsSolid) {
    PixelCanvas canvas(10, 3);
    Selected pen(canvas.dc, CreatePen(PS_DOT, 3, RGB(0, 0, 0)));
    MoveTo(canvas.dc, 2, 1);
    LineTo(canvas.dc, 7, 1);
    std::string row = canvas.Picture().substr(11, 10);  // the middle row
    EXPECT_EQ(row, ".########.");
}

// The ellipse inscribed in the box touches all four sides and stays
// inside (right and bottom excluded), symmetric about the box's centre.
TEST(DrawConformance, EllipseFillsItsBoxSymmetrically) {
    const RECT kBoxes[] = {{0, 0, 10, 6}, {1, 2, 12, 9}, {0, 0, 5, 5}, {2, 1, 14, 13}};
    for (const RECT& box : kBoxes) {
        SCOPED_TRACE(testing::Message() << box.left << "," << box.top << "," << box.right << "," << box.bottom);
        PixelCanvas canvas(16, 14);
        Selected brush(canvas.dc, CreateSolidBrush(RGB(0, 0, 0)));
        Ellipse(canvas.dc, box.left, box.top, box.right, box.bottom);
        EXPECT_TRUE(SameRect(canvas.InkBox(), box));
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                int mx = box.left + box.right - 1 - x;
                int my = box.top + box.bottom - 1 - y;
                ASSERT_EQ(canvas.Pixel(x, y), canvas.Pixel(mx, y)) << x << "," << y;
                ASSERT_EQ(canvas.Pixel(x, y), canvas.Pixel(x, my)) << x << "," << y;
            }
        }
        EXPECT_EQ(canvas.Pixel(box.left, box.top), 0xFFFFFFu) << "corners stay outside";
    }
}

// Windows: a PS_INSIDEFRAME pen of any width keeps every figure inside
// its box; a solid wide pen straddles the box's edge.
TEST(DrawConformance, InsideFrameKeepsWideOutlinesInTheBox) {
    const RECT box{4, 3, 20, 15};
    struct Case { int style; RECT ink; const char* why; };
    const Case kCases[] = {{PS_INSIDEFRAME, box, "inside the box"},
                           {PS_SOLID, {2, 1, 21, 16}, "centred on left, top, right - 1 and bottom - 1"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        for (int figure = 0; figure < 3; ++figure) {
            SCOPED_TRACE(figure);
            PixelCanvas canvas(24, 18);
            Selected pen(canvas.dc, CreatePen(c.style, 4, RGB(0, 0, 0)));
            Selected brush(canvas.dc, GetStockObject(NULL_BRUSH));
            if (figure == 0) Ellipse(canvas.dc, box.left, box.top, box.right, box.bottom);
            if (figure == 1) RoundRect(canvas.dc, box.left, box.top, box.right, box.bottom, 6, 6);
            if (figure == 2) Rectangle(canvas.dc, box.left, box.top, box.right, box.bottom);
            EXPECT_TRUE(SameRect(canvas.InkBox(), c.ink));
            EXPECT_EQ(canvas.Pixel(12, 9), 0xFFFFFFu) << "the middle stays empty";
        }
    }
}

TEST(DrawConformance, EllipseOutlineAndInside) {
    PixelCanvas canvas(9, 7);
    Selected brush(canvas.dc, CreateSolidBrush(RGB(255, 0, 0)));
    Ellipse(canvas.dc, 0, 0, 9, 7);
    EXPECT_EQ(canvas.Picture(), Rows({"..#####..", ".#rrrrr#.", "#rrrrrrr#", "#rrrrrrr#", "#rrrrrrr#",
                                      ".#rrrrr#.", "..#####.."}));
}

// Windows: Pie runs counter-clockwise from the radial line through the
// start point to the one through the end point.
TEST(DrawConformance, PieCoversItsSweepOnly) {
    struct Case { POINT start, end; RECT inkBox; const char* why; };
    const Case kCases[] = {
        {{20, 10}, {10, 0}, {10, 0, 20, 11}, "right to top: the top-right quarter"},
        {{10, 0}, {20, 10}, {0, 0, 20, 20}, "top to right: three quarters"},
        {{0, 10}, {20, 10}, {0, 10, 20, 20}, "left to right: the bottom half"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PixelCanvas canvas(20, 20);
        Selected brush(canvas.dc, CreateSolidBrush(RGB(255, 0, 0)));
        Pie(canvas.dc, 0, 0, 20, 20, c.start.x, c.start.y, c.end.x, c.end.y);
        EXPECT_TRUE(SameRect(canvas.InkBox(), c.inkBox));
    }
    PixelCanvas canvas(20, 20);
    Selected brush(canvas.dc, CreateSolidBrush(RGB(255, 0, 0)));
    Pie(canvas.dc, 0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_EQ(PixelChar(canvas.Pixel(15, 5)), 'r') << "inside the slice";
    EXPECT_EQ(PixelChar(canvas.Pixel(5, 15)), '.') << "opposite quarter untouched";
    EXPECT_EQ(PixelChar(canvas.Pixel(19, 10)), '#') << "the outline reaches the arc's end";
}

TEST(DrawConformance, ChordCutsAlongItsChord) {
    PixelCanvas canvas(20, 20);
    Selected brush(canvas.dc, CreateSolidBrush(RGB(255, 0, 0)));
    Chord(canvas.dc, 0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_EQ(PixelChar(canvas.Pixel(16, 4)), 'r') << "between the chord and the arc";
    EXPECT_EQ(PixelChar(canvas.Pixel(12, 8)), '.') << "on the centre's side of the chord";
    EXPECT_EQ(PixelChar(canvas.Pixel(5, 15)), '.');
}

TEST(DrawConformance, ArcDrawsOnlyTheOutline) {
    PixelCanvas canvas(20, 20);
    Selected brush(canvas.dc, CreateSolidBrush(RGB(255, 0, 0)));
    Arc(canvas.dc, 0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_TRUE(SameRect(canvas.InkBox(), RECT{10, 0, 20, 11}));
    EXPECT_EQ(PixelChar(canvas.Pixel(15, 5)), '.') << "no fill";
}

TEST(DrawConformance, RoundRectRoundsItsCorners) {
    PixelCanvas canvas(10, 8);
    Selected brush(canvas.dc, GetStockObject(NULL_BRUSH));
    RoundRect(canvas.dc, 0, 0, 10, 8, 4, 4);
    EXPECT_EQ(canvas.Picture(), Rows({".########.", "#........#", "#........#", "#........#", "#........#",
                                      "#........#", "#........#", ".########."}));
}

// A pentagram's centre is inside by WINDING and outside by ALTERNATE.
TEST(DrawConformance, PolygonFillModes) {
    const POINT kStar[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    struct Case { int mode; char centre; const char* why; };
    const Case kCases[] = {{ALTERNATE, '.', "even-odd leaves the pentagon empty"},
                           {WINDING, '#', "non-zero winding fills it"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PixelCanvas canvas(21, 20);
        Selected pen(canvas.dc, GetStockObject(NULL_PEN));
        Selected brush(canvas.dc, CreateSolidBrush(RGB(0, 0, 0)));
        SetPolyFillMode(canvas.dc, c.mode);
        Polygon(canvas.dc, kStar, 5);
        EXPECT_EQ(PixelChar(canvas.Pixel(10, 10)), c.centre);
        EXPECT_EQ(PixelChar(canvas.Pixel(10, 2)), '#') << "a point of the star";
    }
}

// Windows: a polygon's inside leaves out the right and bottom edges, its
// outline (lines between the points) does not.
TEST(DrawConformance, PolygonInsideAndOutline) {
    const POINT kSquare[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    PixelCanvas filled(7, 6);
    {
        Selected pen(filled.dc, GetStockObject(NULL_PEN));
        Selected brush(filled.dc, CreateSolidBrush(RGB(0, 0, 0)));
        Polygon(filled.dc, kSquare, 4);
    }
    EXPECT_EQ(filled.Picture(), Rows({".......", ".####..", ".####..", ".####..", ".......", "......."}));
    PixelCanvas outlined(7, 6);
    {
        Selected brush(outlined.dc, CreateSolidBrush(RGB(255, 0, 0)));
        Polygon(outlined.dc, kSquare, 4);
    }
    EXPECT_EQ(outlined.Picture(), Rows({".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."}));
}

TEST(DrawConformance, PolylineLeavesOutItsLastPoint) {
    const POINT kPoints[] = {{0, 0}, {3, 0}, {3, 2}};
    PixelCanvas canvas(5, 3);
    Polyline(canvas.dc, kPoints, 3);
    EXPECT_EQ(canvas.Picture(), Rows({"####.", "...#.", "....."})) << "each joint drawn once";
    EXPECT_EQ(GetCurrentPosition(canvas.dc), 0u) << "Polyline leaves the current position";
}

TEST(DrawConformance, FillFrameAndInvertRect) {
    PixelCanvas canvas(8, 6);
    RECT fill{1, 1, 7, 5};
    FillRect(canvas.dc, &fill, (HBRUSH)GetStockObject(GRAY_BRUSH));
    RECT frame{0, 0, 8, 6};
    FrameRect(canvas.dc, &frame, (HBRUSH)GetStockObject(BLACK_BRUSH));
    RECT invert{2, 2, 4, 4};
    InvertRect(canvas.dc, &invert);
    EXPECT_EQ(canvas.Picture(), Rows({"########", "#xxxxxx#", "#x??xxx#", "#x??xxx#", "#xxxxxx#", "########"}));
    EXPECT_EQ(canvas.Pixel(2, 2), 0x7F7F7Fu) << "inverting grey 128 gives 127";
    RECT empty{5, 5, 5, 9};
    EXPECT_NE(FillRect(canvas.dc, &empty, (HBRUSH)GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_EQ(PixelChar(canvas.Pixel(5, 5)), '#') << "an empty rectangle fills nothing";
}

// Windows: DrawFocusRect inverts every other pixel of the outline, so a
// second call removes it.
TEST(DrawConformance, DrawFocusRectTwiceRemovesIt) {
    PixelCanvas canvas(7, 5);
    RECT r{0, 0, 7, 5};
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(canvas.Picture(), Rows({"#.#.#.#", ".......", "#.....#", ".......", "#.#.#.#"}));
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(canvas.InkBox().right, 0);
}

TEST(DrawConformance, SetAndGetPixel) {
    PixelCanvas canvas(4, 4);
    EXPECT_EQ(SetPixel(canvas.dc, 1, 2, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 4, 0), CLR_INVALID) << "outside the bitmap";
    IntersectClipRect(canvas.dc, 0, 0, 1, 1);
    EXPECT_EQ(SetPixel(canvas.dc, 2, 2, RGB(0, 0, 0)), CLR_INVALID) << "outside the clip";
    EXPECT_EQ(canvas.Pixel(2, 2), 0xFFFFFFu);
}

TEST(DrawConformance, MonochromeBitmapTakesBlackOrWhite) {
    PixelCanvas canvas(4, 1, 1);
    Selected brush(canvas.dc, CreateSolidBrush(RGB(64, 64, 64)));
    Selected pen(canvas.dc, GetStockObject(NULL_PEN));
    Rectangle(canvas.dc, 0, 0, 3, 2);
    EXPECT_EQ(canvas.Picture(), "##..");
    EXPECT_EQ(GetNearestColor(canvas.dc, RGB(200, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(SetPixel(canvas.dc, 3, 0, RGB(20, 30, 40)), RGB(0, 0, 0));
}

TEST(DrawConformance, FillAndFrameRegions) {
    PixelCanvas canvas(8, 6);
    HRGN rgn = CreateRectRgn(1, 1, 7, 5);
    EXPECT_TRUE(FrameRgn(canvas.dc, rgn, (HBRUSH)GetStockObject(BLACK_BRUSH), 2, 1));
    EXPECT_EQ(canvas.Picture(), Rows({"........", ".######.", ".##..##.", ".##..##.", ".######.", "........"}));
    EXPECT_TRUE(InvertRgn(canvas.dc, rgn));
    EXPECT_EQ(canvas.Picture(), Rows({"........", "........", "...##...", "...##...", "........", "........"}));
    SetWindowOrg(canvas.dc, 1, 0);
    EXPECT_TRUE(FillRgn(canvas.dc, rgn, (HBRUSH)GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.Pixel(0, 1), 0u) << "the region is in logical units";
    EXPECT_EQ(canvas.Pixel(6, 1), 0xFFFFFFu);
    DeleteObject(rgn);
}

}  // namespace
