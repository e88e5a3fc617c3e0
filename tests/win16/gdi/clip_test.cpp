// Conformance of clipping: SelectClipRgn's copy, the clip rectangle
// calls and their results, and what drawing then touches.
#include <gtest/gtest.h>

#include <functional>

#include "tests/win16/gdi/pixel_canvas.h"

namespace {

void FillAll(PixelCanvas& canvas) {
    RECT all{0, 0, canvas.width, canvas.height};
    FillRect(canvas.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

// Windows: SelectClipRgn copies the region; changing or deleting the
// program's region afterwards leaves the clip as it was.
TEST(ClipConformance, SelectClipRgnCopiesTheRegion) {
    PixelCanvas canvas(6, 3);
    HRGN rgn = CreateRectRgn(1, 0, 3, 2);
    EXPECT_EQ(SelectClipRgn(canvas.dc, rgn), SIMPLEREGION);
    SetRectRgn(rgn, 0, 0, 6, 3);
    DeleteObject(rgn);
    FillAll(canvas);
    EXPECT_EQ(canvas.Picture(), Rows({".##...", ".##...", "......"}));
    EXPECT_EQ(SelectClipRgn(canvas.dc, 0), SIMPLEREGION) << "NULL removes the clip";
    FillAll(canvas);
    EXPECT_EQ(canvas.InkBox().right, 6);
}

TEST(ClipConformance, IntersectAndExclude) {
    PixelCanvas canvas(6, 4);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 1, 1, 5, 4), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 2, 2, 4, 3), COMPLEXREGION);
    FillAll(canvas);
    EXPECT_EQ(canvas.Picture(), Rows({"......", ".####.", ".#..#.", ".####."}));
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    EXPECT_TRUE(SameRect(box, RECT{1, 1, 5, 4}));
    EXPECT_EQ(IntersectClipRect(canvas.dc, 5, 0, 6, 1), NULLREGION);
    EXPECT_EQ(GetClipBox(canvas.dc, &box), NULLREGION);
    EXPECT_TRUE(SameRect(box, RECT{0, 0, 0, 0}));
}

TEST(ClipConformance, ClipRectanglesAreLogical) {
    PixelCanvas canvas(8, 2);
    SetWindowOrg(canvas.dc, 10, 0);
    IntersectClipRect(canvas.dc, 12, 0, 14, 2);
    RECT box;
    GetClipBox(canvas.dc, &box);
    EXPECT_TRUE(SameRect(box, RECT{12, 0, 14, 2})) << "GetClipBox answers logical units";
    RECT visible{13, 0, 20, 1};
    RECT hidden{14, 0, 20, 1};
    EXPECT_TRUE(RectVisible(canvas.dc, &visible));
    EXPECT_FALSE(RectVisible(canvas.dc, &hidden));
    EXPECT_TRUE(PtVisible(canvas.dc, 13, 1));
    EXPECT_FALSE(PtVisible(canvas.dc, 11, 1));
    SetWindowOrg(canvas.dc, 0, 0);
    RECT all{0, 0, 8, 2};
    FillRect(canvas.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(canvas.Picture(), Rows({"..##....", "..##...."})) << "the clip itself is in device units";
}

TEST(ClipConformance, OffsetClipRgnMovesTheClip) {
    PixelCanvas canvas(6, 1);
    IntersectClipRect(canvas.dc, 0, 0, 2, 1);
    EXPECT_EQ(OffsetClipRgn(canvas.dc, 3, 0), SIMPLEREGION);
    FillAll(canvas);
    EXPECT_EQ(canvas.Picture(), "...##.");
}

TEST(ClipConformance, SaveDcKeepsTheClip) {
    PixelCanvas canvas(4, 1);
    int level = SaveDC(canvas.dc);
    IntersectClipRect(canvas.dc, 0, 0, 1, 1);
    FillAll(canvas);
    EXPECT_EQ(canvas.Picture(), "#...");
    EXPECT_TRUE(RestoreDC(canvas.dc, level));
    FillAll(canvas);
    EXPECT_EQ(canvas.Picture(), "####");
}

TEST(ClipConformance, EveryKindOfDrawingIsClipped) {
    PixelCanvas canvas(8, 8);
    PixelCanvas source(8, 8);
    source.Clear(RGB(0, 0, 0));
    HRGN rgn = CreateEllipticRgn(0, 0, 8, 8);
    SelectClipRgn(canvas.dc, rgn);
    DeleteObject(rgn);
    Selected brush(canvas.dc, CreateSolidBrush(RGB(0, 0, 0)));
    const std::function<void()> kDrawings[] = {
        [&] { Rectangle(canvas.dc, -1, -1, 9, 9); },
        [&] { PatBlt(canvas.dc, 0, 0, 8, 8, PATCOPY); },
        [&] { BitBlt(canvas.dc, 0, 0, 8, 8, source.dc, 0, 0, SRCCOPY); },
        [&] { StretchBlt(canvas.dc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, SRCCOPY); },
        [&] { for (int y = 0; y < 8; ++y) { MoveTo(canvas.dc, 0, y); LineTo(canvas.dc, 8, y); } },
    };
    for (const auto& draw : kDrawings) {
        canvas.Clear(RGB(255, 255, 255));
        draw();
        EXPECT_EQ(canvas.Pixel(0, 0), 0xFFFFFFu) << "a corner outside the ellipse";
        EXPECT_EQ(canvas.Pixel(7, 7), 0xFFFFFFu);
        EXPECT_EQ(canvas.Pixel(4, 4), 0u);
        EXPECT_EQ(canvas.Pixel(0, 4), 0u);
    }
}

}  // namespace
