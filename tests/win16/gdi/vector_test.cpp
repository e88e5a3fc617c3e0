// The vector target: the same calls drawing cairo paths on a cairo
// context (here an image surface, so that the result can be looked at;
// printer DCs put a PDF page in its place).
#include <gtest/gtest.h>

#include "win16/gdi/dc.h"
#include "tests/win16/gdi/pixel_canvas.h"

namespace {

struct VectorPage {
    cairo_surface_t* surface;
    cairo_t* cr;
    DcDevice device{DT_RASPRINTER, 60, 40, 300, 300, 24, 1, 256, RC_BITBLT | RC_STRETCHDIB, 0};
    HDC dc;
    VectorPage() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 60, 40);
        cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        dc = NewVectorDC(cr, &device, 60, 40);
    }
    ~VectorPage() {
        DeleteDC(dc);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    uint32_t Pixel(int x, int y) {
        cairo_surface_flush(surface);
        const uint32_t* p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
        return p[y * cairo_image_surface_get_stride(surface) / 4 + x] & 0xFFFFFF;
    }
};

TEST(VectorTarget, FiguresFillsAndBitmapsReachThePage) {
    VectorPage page;
    EXPECT_EQ(GetDeviceCaps(page.dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(page.dc, LOGPIXELSY), 300);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(page.dc, red);
    Rectangle(page.dc, 2, 2, 20, 20);
    EXPECT_EQ(page.Pixel(10, 10), 0xFF0000u) << "the brush inside";
    EXPECT_EQ(page.Pixel(2, 10), 0x000000u) << "the pen on the edge";
    EXPECT_EQ(page.Pixel(25, 10), 0xFFFFFFu);
    SelectObject(page.dc, old);
    DeleteObject(red);

    PixelCanvas bitmap(4, 4);
    bitmap.Clear(RGB(0, 0, 255));
    EXPECT_TRUE(StretchBlt(page.dc, 30, 2, 8, 8, bitmap.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(page.Pixel(33, 5), 0x0000FFu);
    EXPECT_EQ(page.Pixel(39, 5), 0xFFFFFFu);

    IntersectClipRect(page.dc, 0, 30, 10, 40);
    RECT all{0, 0, 60, 40};
    FillRect(page.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(page.Pixel(5, 35), 0u) << "inside the clip";
    EXPECT_EQ(page.Pixel(15, 35), 0xFFFFFFu) << "outside it";
    EXPECT_EQ(GetPixel(page.dc, 5, 35), CLR_INVALID) << "a page cannot be read back";
    EXPECT_NE(DcVectorContext(DcFromHandle(page.dc)), nullptr) << "text draws through cairo here";
    EXPECT_FALSE(BitBlt(bitmap.dc, 0, 0, 2, 2, page.dc, 0, 0, SRCCOPY)) << "not a source";
}

}  // namespace
