// pixel_canvas.h -- a small bitmap in a memory DC for the drawing tests,
// read back as a picture of characters so that a case shows the expected
// pixels and a failure shows what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "win16/gdi/gdi.h"
#include "win16/gdi/object.h"

// One character per pixel, rows joined by '\n'.
//   '.' white   '#' black   'r' red   'g' green   'b' blue
//   'x' grey (128)   'l' light grey (192)   '?' anything else
inline char PixelChar(uint32_t p) {
    switch (p & 0x00FFFFFFu) {
    case 0xFFFFFF: return '.';
    case 0x000000: return '#';
    case 0xFF0000: return 'r';
    case 0x00FF00: return 'g';
    case 0x0000FF: return 'b';
    case 0x808080: return 'x';
    case 0xC0C0C0: return 'l';
    default: return '?';
    }
}

struct PixelCanvas {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ oldBitmap = 0;
    int width;
    int height;

    // A white colour (24-bit) or monochrome (1-bit) bitmap.
    PixelCanvas(int w, int h, int bitsPixel = 24) : width(w), height(h) {
        dc = CreateCompatibleDC(0);
        bitmap = CreateBitmap(w, h, 1, bitsPixel, nullptr);
        oldBitmap = SelectObject(dc, bitmap);
        Clear(RGB(255, 255, 255));
    }
    ~PixelCanvas() {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    void Clear(COLORREF colour) {
        Fill(0, 0, width, height, colour);
    }
    // Sets pixels directly, without the DC's clip or mapping.
    void Fill(int left, int top, int right, int bottom, COLORREF colour) {
        uint32_t v = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
        if (BitmapFromHandle(bitmap)->bitsPixel == 1) {
            v = (GetRValue(colour) + GetGValue(colour) + GetBValue(colour)) > 382 ? 0xFFFFFF : 0;
        }
        int stride;
        uint32_t* p = BitmapPixels(BitmapFromHandle(bitmap), &stride);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                p[y * stride + x] = v;
            }
        }
        cairo_surface_mark_dirty(BitmapFromHandle(bitmap)->surface);
    }
    uint32_t Pixel(int x, int y) const {
        int stride;
        const uint32_t* p = BitmapPixels(BitmapFromHandle(bitmap), &stride);
        return p[y * stride + x] & 0x00FFFFFFu;
    }
    std::string Picture() const {
        std::string s;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                s += PixelChar(Pixel(x, y));
            }
            if (y + 1 < height) {
                s += '\n';
            }
        }
        return s;
    }
    // Pixels that are not white, as a bounding box; all zero when none.
    RECT InkBox() const {
        RECT box{width, height, 0, 0};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (Pixel(x, y) != 0xFFFFFF) {
                    box.left = std::min<int>(box.left, x);
                    box.top = std::min<int>(box.top, y);
                    box.right = std::max<int>(box.right, x + 1);
                    box.bottom = std::max<int>(box.bottom, y + 1);
                }
            }
        }
        return box.left < box.right ? box : RECT{0, 0, 0, 0};
    }
};

// Rows of a picture as one string, for EXPECT_EQ against Picture().
inline std::string Rows(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) {
        if (!s.empty()) {
            s += '\n';
        }
        s += r;
    }
    return s;
}

inline ::testing::AssertionResult SameRect(const RECT& a, const RECT& b) {
    if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got {" << a.left << ", " << a.top << ", " << a.right << ", "
                                         << a.bottom << "}, expected {" << b.left << ", " << b.top << ", "
                                         << b.right << ", " << b.bottom << "}";
}

// Selects an object for the scope of a test and deletes it afterwards.
struct Selected {
    HDC dc;
    HGDIOBJ object;
    HGDIOBJ old;
    Selected(HDC d, HGDIOBJ o) : dc(d), object(o), old(SelectObject(d, o)) {}
    ~Selected() {
        SelectObject(dc, old);
        DeleteObject(object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
};
