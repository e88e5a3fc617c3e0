// Conformance of device-independent bitmaps drawn with SetDIBitsToDevice
// and StretchDIBits: 1, 4, 8 and 24 bits a pixel, both headers, bottom-up
// rows and partial scan ranges.
#include <gtest/gtest.h>

#include <vector>

#include "tests/win16/gdi/pixel_canvas.h"

namespace {

void Put32(std::vector<uint8_t>* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>* b, uint16_t v) {
    b->push_back(static_cast<uint8_t>(v));
    b->push_back(static_cast<uint8_t>(v >> 8));
}

// A DIB header with its colour table, built byte by byte.
std::vector<uint8_t> InfoHeader(int width, int height, int bits, const std::vector<COLORREF>& table) {
    std::vector<uint8_t> b;
    Put32(&b, 40);
    Put32(&b, static_cast<uint32_t>(width));
    Put32(&b, static_cast<uint32_t>(height));
    Put16(&b, 1);
    Put16(&b, static_cast<uint16_t>(bits));
    Put32(&b, BI_RGB);
    for (int i = 0; i < 5; ++i) Put32(&b, i == 3 ? static_cast<uint32_t>(table.size()) : 0);
    for (COLORREF c : table) {
        b.push_back(GetBValue(c));
        b.push_back(GetGValue(c));
        b.push_back(GetRValue(c));
        b.push_back(0);
    }
    return b;
}

std::vector<uint8_t> CoreHeader(int width, int height, int bits, const std::vector<COLORREF>& table) {
    std::vector<uint8_t> b;
    Put32(&b, 12);
    Put16(&b, static_cast<uint16_t>(width));
    Put16(&b, static_cast<uint16_t>(height));
    Put16(&b, 1);
    Put16(&b, static_cast<uint16_t>(bits));
    for (COLORREF c : table) {
        b.push_back(GetBValue(c));
        b.push_back(GetGValue(c));
        b.push_back(GetRValue(c));
    }
    return b;
}

const BITMAPINFO* Info(const std::vector<uint8_t>& header) {
    return reinterpret_cast<const BITMAPINFO*>(header.data());
}

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0), kBlack = RGB(0, 0, 0);

struct DibCase {
    std::vector<uint8_t> header;
    std::vector<uint8_t> bits;  // bottom row first, rows padded to 32 bits
    const char* why;
};

// Every case draws the same 3 x 2 picture: top row red, blue, green;
// bottom row black, black, red.
std::vector<DibCase> SamePictureCases() {
    std::vector<COLORREF> table = {kBlack, kRed, kBlue, kGreen};
    return {
        {InfoHeader(3, 2, 8, table), {0, 0, 1, 0, 1, 2, 3, 0}, "8 bits, info header"},
        {InfoHeader(3, 2, 4, table), {0x00, 0x10, 0, 0, 0x12, 0x30, 0, 0}, "4 bits"},
        {CoreHeader(3, 2, 8, table), {0, 0, 1, 0, 1, 2, 3, 0}, "8 bits, core header"},
        {InfoHeader(3, 2, 24, {}),
         {0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0},
         "24 bits, blue green red"},
    };
}

TEST(DibConformance, EveryFormatDrawsBottomUp) {
    for (const DibCase& c : SamePictureCases()) {
        SCOPED_TRACE(c.why);
        PixelCanvas canvas(4, 3);
        EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 1, 1, 3, 2, 0, 0, 0, 2, c.bits.data(), Info(c.header),
                                    DIB_RGB_COLORS),
                  2);
        EXPECT_EQ(canvas.Picture(), Rows({"....", ".rbg", ".##r"}));
    }
}

TEST(DibConformance, OneBitDibsUseTheirTable) {
    std::vector<uint8_t> header = CoreHeader(10, 1, 1, {kRed, kBlue});
    std::vector<uint8_t> bits = {0xA0, 0x40, 0, 0};
    PixelCanvas canvas(10, 1);
    SetDIBitsToDevice(canvas.dc, 0, 0, 10, 1, 0, 0, 0, 1, bits.data(), Info(header), DIB_RGB_COLORS);
    EXPECT_EQ(canvas.Picture(), "brbrrrrrrb");
    PixelCanvas mono(10, 1, 1);
    std::vector<uint8_t> blackWhite = InfoHeader(10, 1, 1, {kBlack, RGB(255, 255, 255)});
    SetDIBitsToDevice(mono.dc, 0, 0, 10, 1, 0, 0, 0, 1, bits.data(), Info(blackWhite), DIB_RGB_COLORS);
    EXPECT_EQ(mono.Picture(), ".#.######.") << "onto a monochrome bitmap by brightness";
}

// A band of a larger DIB: only the scan lines given are drawn; the
// source rectangle's y counts from the bottom.
TEST(DibConformance, PartialScanRanges) {
    std::vector<uint8_t> header = InfoHeader(2, 4, 8, {kBlack, kRed, kBlue, kGreen});
    // DIB rows from the bottom: 0 black, 1 red, 2 blue, 3 green.
    const uint8_t row1[] = {1, 1, 0, 0};
    const uint8_t rows12[] = {1, 1, 0, 0, 2, 2, 0, 0};
    PixelCanvas canvas(2, 4);
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 2, 4, 0, 0, 1, 1, row1, Info(header), DIB_RGB_COLORS), 1);
    EXPECT_EQ(canvas.Picture(), Rows({"..", "..", "rr", ".."})) << "DIB row 1 is the third from the top";
    canvas.Clear(RGB(255, 255, 255));
    SetDIBitsToDevice(canvas.dc, 0, 0, 2, 2, 0, 1, 1, 2, rows12, Info(header), DIB_RGB_COLORS);
    EXPECT_EQ(canvas.Picture(), Rows({"bb", "rr", "..", ".."})) << "source rows 1 and 2 at the top";
}

TEST(DibConformance, StretchDIBitsScales) {
    DibCase c = SamePictureCases()[0];
    PixelCanvas canvas(6, 4);
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 6, 4, 0, 0, 3, 2, c.bits.data(), Info(c.header), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    EXPECT_EQ(canvas.Picture(), Rows({"rrbbgg", "rrbbgg", "####rr", "####rr"}));
    canvas.Clear(RGB(255, 255, 255));
    StretchDIBits(canvas.dc, 0, 0, 1, 1, 2, 1, 1, 1, c.bits.data(), Info(c.header), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(PixelChar(canvas.Pixel(0, 0)), 'g') << "source (2, 1) from the bottom is the top-right pixel";
}

TEST(DibConformance, UnreadableHeadersDrawNothing) {
    PixelCanvas canvas(2, 2);
    std::vector<uint8_t> bits(16, 0);
    std::vector<uint8_t> badBits = InfoHeader(2, 2, 7, {});
    std::vector<uint8_t> topDown = InfoHeader(2, -2, 8, {kBlack});
    std::vector<uint8_t> badSize = InfoHeader(2, 2, 8, {kBlack});
    badSize[0] = 20;
    std::vector<uint8_t> rle = InfoHeader(2, 2, 8, {kBlack});
    rle[16] = BI_RLE8;
    for (const auto* h : {&badBits, &topDown, &badSize, &rle}) {
        EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 2, 2, 0, 0, 0, 2, bits.data(), Info(*h), DIB_RGB_COLORS), 0);
    }
    std::vector<uint8_t> good = InfoHeader(2, 2, 8, {kBlack});
    EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 0, 0, 2, 2, 0, 0, 0, 2, bits.data(), Info(good), DIB_PAL_COLORS), 0);
    EXPECT_EQ(canvas.InkBox().right, 0);
}

}  // namespace
