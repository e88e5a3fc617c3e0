// TextOut and ExtTextOut on a small bitmap: what is drawn covers exactly
// what GetTextExtent measures, alignment, opaque and clipped rectangles,
// spacing, and Windows-1252 characters.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/win16/gdi/text_canvas.h"
#include "win16/gdi/font.h"
#include "win16/gdi/text.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

struct ExtentCase {
    const char* face;
    int height;
    int weight;
    const char* text;
};

const ExtentCase kExtentCases[] = {
    {"Arial", -13, FW_NORMAL, "Total \xA3" "12.50"},
    {"Arial", -11, FW_BOLD, "WWW mmm iii"},
    {"Times New Roman", -16, FW_NORMAL, "Nominal Ledger"},
    {"Courier New", 13, FW_NORMAL, "0123456789"},
    {"System", 16, FW_BOLD, "Sales & Purchases"},
    {"Helv", -8, FW_NORMAL, "tiny"},
};

// Windows: in OPAQUE mode TextOut fills the text's cell, GetTextExtent's
// width by the font's height, with the background colour; the sum of
// GetCharWidth is that width.
TEST(TextOutConformance, OpaqueCellIsExactlyTheExtent) {
    TextCanvas canvas(240, 40);
    for (const ExtentCase& c : kExtentCases) {
        SCOPED_TRACE(c.text);
        canvas.Clear();
        canvas.UseFont(c.height, c.face, c.weight);
        SetBkMode(canvas.dc, OPAQUE);
        SetBkColor(canvas.dc, kRed);
        SetTextColor(canvas.dc, kBlue);
        int n = (int)strlen(c.text);
        DWORD extent = GetTextExtent(canvas.dc, c.text, n);
        TEXTMETRIC tm;
        GetTextMetrics(canvas.dc, &tm);
        EXPECT_EQ(HIWORD(extent), tm.tmHeight);
        int widths[256];
        GetCharWidth(canvas.dc, 0, 255, widths);
        int sum = 0;
        for (int i = 0; i < n; i++)
            sum += widths[(BYTE)c.text[i]];
        EXPECT_EQ(LOWORD(extent), sum);

        ASSERT_TRUE(TextOut(canvas.dc, 7, 5, c.text, n));
        EXPECT_TRUE(RectIs(canvas.InkBox(), {7, 5, 7 + LOWORD(extent), 5 + HIWORD(extent)}));
        EXPECT_GT(canvas.CountOf(PixelOf(kBlue)), 0) << "glyphs drawn";
    }
}

// Text is drawn without antialiasing: every pixel is the text colour, the
// background colour or untouched.
TEST(TextOutConformance, GlyphsAreSolidTextColour) {
    TextCanvas canvas(200, 30);
    canvas.UseFont(-15, "Times New Roman", FW_NORMAL, 1);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kBlue);
    TextOut(canvas.dc, 2, 2, "Quarterly VAT return", 20);
    int other = 0;
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++) {
            uint32_t p = canvas.Pixel(x, y);
            other += p != kWhitePixel && p != PixelOf(kBlue);
        }
    EXPECT_EQ(other, 0);
    EXPECT_GT(canvas.CountOf(PixelOf(kBlue)), 50);
}

// Windows: TA_LEFT/TA_CENTER/TA_RIGHT place the reference point at the
// cell's left, middle or right; TA_TOP/TA_BASELINE/TA_BOTTOM at its top,
// base line or bottom.
TEST(TextOutConformance, AlignmentMovesTheCellAroundTheReferencePoint) {
    TextCanvas canvas(200, 60);
    canvas.UseFont(-13, "Arial");
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kRed);
    const char* text = "Balance";
    int cx = ExtentX(canvas.dc, text);
    TEXTMETRIC tm;
    GetTextMetrics(canvas.dc, &tm);
    struct AlignCase { UINT align; int left; int top; const char* why; };
    const AlignCase kCases[] = {
        {TA_LEFT | TA_TOP, 100, 30, "left top"},
        {TA_CENTER | TA_TOP, 100 - cx / 2, 30, "centred"},
        {TA_RIGHT | TA_TOP, 100 - cx, 30, "right"},
        {TA_LEFT | TA_BASELINE, 100, 30 - tm.tmAscent, "base line"},
        {TA_RIGHT | TA_BOTTOM, 100 - cx, 30 - tm.tmHeight, "right bottom"},
    };
    for (const AlignCase& c : kCases) {
        SCOPED_TRACE(c.why);
        canvas.Clear();
        SetTextAlign(canvas.dc, c.align);
        EXPECT_EQ(GetTextAlign(canvas.dc), c.align);
        TextOut(canvas.dc, 100, 30, text, 7);
        EXPECT_TRUE(RectIs(canvas.BoxOf(PixelOf(kRed)),
                           {c.left, c.top, c.left + cx, c.top + tm.tmHeight}));
    }
    SetTextAlign(canvas.dc, TA_LEFT | TA_TOP);
}

// Windows: with TA_UPDATECP the text starts at the current position, which
// then moves to the end of the text (left aligned).
TEST(TextOutConformance, UpdateCpChainsTextOuts) {
    TextCanvas canvas(200, 30);
    canvas.UseFont(-13, "Arial");
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kRed);
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveTo(canvas.dc, 10, 4);
    TextOut(canvas.dc, 150, 20, "Net ", 4);  // x and y are ignored
    TextOut(canvas.dc, 0, 0, "total", 5);
    int cx = ExtentX(canvas.dc, "Net ") + ExtentX(canvas.dc, "total");
    DWORD position = GetCurrentPosition(canvas.dc);
    EXPECT_EQ(LOWORD(position), 10 + cx);
    EXPECT_EQ(HIWORD(position), 4);
    RECT box = canvas.BoxOf(PixelOf(kRed));
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 10 + cx);
    EXPECT_EQ(box.top, 4);
    SetTextAlign(canvas.dc, TA_LEFT);
}

// Windows: ETO_OPAQUE fills the rectangle with the background colour in
// any background mode, even with no text; ETO_CLIPPED keeps the text
// inside it.
TEST(ExtTextOutConformance, OpaqueAndClippedRectangles) {
    TextCanvas canvas(120, 40);
    canvas.UseFont(-20, "Arial", FW_BOLD);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetBkColor(canvas.dc, kRed);
    SetTextColor(canvas.dc, kBlue);
    RECT box = {10, 8, 50, 30};
    ASSERT_TRUE(ExtTextOut(canvas.dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr));
    EXPECT_TRUE(RectIs(canvas.BoxOf(PixelOf(kRed)), box));

    canvas.Clear();
    ExtTextOut(canvas.dc, 0, 0, ETO_CLIPPED, &box, "WWWWWWWW", 8, nullptr);
    RECT ink = canvas.InkBox();
    EXPECT_GE(ink.left, box.left);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.right, box.right);
    EXPECT_LE(ink.bottom, box.bottom);
    EXPECT_GT(canvas.CountOf(PixelOf(kBlue)), 0);

    canvas.Clear();
    ExtTextOut(canvas.dc, 0, 0, 0, &box, "WWWWWWWW", 8, nullptr);
    EXPECT_GT(canvas.InkBox().right, box.right) << "no ETO_CLIPPED, no clipping";
}

// Windows: lpDx gives the distance from each character to the next,
// replacing the font's advances.
TEST(ExtTextOutConformance, DxSpacesTheCharacters) {
    TextCanvas canvas(200, 30);
    canvas.UseFont(-13, "Arial");
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kRed);
    int dx[5] = {20, 20, 20, 20, 20};
    ExtTextOut(canvas.dc, 5, 5, 0, nullptr, "abcde", 5, dx);
    RECT box = canvas.InkBox();
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 105);
}

// Windows: character extra is added after every character, and
// justification spreads its pixels over the break characters; both count
// in GetTextExtent and in what is drawn.
TEST(TextOutConformance, CharacterExtraAndJustificationWidenTheText) {
    TextCanvas canvas(220, 30);
    canvas.UseFont(-13, "Arial");
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kRed);
    const char* text = "Cash at bank";
    int plain = ExtentX(canvas.dc, text);

    EXPECT_EQ(SetTextCharacterExtra(canvas.dc, 3), 0);
    EXPECT_EQ(GetTextCharacterExtra(canvas.dc), 3);
    EXPECT_EQ(ExtentX(canvas.dc, text), plain + 3 * 12);
    TextOut(canvas.dc, 0, 0, text, 12);
    EXPECT_EQ(canvas.InkBox().right, plain + 3 * 12);
    SetTextCharacterExtra(canvas.dc, 0);

    canvas.Clear();
    EXPECT_EQ(SetTextJustification(canvas.dc, 7, 2), 1);
    EXPECT_EQ(ExtentX(canvas.dc, text), plain + 7);
    TextOut(canvas.dc, 0, 0, text, 12);
    EXPECT_EQ(canvas.InkBox().right, plain + 7);
    SetTextJustification(canvas.dc, 0, 0);
    EXPECT_EQ(ExtentX(canvas.dc, text), plain);
}

// Strings are Windows-1252: 0xA3 draws the pound sign, not the box of a
// missing glyph, and not nothing.
TEST(TextOutConformance, PoundSignDrawsFromWindows1252) {
    TextCanvas canvas(40, 30);
    canvas.UseFont(-20, "Arial");
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kBlue);
    TextOut(canvas.dc, 4, 2, "\xA3", 1);
    int pound = canvas.CountOf(PixelOf(kBlue));
    EXPECT_GT(pound, 10);
    std::vector<uint32_t> poundPixels;
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++)
            poundPixels.push_back(canvas.Pixel(x, y));

    canvas.Clear();
    TextOut(canvas.dc, 4, 2, "\x81", 1);  // unassigned: the missing-glyph box
    std::vector<uint32_t> boxPixels;
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++)
            boxPixels.push_back(canvas.Pixel(x, y));
    EXPECT_NE(poundPixels, boxPixels);
}

// An underlined font draws one bar under the whole extent, inside the cell.
TEST(TextOutConformance, UnderlineSpansTheExtent) {
    TextCanvas canvas(200, 30);
    canvas.UseFont(-13, "Arial", FW_NORMAL, 0, 1);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kBlue);
    const char* text = "Sub-total";
    int cx = ExtentX(canvas.dc, text);
    TEXTMETRIC tm;
    GetTextMetrics(canvas.dc, &tm);
    TextOut(canvas.dc, 3, 3, text, 9);
    int fullRows = 0;
    for (int y = 3 + tm.tmAscent; y < 3 + tm.tmHeight; y++) {
        bool full = true;
        for (int x = 3; x < 3 + cx; x++)
            full = full && canvas.Pixel(x, y) == PixelOf(kBlue);
        fullRows += full;
    }
    EXPECT_GE(fullRows, 1);
}

// Windows: under a scaling mapping mode the font's height is in logical
// units, so text grows with the mapping, and extents come back logical.
TEST(TextOutConformance, TextScalesWithTheMapping) {
    TextCanvas canvas(240, 60);
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    SetWindowExt(canvas.dc, 1, 1);
    SetViewportExt(canvas.dc, 2, 2);
    canvas.UseFont(-10, "Arial");
    TEXTMETRIC tm;
    GetTextMetrics(canvas.dc, &tm);
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 10, 1);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kRed);
    const char* text = "Scaled";
    int logical = ExtentX(canvas.dc, text);
    TextOut(canvas.dc, 5, 5, text, 6);
    RECT box = canvas.BoxOf(PixelOf(kRed));
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_NEAR(box.right - box.left, 2 * logical, 1);
    // The device em was 20 pixels: what was drawn is a 20-pixel font.
    SetMapMode(canvas.dc, MM_TEXT);
    canvas.UseFont(-20, "Arial");
    EXPECT_EQ(ExtentX(canvas.dc, text), box.right - box.left);
}

// On a vector target (a printer's page) text goes out as cairo glyphs at
// the same places: the ink lies inside the measured cell.
TEST(TextOutConformance, VectorTargetsDrawRealGlyphs) {
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 40);
    cairo_t* cr = cairo_create(page);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    DcDevice device = *ScreenDevice();
    device.technology = DT_RASPRINTER;
    HDC dc = NewVectorDC(cr, &device, 200, 40);
    ASSERT_NE(dc, 0);
    HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
    HFONT old = (HFONT)SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const char* text = "Page 1 of 3";
    int cx = ExtentX(dc, text);
    int cy = ExtentY(dc, text);
    EXPECT_TRUE(TextOut(dc, 10, 10, text, 11));
    cairo_surface_flush(page);
    const unsigned char* data = cairo_image_surface_get_data(page);
    int stride = cairo_image_surface_get_stride(page);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 200; x++) {
            uint32_t p;
            memcpy(&p, data + y * stride + x * 4, 4);
            if ((p & 0xFFFFFF) == kWhitePixel)
                continue;
            bool in = x >= 10 && x < 10 + cx && y >= 10 && y < 10 + cy;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    cairo_destroy(cr);
    cairo_surface_destroy(page);
}

// GrayString draws the text through a 50 % pattern: about half of the
// text's pixels, each of them a pixel the text itself covers, in the
// brush's colour (the text colour when there is no brush).
TEST(GrayStringConformance, DrawsHalfTheTextThroughAPattern) {
    TextCanvas canvas(160, 30);
    canvas.UseFont(-16, "Arial", FW_BOLD);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, kBlue);
    const char* text = "Disabled";
    TextOut(canvas.dc, 4, 4, text, 8);
    std::vector<bool> ink;
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++)
            ink.push_back(canvas.Pixel(x, y) == PixelOf(kBlue));
    int full = canvas.CountOf(PixelOf(kBlue));

    for (HBRUSH brush : {(HBRUSH)0, CreateSolidBrush(kRed)}) {
        SCOPED_TRACE(brush ? "red brush" : "no brush");
        canvas.Clear();
        ASSERT_TRUE(GrayString(canvas.dc, brush, nullptr, (LPARAM)text, 0, 4, 4, 0, 0));
        uint32_t colour = PixelOf(brush ? kRed : kBlue);
        int grey = 0;
        for (int y = 0; y < canvas.height; y++)
            for (int x = 0; x < canvas.width; x++) {
                uint32_t p = canvas.Pixel(x, y);
                if (p == kWhitePixel)
                    continue;
                EXPECT_EQ(p, colour);
                EXPECT_TRUE(ink[y * canvas.width + x]) << x << "," << y;
                grey++;
            }
        EXPECT_GT(grey, full / 4);
        EXPECT_LT(grey, full * 3 / 4);
        if (brush)
            DeleteObject(brush);
    }
}

TEST(TextOutConformance, BadArgumentsFail) {
    TextCanvas canvas(20, 20);
    EXPECT_FALSE(TextOut(0, 0, 0, "x", 1));
    EXPECT_FALSE(TextOut(canvas.dc, 0, 0, nullptr, 3));
    EXPECT_TRUE(TextOut(canvas.dc, 0, 0, "", 0));
    EXPECT_EQ(GetTextExtent(canvas.dc, "abc", 0), (DWORD)MAKELONG(0, ExtentY(canvas.dc, "a")));
    EXPECT_TRUE(RectIs(canvas.InkBox(), {0, 0, 0, 0}));
}

}  // namespace
