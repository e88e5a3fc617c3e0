// Tests of the drawing primitives, pixel by pixel in the test window at the
// screen's top-left: pattern fills of rectangles, regions and polygons,
// frames, highlights, clipping and bitmaps.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/colours.h"
#include "platform/draw.h"
#include "platform/port.h"
#include "tests/platform/porttest.h"
#include "win16/kernel/progres.h"

extern const ProgramResourceTable kPlatformTestResources;

namespace {

class Drawing : public PortTest {
protected:
    void SetUp() override {
        PortTest::SetUp();
        MakeDrawingBrushes();
        SetPort(window);
        ClearWindow();
    }
    void TearDown() override {
        DeleteDrawingBrushes();
        PortTest::TearDown();
    }
    void FillBlack(RECT r) {
        HDC dc = GetDC(window);
        FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
        ReleaseDC(window, dc);
    }
    static bool PatternBit(const uint8_t* pattern, int x, int y) {
        return (pattern[y % 8] >> (7 - x % 8)) & 1;
    }
};

TEST_F(Drawing, IndexedPatterns) {
    uint8_t out[8];
    std::memset(out, 0xB0, sizeof out);
    GetIndPattern(out, 0, 23);
    const uint8_t window23[8] = {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22};
    EXPECT_EQ(std::memcmp(out, window23, 8), 0);
    GetIndPattern(out, 7, 0);
    const uint8_t empty[8] = {};
    EXPECT_EQ(std::memcmp(out, empty, 8), 0);
    std::memset(out, 0xB0, sizeof out);
    GetIndPattern(out, 0, 39);
    EXPECT_EQ(std::memcmp(out, empty, 8), 0) << "outside the table: the empty pattern";
    GetIndPattern(out, 0, 38);
    EXPECT_EQ(out[7], 0x08);
}

TEST_F(Drawing, PatternFillsSetBitsInForeAndClearBitsInBack) {
    struct Case {
        COLORREF fore, back;
        int16_t pattern;
        const char* why;
    };
    const Case cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), 23, "black on white"},
        {RGB(255, 0, 0), RGB(0, 0, 255), 9, "the port's colours"},
        {RGB(0, 0, 0), RGB(255, 255, 255), 1, "solid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetForeColor(c.fore);
        RGBBackColor(&c.back);
        uint8_t pattern[8];
        GetIndPattern(pattern, 0, c.pattern);
        RECT r{0, 0, 16, 12};
        FillRectPattern(&r, pattern);
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 18; ++x) {
                COLORREF want = (x >= 16 || y >= 12) ? kWhitePixel : PatternBit(pattern, x, y) ? c.fore : c.back;
                ASSERT_EQ(Pixel(x, y), want) << x << "," << y;
            }
        }
        ClearWindow();
    }
}

TEST_F(Drawing, RegionFillFollowsTheRegion) {
    uint8_t pattern[8];
    GetIndPattern(pattern, 0, 4);
    HRGN rgn = CreateRectRgn(10, 10, 20, 20);
    HRGN other = CreateRectRgn(30, 10, 40, 14);
    CombineRgn(rgn, rgn, other, RGN_OR);
    FillRgnPattern(rgn, pattern);
    DeleteObject(other);
    DeleteObject(rgn);
    EXPECT_EQ(Pixel(10, 10), PatternBit(pattern, 10, 10) ? kBlackPixel : kWhitePixel);
    EXPECT_EQ(Pixel(11, 10), PatternBit(pattern, 11, 10) ? kBlackPixel : kWhitePixel);
    EXPECT_EQ(Pixel(30, 13), PatternBit(pattern, 30, 13) ? kBlackPixel : kWhitePixel);
    EXPECT_EQ(Pixel(25, 12), kWhitePixel) << "between the two parts";
    EXPECT_EQ(Pixel(30, 14), kWhitePixel) << "below the second part";
    EXPECT_EQ(Pixel(20, 15), kWhitePixel) << "right edge excluded";
}

TEST_F(Drawing, FrameRectOutlinesInsideTheRectangle) {
    RECT r{10, 10, 20, 16};
    PortFrameRect(&r);
    EXPECT_EQ(Pixel(10, 10), kBlackPixel);
    EXPECT_EQ(Pixel(19, 15), kBlackPixel);
    EXPECT_EQ(Pixel(15, 10), kBlackPixel);
    EXPECT_EQ(Pixel(10, 13), kBlackPixel);
    EXPECT_EQ(Pixel(20, 10), kWhitePixel) << "right edge excluded";
    EXPECT_EQ(Pixel(15, 16), kWhitePixel) << "bottom edge excluded";
    EXPECT_EQ(Pixel(15, 13), kWhitePixel) << "the inside is not filled";
}

TEST_F(Drawing, PatFrameRectIsASparseDottedFrame) {
    RECT r{8, 8, 40, 24};
    PatFrameRect(&r);
    int topBlack = 0, leftBlack = 0;
    for (int x = 8; x < 40; ++x) topBlack += Pixel(x, 8) == kBlackPixel;
    for (int y = 8; y < 24; ++y) leftBlack += Pixel(8, y) == kBlackPixel;
    EXPECT_GT(topBlack, 0);
    EXPECT_LT(topBlack, 32) << "dotted, not solid";
    EXPECT_GT(leftBlack, 0);
    EXPECT_LT(leftBlack, 16);
    for (int x = 9; x < 39; ++x) EXPECT_EQ(Pixel(x, 12), kWhitePixel);
    ClearWindow();
    RECT empty{20, 20, 20, 30};
    PatFrameRect(&empty);
    EXPECT_EQ(Pixel(20, 20), kWhitePixel);
}

TEST_F(Drawing, Highlights) {
    RECT black{10, 10, 14, 14};
    FillBlack(black);
    COLORREF fill = RGB(255, 255, 0);
    SetFillColor(&fill);
    RECT r{8, 8, 16, 16};
    EraseOrInvertRect(&r, kColourHighlight);
    EXPECT_EQ(Pixel(8, 8), fill) << "white takes the fill colour";
    EXPECT_EQ(Pixel(11, 11), kWhitePixel) << "black turns white";
    EXPECT_EQ(Pixel(16, 16), kWhitePixel) << "outside";
    ClearWindow();
    FillBlack(black);
    EraseOrInvertRect(&r, kInvertHighlight);
    EXPECT_EQ(Pixel(8, 8), kBlackPixel);
    EXPECT_EQ(Pixel(11, 11), kWhitePixel);
    EraseRect(&r);
    EXPECT_EQ(Pixel(8, 8), kWhitePixel);
}

TEST_F(Drawing, ClipRectLimitsLaterDrawing) {
    bool created = false;
    GetPortDC(&created);
    RECT clip{10, 10, 20, 20};
    ClipRect(&clip);
    uint8_t solid[8];
    GetIndPattern(solid, 0, 1);
    RECT all{0, 0, 40, 40};
    FillRectPattern(&all, solid);
    EXPECT_TRUE(RectVisibleInPort(&clip));
    RECT outside{30, 30, 35, 35};
    EXPECT_FALSE(RectVisibleInPort(&outside));
    ReleasePortDC(window);
    EXPECT_EQ(Pixel(10, 10), kBlackPixel);
    EXPECT_EQ(Pixel(19, 19), kBlackPixel);
    EXPECT_EQ(Pixel(9, 10), kWhitePixel);
    EXPECT_EQ(Pixel(20, 19), kWhitePixel);
}

TEST_F(Drawing, Polygons) {
    POINT square[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    Handle polygon = NewPolygon(4, square);
    OffsetPoly(polygon, MAKELONG(20, 10));
    PaintPoly(polygon);
    EXPECT_EQ(Pixel(21, 11), kBlackPixel);
    EXPECT_EQ(Pixel(19, 11), kWhitePixel);
    EXPECT_EQ(Pixel(5, 5), kWhitePixel) << "moved away from the origin";
    OffsetPoly(polygon, MAKELONG(-20 + 40, 0));
    FramePoly(polygon);
    EXPECT_EQ(Pixel(40, 10), kBlackPixel);
    EXPECT_EQ(Pixel(44, 14), kWhitePixel) << "framed, not filled";
    OffsetPoly(polygon, MAKELONG(20, 20));
    uint8_t stripes[8];
    GetIndPattern(stripes, 0, 25);  // FF 00 FF 00 ...
    FillPoly(polygon, stripes);
    EXPECT_EQ(Pixel(62, 32), kBlackPixel);
    EXPECT_EQ(Pixel(62, 33), kWhitePixel);
    DisposHandle(polygon);
}

TEST_F(Drawing, PinRectKeepsPointsOnePixelInside) {
    RECT r{10, 20, 30, 40};
    struct Case {
        POINT in, out;
        const char* why;
    };
    const Case cases[] = {
        {{5, 25}, {10, 25}, "left of it"},
        {{30, 25}, {29, 25}, "on the right edge"},
        {{50, 45}, {29, 39}, "beyond right and bottom"},
        {{15, 40}, {15, 39}, "on the bottom edge"},
        {{15, 10}, {15, 20}, "above it"},
        {{29, 39}, {29, 39}, "inside stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        POINT p = PinRect(&r, c.in);
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
    }
    POINT d = PtDifference(POINT{5, 7}, POINT{8, 2});
    EXPECT_EQ(d.x, -3);
    EXPECT_EQ(d.y, 5);
}

HBITMAP MakeCheckerBitmap(int w, int h) {
    HDC screen = GetDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(0, screen);
    HDC memory = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(memory, x, y, (x + y) % 2 ? RGB(0, 0, 0) : RGB(255, 0, 0));
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
}

TEST_F(Drawing, BitmapHandlesRoundTrip) {
    HBITMAP bitmap = MakeCheckerBitmap(5, 3);
    Handle block = BitmapToHandle(bitmap);
    ASSERT_NE(block, nullptr);
    int16_t width = 0, height = 0, rowBytes = 0;
    std::memcpy(&width, block + 2, 2);
    std::memcpy(&height, block + 4, 2);
    std::memcpy(&rowBytes, block + 6, 2);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(GetHandleSize(block), 14 + rowBytes * 3);
    HBITMAP copy = HandleToBitmap(block);
    ASSERT_NE(copy, 0);
    RECT r{0, 0, 10, 10};
    DrawBitmap(copy, &r);
    EXPECT_EQ(Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(1, 0), kBlackPixel);
    EXPECT_EQ(Pixel(4, 2), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(5, 0), kWhitePixel) << "cut to the bitmap's size";
    EXPECT_EQ(BitmapToHandle(0), nullptr);
    StoreHandleSize(block, 20);
    EXPECT_EQ(HandleToBitmap(block), 0) << "a block shorter than its header says";
    DisposHandle(block);
    DeleteObject(copy);
    DeleteObject(bitmap);
}

TEST_F(Drawing, DrawBitmapCopiesRectPlusOnePixel) {
    HBITMAP bitmap = MakeCheckerBitmap(20, 20);
    RECT r{30, 30, 33, 32};  // 4 x 3 pixels
    DrawBitmap(bitmap, &r);
    EXPECT_EQ(Pixel(33, 32), kBlackPixel);
    EXPECT_EQ(Pixel(34, 30), kWhitePixel);
    EXPECT_EQ(Pixel(30, 33), kWhitePixel);
    DeleteObject(bitmap);
}

TEST_F(Drawing, PictBitmapsPreferTheColourVersion) {
    const ProgramResourceTable* old = SetProgramResources(&kPlatformTestResources);
    ColourDisplay = true;
    struct Case {
        int16_t base, offset;
        COLORREF colour;
        const char* why;
    };
    const Case cases[] = {
        {5000, 2, RGB(0, 0, 255), "PICT5002a, the colour version"},
        {5000, 1, RGB(255, 0, 0), "no colour version: plain PICT5001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ClearWindow();
        RECT r{10, 10, 17, 13};  // stretched to 8 x 4
        EXPECT_TRUE(DrawPictBitmap(c.base, c.offset, &r, kBitmapCopy));
        EXPECT_EQ(Pixel(10, 10), c.colour);
        EXPECT_EQ(Pixel(17, 13), c.colour);
        EXPECT_EQ(Pixel(18, 13), kWhitePixel);
        EXPECT_EQ(Pixel(17, 14), kWhitePixel);
    }
    ClearWindow();
    RECT black{0, 0, 30, 30};
    FillBlack(black);
    RECT r{10, 10, 13, 13};
    EXPECT_TRUE(DrawPictBitmap(5000, 2, &r, kBitmapMasked));
    EXPECT_EQ(Pixel(11, 11), kBlackPixel) << "masked: AND with black stays black";

    ColourDisplay = false;
    ClearWindow();
    RECT plain{10, 10, 17, 13};
    EXPECT_TRUE(DrawPictBitmap(5000, 2, &plain, kBitmapCopy));
    EXPECT_EQ(Pixel(10, 10), RGB(255, 0, 0)) << "without a colour display: plain PICT5002";
    SetProgramResources(old);
}

TEST_F(Drawing, MissingPictBitmapDrawsNothing) {
    RECT r{0, 0, 10, 10};
    EXPECT_FALSE(DrawPictBitmap(30000, 1, &r, kBitmapCopy));
    EXPECT_EQ(Pixel(5, 5), kWhitePixel);
}

TEST_F(Drawing, LinesAndTextBoxes) {
    // The pen position lives in the DC, so lines are drawn on a held one
    // (as while painting).
    bool created = false;
    GetPortDC(&created);
    PortMoveTo(5, 50);
    PortLineTo(25, 50);
    ReleasePortDC(window);
    EXPECT_EQ(Pixel(5, 50), kBlackPixel);
    EXPECT_EQ(Pixel(24, 50), kBlackPixel);
    EXPECT_EQ(Pixel(25, 50), kWhitePixel) << "the end point is not drawn";
    RECT box{0, 60, 60, 140};
    TextBox("words wrap onto more lines here", -1, &box, DT_LEFT);
    int rowsWithInk = 0;
    for (int y = 60; y < 140; ++y) {
        bool ink = false;
        for (int x = 0; x < 60 && !ink; ++x) ink = Pixel(x, y) != kWhitePixel;
        rowsWithInk += ink;
    }
    EXPECT_GT(rowsWithInk, 20) << "more than one line of text";
}

}  // namespace

namespace {

int gActions = 0;
void CountAction() {
    ++gActions;
    if (gActions == 3) PushScreenButtonUp(190, 140);  // let go far outside
}

class Dragging : public PortTest {
protected:
    void SetUp() override {
        PortTest::SetUp();
        SetPort(window);
        ClearWindow();
        gActions = 0;
        rgn = CreateRectRgn(40, 40, 60, 60);
    }
    void TearDown() override {
        DeleteObject(rgn);
        PortTest::TearDown();
    }
    // Feeds the press and takes it from the queue, as the click handler
    // that starts a drag has done.
    void Press(int x, int y) {
        PushScreenButtonDown(x, y);
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (m.message == WM_LBUTTONDOWN) break;
        }
    }
    DWORD Drag() { return DragGrayRgn(rgn, POINT{50, 50}, &limit, &slop, 0, CountAction); }
    void ExpectOutlineGone() {
        for (int x = 38; x < 62; ++x) {
            ASSERT_EQ(Pixel(x, 40), kWhitePixel) << x;
            ASSERT_EQ(Pixel(x, 59), kWhitePixel) << x;
        }
    }
    HRGN rgn = 0;
    RECT limit{0, 0, 200, 150};
    RECT slop{0, 0, 100, 100};
};

TEST_F(Dragging, ReleaseInsideGivesTheOffset) {
    Press(50, 50);
    PushScreenMouseMove(60, 55);
    PushScreenButtonUp(60, 55);
    EXPECT_EQ(Drag(), MAKELONG(10, 5));
    EXPECT_EQ(gActions, 0) << "no movement outside: no action";
    ExpectOutlineGone();
}

TEST_F(Dragging, ReleaseWithoutMovementGivesZero) {
    Press(50, 50);
    PushScreenButtonUp(50, 50);
    EXPECT_EQ(Drag(), 0u);
    EXPECT_EQ(gActions, 0);
}

TEST_F(Dragging, ReleaseOutsideTheSlopAborts) {
    Press(50, 50);
    PushScreenMouseMove(150, 120);
    EXPECT_EQ(Drag(), kDragAborted);
    EXPECT_GE(gActions, 3) << "the action runs while outside";
    ExpectOutlineGone();
}

TEST_F(Dragging, EmptyRegionAborts) {
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(DragGrayRgn(empty, POINT{0, 0}, &limit, &slop, 0, nullptr), kDragAborted);
    DeleteObject(empty);
}

}  // namespace
