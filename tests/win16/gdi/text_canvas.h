// text_canvas.h -- a small white colour bitmap in a memory DC for the
// text tests, and ways to find what was drawn on it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "win16/gdi/dc.h"
#include "win16/gdi/gdi.h"
#include "win16/gdi/object.h"

// Pixel values as the bitmap holds them: 0x00RRGGBB.
inline uint32_t PixelOf(COLORREF c) {
    return ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
}

const uint32_t kWhitePixel = 0xFFFFFF;

struct TextCanvas {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HBITMAP oldBitmap = 0;
    HFONT font = 0;       // made by UseFont, deleted at the end
    HFONT oldFont = 0;
    int width = 0;
    int height = 0;

    TextCanvas(int w, int h) : width(w), height(h) {
        HDC screen = GetDC(0);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(0, screen);
        oldBitmap = (HBITMAP)SelectObject(dc, bitmap);
        Clear();
    }
    ~TextCanvas() {
        if (oldFont)
            SelectObject(dc, oldFont);
        if (font)
            DeleteObject(font);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    TextCanvas(const TextCanvas&) = delete;
    TextCanvas& operator=(const TextCanvas&) = delete;

    void Clear() { PatBlt(dc, 0, 0, width, height, WHITENESS); }

    // Selects a new font (the previous one made here is deleted).
    void UseFont(int height, const char* face, int weight = FW_NORMAL, BYTE italic = 0,
                 BYTE underline = 0) {
        HFONT made = CreateFont(height, 0, 0, 0, weight, italic, underline, 0, ANSI_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, face);
        HFONT previous = (HFONT)SelectObject(dc, made);
        if (!oldFont)
            oldFont = previous;
        if (font)
            DeleteObject(font);
        font = made;
    }

    uint32_t Pixel(int x, int y) const {
        int stride = 0;
        const uint32_t* pixels = BitmapPixels(BitmapFromHandle(bitmap), &stride);
        return pixels[y * stride + x] & 0xFFFFFF;
    }

    // The bounding box of every pixel that is not white (empty when none).
    RECT InkBox() const { return BoxWhere([](uint32_t p) { return p != kWhitePixel; }); }
    // The bounding box of pixels of exactly this value.
    RECT BoxOf(uint32_t value) const {
        return BoxWhere([value](uint32_t p) { return p == value; });
    }
    int CountOf(uint32_t value) const {
        int n = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                n += Pixel(x, y) == value;
        return n;
    }

    template <typename Pred>
    RECT BoxWhere(Pred pred) const {
        RECT box = {width, height, 0, 0};
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (pred(Pixel(x, y))) {
                    if (x < box.left) box.left = x;
                    if (y < box.top) box.top = y;
                    if (x + 1 > box.right) box.right = x + 1;
                    if (y + 1 > box.bottom) box.bottom = y + 1;
                }
        if (box.left >= box.right)
            box = {0, 0, 0, 0};
        return box;
    }
};

// EXPECT_TRUE(RectIs(actual, {l, t, r, b})) prints both on failure.
inline ::testing::AssertionResult RectIs(const RECT& a, const RECT& b) {
    if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got {" << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom
           << "}, expected {" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom
           << "}";
}

inline int ExtentX(HDC dc, const char* text) {
    return LOWORD(GetTextExtent(dc, text, (int)strlen(text)));
}

inline int ExtentY(HDC dc, const char* text) {
    return HIWORD(GetTextExtent(dc, text, (int)strlen(text)));
}
