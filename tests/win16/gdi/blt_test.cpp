// Conformance of BitBlt and StretchBlt: monochrome and colour
// conversion, overlapping copies, stretching modes and mirroring.
#include <gtest/gtest.h>

#include "tests/win16/gdi/pixel_canvas.h"

namespace {

// Windows: a monochrome source's 0 (black) bits take the destination's
// text colour and its 1 (white) bits the destination's background colour.
TEST(BltConformance, MonochromeOntoColourUsesTextAndBackground) {
    PixelCanvas mono(4, 1, 1);
    mono.Fill(0, 0, 2, 1, RGB(0, 0, 0));
    PixelCanvas colour(4, 1);
    SetTextColor(colour.dc, RGB(255, 0, 0));
    SetBkColor(colour.dc, RGB(0, 0, 255));
    EXPECT_TRUE(BitBlt(colour.dc, 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(colour.Picture(), "rrbb");
}

// Windows: onto a monochrome destination, colour pixels equal to the
// source DC's background colour become white and all others black.
TEST(BltConformance, ColourOntoMonochromeKeysOnTheSourceBackground) {
    PixelCanvas colour(4, 1);
    colour.Fill(0, 0, 1, 1, RGB(0, 255, 0));
    colour.Fill(1, 0, 2, 1, RGB(255, 255, 255));
    colour.Fill(2, 0, 3, 1, RGB(0, 0, 255));
    colour.Fill(3, 0, 4, 1, RGB(0, 255, 0));
    SetBkColor(colour.dc, RGB(0, 255, 0));
    PixelCanvas mono(4, 1, 1);
    EXPECT_TRUE(BitBlt(mono.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.Picture(), ".##.") << "white, not the background, turns black too";
}

TEST(BltConformance, MonochromeOntoMonochromeCopiesBits) {
    PixelCanvas from(3, 1, 1);
    from.Fill(1, 0, 2, 1, RGB(0, 0, 0));
    PixelCanvas to(3, 1, 1);
    SetTextColor(to.dc, RGB(255, 255, 255));  // colours play no part
    SetBkColor(to.dc, RGB(0, 0, 0));
    BitBlt(to.dc, 0, 0, 3, 1, from.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(to.Picture(), ".#.");
}

// Scrolling: source and destination overlap on one bitmap.
TEST(BltConformance, OverlappingCopyReadsBeforeWriting) {
    struct Case { int from, to; const char* row; };
    const Case kCases[] = {{0, 1, "rr#r.."}, {1, 0, "#r...."}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.to);
        PixelCanvas canvas(6, 1);
        canvas.Fill(0, 0, 1, 1, RGB(255, 0, 0));
        canvas.Fill(1, 0, 2, 1, RGB(0, 0, 0));
        canvas.Fill(2, 0, 3, 1, RGB(255, 0, 0));
        BitBlt(canvas.dc, c.to, 0, 3, 1, canvas.dc, c.from, 0, SRCCOPY);
        EXPECT_EQ(canvas.Picture(), c.row);
    }
}

TEST(BltConformance, SourceOutsideItsBitmapLeavesTheDestination) {
    PixelCanvas from(2, 2);
    from.Clear(RGB(0, 0, 0));
    PixelCanvas to(4, 2);
    to.Clear(RGB(255, 0, 0));
    BitBlt(to.dc, 0, 0, 4, 2, from.dc, -1, 0, SRCCOPY);
    EXPECT_EQ(to.Picture(), Rows({"r##r", "r##r"}));
}

TEST(BltConformance, StretchEnlargesAndMirrors) {
    PixelCanvas from(2, 1);
    from.Fill(0, 0, 1, 1, RGB(255, 0, 0));
    PixelCanvas to(4, 2);
    StretchBlt(to.dc, 0, 0, 4, 2, from.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(to.Picture(), Rows({"rr..", "rr.."}));
    to.Clear(RGB(0, 0, 0));
    StretchBlt(to.dc, 3, 0, -4, 1, from.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(to.Picture(), Rows({"..rr", "####"})) << "a negative width mirrors";
}

// Windows: shrinking keeps black pixels in BLACKONWHITE (the default),
// white ones in WHITEONBLACK, and drops lines in COLORONCOLOR.
TEST(BltConformance, StretchModesWhenShrinking) {
    struct Case { int mode; const char* row; };
    const Case kCases[] = {{BLACKONWHITE, "##"}, {WHITEONBLACK, ".."}, {COLORONCOLOR, "#."}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        PixelCanvas from(4, 1);
        from.Fill(1, 0, 2, 1, RGB(0, 0, 0));
        from.Fill(2, 0, 3, 1, RGB(0, 0, 0));
        from.Fill(3, 0, 4, 1, RGB(255, 255, 255));
        PixelCanvas to(2, 1);
        to.Clear(RGB(255, 0, 0));
        SetStretchBltMode(to.dc, c.mode);
        StretchBlt(to.dc, 0, 0, 2, 1, from.dc, 0, 0, 4, 1, SRCCOPY);
        EXPECT_EQ(to.Picture(), c.row);
    }
}

TEST(BltConformance, BitBltWithAnotherMappingStretches) {
    PixelCanvas from(2, 2);
    from.Fill(0, 0, 1, 1, RGB(0, 0, 0));
    PixelCanvas to(4, 4);
    SetMapMode(to.dc, MM_ANISOTROPIC);
    SetViewportExt(to.dc, 2, 2);
    BitBlt(to.dc, 0, 0, 2, 2, from.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(to.Picture(), Rows({"##..", "##..", "....", "...."}));
}

TEST(BltConformance, BadArguments) {
    PixelCanvas canvas(2, 2);
    EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 2, 2, 0, 0, 0, SRCCOPY)) << "a source operation without a source";
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 0, 2, 2, 0, 0, 0, BLACKNESS)) << "no source needed";
    EXPECT_EQ(canvas.Picture(), Rows({"##", "##"}));
    EXPECT_FALSE(BitBlt(0, 0, 0, 2, 2, canvas.dc, 0, 0, SRCCOPY));
}

}  // namespace
