// Conformance of the raster operations: every binary one (SetROP2) with a
// pen on known destination bits, and the ternary ones of BitBlt with known
// pattern, source and destination bits.
#include <gtest/gtest.h>

#include "tests/win16/gdi/pixel_canvas.h"

namespace {

// Colours whose channels hold all four pen/destination bit pairs.
const COLORREF kPen = RGB(0xF0, 0xCC, 0x0F);
const COLORREF kDest = RGB(0xAA, 0x3C, 0x55);

uint32_t Bits(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

struct Rop2Case {
    int rop2;
    uint32_t (*result)(uint32_t pen, uint32_t dest);
    const char* name;
};

const Rop2Case kRop2Cases[] = {
    {R2_BLACK, [](uint32_t, uint32_t) { return 0u; }, "R2_BLACK"},
    {R2_NOTMERGEPEN, [](uint32_t p, uint32_t d) { return ~(p | d); }, "R2_NOTMERGEPEN"},
    {R2_MASKNOTPEN, [](uint32_t p, uint32_t d) { return ~p & d; }, "R2_MASKNOTPEN"},
    {R2_NOTCOPYPEN, [](uint32_t p, uint32_t) { return ~p; }, "R2_NOTCOPYPEN"},
    {R2_MASKPENNOT, [](uint32_t p, uint32_t d) { return p & ~d; }, "R2_MASKPENNOT"},
    {R2_NOT, [](uint32_t, uint32_t d) { return ~d; }, "R2_NOT"},
    {R2_XORPEN, [](uint32_t p, uint32_t d) { return p ^ d; }, "R2_XORPEN"},
    {R2_NOTMASKPEN, [](uint32_t p, uint32_t d) { return ~(p & d); }, "R2_NOTMASKPEN"},
    {R2_MASKPEN, [](uint32_t p, uint32_t d) { return p & d; }, "R2_MASKPEN"},
    {R2_NOTXORPEN, [](uint32_t p, uint32_t d) { return ~(p ^ d); }, "R2_NOTXORPEN"},
    {R2_NOP, [](uint32_t, uint32_t d) { return d; }, "R2_NOP"},
    {R2_MERGENOTPEN, [](uint32_t p, uint32_t d) { return ~p | d; }, "R2_MERGENOTPEN"},
    {R2_COPYPEN, [](uint32_t p, uint32_t) { return p; }, "R2_COPYPEN"},
    {R2_MERGEPENNOT, [](uint32_t p, uint32_t d) { return p | ~d; }, "R2_MERGEPENNOT"},
    {R2_MERGEPEN, [](uint32_t p, uint32_t d) { return p | d; }, "R2_MERGEPEN"},
    {R2_WHITE, [](uint32_t, uint32_t) { return 0xFFFFFFu; }, "R2_WHITE"},
};

// Windows: SetROP2 combines the pen with each destination pixel bit by
// bit, for lines and for the brush inside figures alike.
TEST(RopConformance, EveryBinaryOperationOnPenAndBrush) {
    for (const Rop2Case& c : kRop2Cases) {
        SCOPED_TRACE(c.name);
        PixelCanvas canvas(3, 2);
        canvas.Clear(kDest);
        EXPECT_EQ(SetROP2(canvas.dc, c.rop2), R2_COPYPEN);
        Selected pen(canvas.dc, CreatePen(PS_SOLID, 1, kPen));
        MoveTo(canvas.dc, 0, 0);
        LineTo(canvas.dc, 3, 0);
        Selected brush(canvas.dc, CreateSolidBrush(kPen));
        Selected nullPen(canvas.dc, GetStockObject(NULL_PEN));
        Rectangle(canvas.dc, 0, 1, 4, 3);
        uint32_t expected = c.result(Bits(kPen), Bits(kDest)) & 0xFFFFFF;
        EXPECT_EQ(canvas.Pixel(1, 0), expected) << "pen";
        EXPECT_EQ(canvas.Pixel(1, 1), expected) << "brush";
    }
}

struct Rop3Case {
    DWORD rop;
    uint32_t (*result)(uint32_t p, uint32_t s, uint32_t d);
    const char* name;
};

const Rop3Case kRop3Cases[] = {
    {SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }, "SRCCOPY"},
    {SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }, "SRCAND"},
    {SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }, "SRCPAINT"},
    {SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }, "SRCINVERT"},
    {SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }, "SRCERASE"},
    {NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }, "NOTSRCCOPY"},
    {NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }, "NOTSRCERASE"},
    {MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }, "MERGECOPY"},
    {MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }, "MERGEPAINT"},
    {PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }, "PATCOPY"},
    {PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }, "PATPAINT"},
    {PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }, "PATINVERT"},
    {DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }, "DSTINVERT"},
    {BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }, "BLACKNESS"},
    {WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }, "WHITENESS"},
    {0x00F50225, [](uint32_t p, uint32_t, uint32_t d) { return p | ~d; }, "brush OR NOT destination"},
    {0x00AF0229, [](uint32_t p, uint32_t, uint32_t d) { return ~p | d; }, "NOT brush OR destination"},
    {0x00A000C9, [](uint32_t p, uint32_t, uint32_t d) { return p & d; }, "brush AND destination"},
    {0x00A50065, [](uint32_t p, uint32_t, uint32_t d) { return ~(p ^ d); }, "NOT (brush XOR destination)"},
};

// Windows: a ternary raster operation is the boolean function of
// pattern, source and destination that its code's table gives. With the
// red channels 0xF0, 0xCC and 0xAA every combination of bits occurs, so
// the red result is the code's table itself.
TEST(RopConformance, TernaryOperationsOnKnownBits) {
    const COLORREF pattern = RGB(0xF0, 0x0F, 0x96);
    const COLORREF source = RGB(0xCC, 0x33, 0x5A);
    const COLORREF dest = RGB(0xAA, 0x55, 0x3C);
    for (const Rop3Case& c : kRop3Cases) {
        SCOPED_TRACE(c.name);
        PixelCanvas from(2, 2);
        from.Clear(source);
        PixelCanvas to(2, 2);
        to.Clear(dest);
        Selected brush(to.dc, CreateSolidBrush(pattern));
        EXPECT_TRUE(BitBlt(to.dc, 0, 0, 1, 2, from.dc, 0, 0, c.rop));
        uint32_t expected = c.result(Bits(pattern), Bits(source), Bits(dest)) & 0xFFFFFF;
        EXPECT_EQ(to.Pixel(0, 1), expected);
        EXPECT_EQ((to.Pixel(0, 0) >> 16) & 0xFF, (c.rop >> 16) & 0xFF) << "the code's own table";
        EXPECT_EQ(to.Pixel(1, 0), Bits(dest)) << "outside the blt";
    }
}

// The patterned ones the program uses, with a checker brush: the brush
// bits, not only its colour, enter the operation.
TEST(RopConformance, PatternOperationsFollowTheBrushBits) {
    static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP cell = CreateBitmap(8, 8, 1, 1, kChecker);
    HBRUSH grey = CreatePatternBrush(cell);
    DeleteObject(cell);
    PixelCanvas canvas(4, 2);
    canvas.Fill(0, 0, 4, 1, RGB(0, 0, 0));
    Selected brush(canvas.dc, grey);
    // Text colour black for 0 bits, background white for 1 bits.
    PatBlt(canvas.dc, 0, 0, 4, 2, 0x00AF0229);
    EXPECT_EQ(canvas.Picture(), Rows({".#.#", "...."})) << "NOT brush OR destination dims black";
    PatBlt(canvas.dc, 0, 0, 4, 2, 0x00A000C9);
    EXPECT_EQ(canvas.Picture(), Rows({"####", ".#.#"})) << "brush AND destination";
}

TEST(RopConformance, PatBltRefusesOperationsWithASource) {
    PixelCanvas canvas(2, 2);
    EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(SetROP2(canvas.dc, 0), 0) << "an unknown ROP2 is refused";
    EXPECT_EQ(GetROP2(canvas.dc), R2_COPYPEN);
}

}  // namespace
