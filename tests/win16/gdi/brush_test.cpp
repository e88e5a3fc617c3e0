// Conformance of brushes: pattern brushes from monochrome and colour
// bitmaps, their orientation and origin, and the hatches.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/win16/gdi/pixel_canvas.h"

namespace {

// An "L" in the top-left corner: 0 bits at (0..3, 0) and (0, 1); rows of
// a monochrome bitmap are 16 bits, the first byte leftmost.
const BYTE kCornerL[16] = {0x0F, 0, 0x7F, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};

HBRUSH CornerBrush() {
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, kCornerL);
    HBRUSH brush = CreatePatternBrush(bits);
    EXPECT_TRUE(DeleteObject(bits)) << "the brush keeps its own copy";
    return brush;
}

// Windows: a monochrome pattern's 0 bits take the text colour and its 1
// bits the background colour; the bitmap's first row is the top.
TEST(BrushConformance, MonochromePatternTakesTextAndBackgroundColours) {
    PixelCanvas canvas(10, 3);
    SetTextColor(canvas.dc, RGB(255, 0, 0));
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    HBRUSH brush = CornerBrush();
    RECT r{0, 0, 10, 3};
    FillRect(canvas.dc, &r, brush);
    EXPECT_EQ(canvas.Picture(), Rows({"rrrrbbbbrr", "rbbbbbbbrb", "bbbbbbbbbb"}));
    DeleteObject(brush);
}

TEST(BrushConformance, BrushOriginMovesThePattern) {
    PixelCanvas canvas(6, 3);
    SetBkColor(canvas.dc, RGB(255, 255, 255));
    HBRUSH brush = CornerBrush();
    EXPECT_EQ(SetBrushOrg(canvas.dc, 2, 1), 0u);
    EXPECT_EQ(GetBrushOrg(canvas.dc), (DWORD)MAKELONG(2, 1));
    RECT r{0, 0, 6, 3};
    FillRect(canvas.dc, &r, brush);
    EXPECT_EQ(canvas.Picture(), Rows({"......", "..####", "..#..."}));
    DeleteObject(brush);
}

TEST(BrushConformance, ColourPatternKeepsItsColours) {
    PixelCanvas cell(8, 8);
    cell.Fill(0, 0, 4, 8, RGB(0, 255, 0));
    cell.Fill(0, 0, 8, 1, RGB(255, 0, 0));
    HBRUSH brush = CreatePatternBrush(cell.bitmap);
    PixelCanvas canvas(10, 2);
    SetTextColor(canvas.dc, RGB(0, 0, 255));  // not used by a colour pattern
    RECT r{0, 0, 10, 2};
    FillRect(canvas.dc, &r, brush);
    EXPECT_EQ(canvas.Picture(), Rows({"rrrrrrrrrr", "gggg....gg"}));
    DeleteObject(brush);
}

struct HatchCase {
    int hatch;
    const char* cell;
};

const HatchCase kHatches[] = {
    {HS_HORIZONTAL, "########\n........\n........\n........\n........\n........\n........\n........"},
    {HS_VERTICAL, "#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#......."},
    {HS_FDIAGONAL, "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n.......#"},
    {HS_BDIAGONAL, ".......#\n......#.\n.....#..\n....#...\n...#....\n..#.....\n.#......\n#......."},
    {HS_CROSS, "########\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#......."},
    {HS_DIAGCROSS, "#......#\n.#....#.\n..#..#..\n...##...\n...##...\n..#..#..\n.#....#.\n#......#"},
};

TEST(BrushConformance, TheSixHatches) {
    for (const HatchCase& c : kHatches) {
        SCOPED_TRACE(c.hatch);
        PixelCanvas canvas(8, 8);
        HBRUSH brush = CreateHatchBrush(c.hatch, RGB(0, 0, 0));
        RECT r{0, 0, 8, 8};
        FillRect(canvas.dc, &r, brush);
        EXPECT_EQ(canvas.Picture(), c.cell);
        DeleteObject(brush);
    }
    EXPECT_EQ(CreateHatchBrush(6, RGB(0, 0, 0)), 0) << "no seventh hatch";
}

// Windows: a hatch's background takes the background colour in OPAQUE
// mode and is left alone in TRANSPARENT mode.
TEST(BrushConformance, HatchBackgroundFollowsTheMode) {
    struct Case { int mode; const char* row; };
    const Case kCases[] = {{OPAQUE, "#bbbbbbb#b"}, {TRANSPARENT, "#rrrrrrr#r"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        PixelCanvas canvas(10, 1);
        canvas.Clear(RGB(255, 0, 0));
        SetBkMode(canvas.dc, c.mode);
        SetBkColor(canvas.dc, RGB(0, 0, 255));
        HBRUSH brush = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
        RECT r{0, 0, 10, 1};
        FillRect(canvas.dc, &r, brush);
        EXPECT_EQ(canvas.Picture(), c.row);
        DeleteObject(brush);
    }
}

TEST(BrushConformance, StockBrushesAndIndirectBrushes) {
    struct Case { int stock; uint32_t pixel; };
    const Case kCases[] = {{WHITE_BRUSH, 0xFFFFFF}, {LTGRAY_BRUSH, 0xC0C0C0}, {GRAY_BRUSH, 0x808080},
                           {DKGRAY_BRUSH, 0x404040}, {BLACK_BRUSH, 0x000000}};
    for (const Case& c : kCases) {
        PixelCanvas canvas(1, 1);
        canvas.Clear(RGB(255, 0, 0));
        RECT r{0, 0, 1, 1};
        FillRect(canvas.dc, &r, (HBRUSH)GetStockObject(c.stock));
        EXPECT_EQ(canvas.Pixel(0, 0), c.pixel) << c.stock;
    }
    LOGBRUSH log{BS_HATCHED, RGB(0, 0, 255), HS_CROSS};
    HBRUSH brush = CreateBrushIndirect(&log);
    LOGBRUSH back;
    std::memset(&back, 0xB0, sizeof back);
    EXPECT_EQ(GetObject(brush, sizeof back, &back), (int)sizeof(LOGBRUSH));
    EXPECT_EQ(back.lbStyle, (UINT)BS_HATCHED);
    EXPECT_EQ(back.lbColor, RGB(0, 0, 255));
    EXPECT_EQ(back.lbHatch, HS_CROSS);
    DeleteObject(brush);
    PixelCanvas canvas(2, 2);
    RECT r{0, 0, 2, 2};
    FillRect(canvas.dc, &r, (HBRUSH)GetStockObject(NULL_BRUSH));
    EXPECT_EQ(canvas.InkBox().right, 0) << "the null brush fills nothing";
}

}  // namespace
