// Conformance of device-dependent bitmaps: their bits with Win16 row
// padding, CreateCompatibleBitmap, the system bitmaps and LoadBitmap of
// the program's PNG bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win16/kernel/progres.h"
#include "win16/kernel/resource.h"
#include "win16/kernel/system.h"
#include "win16/standin/faults.h"
#include "tests/win16/gdi/pixel_canvas.h"

namespace {

// Windows: monochrome rows are padded to 16 bits; the most significant
// bit is the leftmost pixel and 1 is white.
TEST(BitmapConformance, MonochromeBitsRoundTrip) {
    const BYTE kBits[] = {0xA5, 0xC0, 0x00, 0x00};  // 10 x 2: a row is 2 bytes
    HBITMAP bitmap = CreateBitmap(10, 2, 1, 1, kBits);
    BITMAP bm;
    std::memset(&bm, 0xB0, sizeof bm);
    ASSERT_EQ(GetObject(bitmap, sizeof bm, &bm), (int)sizeof(BITMAP));
    EXPECT_EQ(bm.bmWidth, 10);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmBits, nullptr);
    BYTE back[4];
    std::memset(back, 0xB0, sizeof back);
    EXPECT_EQ(GetBitmapBits(bitmap, sizeof back, back), 4);
    EXPECT_EQ(back[0], 0xA5);
    EXPECT_EQ(back[1], 0xC0) << "padding bits read as 0";
    EXPECT_EQ(back[2], 0x00);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 8, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 9, 0), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(BitmapConformance, ColourBitsAreBlueGreenRedPadded) {
    PixelCanvas canvas(3, 2);
    canvas.Fill(0, 0, 1, 1, RGB(0x11, 0x22, 0x33));
    BITMAP bm;
    GetObject(canvas.bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    EXPECT_EQ(bm.bmWidthBytes, 10) << "9 bytes padded to 16 bits";
    std::vector<BYTE> bits(20, 0xB0);
    EXPECT_EQ(GetBitmapBits(canvas.bitmap, 20, bits.data()), 20);
    EXPECT_EQ(bits[0], 0x33);
    EXPECT_EQ(bits[1], 0x22);
    EXPECT_EQ(bits[2], 0x11);
    EXPECT_EQ(bits[3], 0xFF) << "the next pixel is white";
    EXPECT_EQ(bits[9], 0x00) << "padding";
    bits[10] = 0x00;
    bits[11] = 0x00;
    bits[12] = 0xFF;  // row 1, pixel 0: red
    EXPECT_EQ(SetBitmapBits(canvas.bitmap, 20, bits.data()), 20);
    EXPECT_EQ(canvas.Pixel(0, 1), 0xFF0000u);
    EXPECT_EQ(GetBitmapBits(canvas.bitmap, 5, bits.data()), 5) << "a short buffer takes what fits";
}

// Windows: CreateCompatibleBitmap of a fresh memory DC is monochrome,
// because that DC holds the 1 x 1 monochrome bitmap.
TEST(BitmapConformance, CompatibleBitmapFollowsTheDc) {
    HDC memory = CreateCompatibleDC(0);
    HBITMAP mono = CreateCompatibleBitmap(memory, 4, 4);
    HDC screen = GetDC(0);
    HBITMAP colour = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(0, screen);
    BITMAP bm;
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    GetObject(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    HBITMAP empty = CreateBitmap(0, 5, 1, 1, nullptr);
    GetObject(empty, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1) << "a 0-wide bitmap is the 1 x 1 monochrome one";
    EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), 0) << "8-bit device bitmaps are not offered";
    EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), 0);
    for (HBITMAP b : {mono, colour, empty}) {
        DeleteObject(b);
    }
    DeleteDC(memory);
}

TEST(BitmapConformance, CheckBoxesHaveThreeRows) {
    HBITMAP boxes = LoadBitmap(0, MAKEINTRESOURCE(OBM_CHECKBOXES));
    ASSERT_NE(boxes, 0);
    BITMAP bm;
    ASSERT_EQ(GetObject(boxes, sizeof bm, &bm), (int)sizeof(BITMAP));
    EXPECT_EQ(bm.bmHeight % 3, 0);
    EXPECT_EQ(bm.bmHeight / 3, 13) << "one check box is 13 pixels high";
    EXPECT_EQ(bm.bmWidth, 4 * 13);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, boxes);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0)) << "the box's frame";
    EXPECT_EQ(GetPixel(dc, 6, 6), RGB(255, 255, 255)) << "unchecked";
    EXPECT_EQ(GetPixel(dc, 13 + 6, 6), RGB(0, 0, 0)) << "checked: the cross";
    EXPECT_EQ(GetPixel(dc, 13 + 6, 13 + 6), RGB(0, 0, 0)) << "chosen radio button: the dot";
    EXPECT_EQ(GetPixel(dc, 6, 13 + 6), RGB(255, 255, 255)) << "radio button not chosen";
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(boxes));
    HBITMAP check = LoadBitmap(0, MAKEINTRESOURCE(OBM_CHECK));
    GetObject(check, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1) << "the check mark draws in the text colour";
    DeleteObject(check);
    EXPECT_EQ(LoadBitmap(0, MAKEINTRESOURCE(1)), 0);
    FailNextCalls("LoadBitmap", 1);
    EXPECT_EQ(LoadBitmap(0, MAKEINTRESOURCE(OBM_CHECK)), 0);
    ClearInjectedFaults();
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A 3 x 2 PNG: red, green, a half-transparent black; a white row.
std::vector<uint8_t> MakePng() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    cairo_surface_flush(s);
    uint32_t* p = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    int stride = cairo_image_surface_get_stride(s) / 4;
    p[0] = 0xFFFF0000;
    p[1] = 0xFF00FF00;
    p[2] = 0x80000000;
    p[stride] = p[stride + 1] = p[stride + 2] = 0xFFFFFFFF;
    cairo_surface_mark_dirty(s);
    std::vector<uint8_t> bytes;
    cairo_surface_write_to_png_stream(s, AppendBytes, &bytes);
    cairo_surface_destroy(s);
    return bytes;
}

TEST(BitmapConformance, LoadBitmapReadsTheProgramsPng) {
    std::vector<uint8_t> png = MakePng();
    const ProgramResource resources[] = {{2, 0, "PICT7", png.data(), (uint32_t)png.size()}};
    const ProgramResourceTable table{resources, 1};
    const ProgramResourceTable* old = SetProgramResources(&table);
    HBITMAP bitmap = LoadBitmap(GetProgramInstance(), "pict7");
    SetProgramResources(old);
    ASSERT_NE(bitmap, 0);
    BITMAP bm;
    GetObject(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ prev = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    COLORREF half = GetPixel(dc, 2, 0);
    EXPECT_NEAR(GetRValue(half), 127, 2) << "half-transparent black over white";
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    SelectObject(dc, prev);
    DeleteDC(dc);
    DeleteObject(bitmap);
    EXPECT_EQ(LoadBitmap(GetProgramInstance(), "NOSUCH"), 0);
}

}  // namespace
