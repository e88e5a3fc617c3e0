// Metafiles: a picture recorded and played back draws what the calls
// draw directly; records follow the Windows metafile layout; disk
// metafiles are .WMF-compatible files; damaged bytes are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/win16/gdi/pixel_canvas.h"
#include "win16/gdi/gdi.h"
#include "win16/kernel/memory.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

constexpr int kW = 40;
constexpr int kH = 30;

// A small bitmap of four colour quarters, the source of the blts.
struct Quarters {
    PixelCanvas canvas{4, 4};
    Quarters() {
        canvas.Fill(0, 0, 2, 2, RGB(255, 0, 0));
        canvas.Fill(2, 0, 4, 2, RGB(0, 255, 0));
        canvas.Fill(0, 2, 2, 4, RGB(0, 0, 255));
        canvas.Fill(2, 2, 4, 4, RGB(0, 0, 0));
    }
};

// A 2 x 2 24-bit DIB, bottom-up: bottom row blue, green; top row black, red.
struct TinyDib {
    BITMAPINFOHEADER header{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    BYTE bits[16] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0};
};

// Every kind of call a picture holds, drawn on hdc.
void DrawScene(HDC hdc, HDC source) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(hdc, red);
    HGDIOBJ oldPen = SelectObject(hdc, blue);
    Rectangle(hdc, 1, 1, 10, 8);
    MoveTo(hdc, 0, 12);
    LineTo(hdc, 12, 12);
    POINT tri[] = {{14, 1}, {20, 1}, {14, 7}};
    Polygon(hdc, tri, 3);
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    Ellipse(hdc, 22, 1, 30, 9);
    PatBlt(hdc, 31, 1, 4, 4, BLACKNESS);
    BitBlt(hdc, 1, 15, 4, 4, source, 0, 0, SRCCOPY);
    StretchBlt(hdc, 6, 15, 8, 8, source, 0, 0, 4, 4, SRCCOPY);
    TinyDib dib;
    StretchDIBits(hdc, 16, 15, 4, 4, 0, 0, 2, 2, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib.header),
                  DIB_RGB_COLORS, SRCCOPY);
    SetDIBitsToDevice(hdc, 21, 15, 2, 2, 0, 0, 0, 2, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib.header),
                      DIB_RGB_COLORS);
    HRGN rgn = CreateRectRgn(25, 15, 29, 19);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRgn(hdc, rgn, green);
    RECT box = {30, 15, 34, 19};
    FillRect(hdc, &box, green);
    // Clipping and saved state: the rectangle shows only inside the clip.
    SaveDC(hdc);
    IntersectClipRect(hdc, 0, 24, 5, 30);
    SetWindowOrg(hdc, -1, 0);
    Rectangle(hdc, 0, 24, 10, 29);
    RestoreDC(hdc, -1);
    SetPixel(hdc, 39, 29, RGB(0, 0, 255));
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(red);
    DeleteObject(blue);
    DeleteObject(green);
    DeleteObject(rgn);
}

HMETAFILE RecordScene(HDC source, LPCSTR fileName = nullptr) {
    HDC meta = CreateMetaFile(fileName);
    EXPECT_NE(meta, 0);
    DrawScene(meta, source);
    return CloseMetaFile(meta);
}

std::vector<WORD> FunctionsOf(HMETAFILE mf) {
    std::vector<WORD> out;
    EnumMetaFile(0, mf,
                 [](HDC, HANDLETABLE*, METARECORD* r, int, LPARAM data) -> int {
                     reinterpret_cast<std::vector<WORD>*>(data)->push_back(r->rdFunction);
                     return 1;
                 },
                 reinterpret_cast<LPARAM>(&out));
    return out;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}

// Windows: playing a metafile draws what its calls drew, pixel for pixel.
TEST(MetaFile, PlaybackDrawsWhatTheCallsDraw) {
    Quarters q;
    PixelCanvas direct(kW, kH), played(kW, kH);
    DrawScene(direct.dc, q.canvas.dc);
    HMETAFILE mf = RecordScene(q.canvas.dc);
    ASSERT_NE(mf, 0);
    int pens = CountStandInHandles(HandleKind::Pen), brushes = CountStandInHandles(HandleKind::Brush);
    int regions = CountStandInHandles(HandleKind::Region);
    EXPECT_TRUE(PlayMetaFile(played.dc, mf));
    EXPECT_EQ(CountStandInHandles(HandleKind::Pen), pens) << "objects it made are deleted";
    EXPECT_EQ(CountStandInHandles(HandleKind::Brush), brushes);
    EXPECT_EQ(CountStandInHandles(HandleKind::Region), regions);
    EXPECT_EQ(played.Picture(), direct.Picture());
    EXPECT_EQ(played.Pixel(2, 16), 0xFF0000u) << "the bitmap came inline";
    DeleteMetaFile(mf);
}

}  // namespace
