// golden.h -- comparing what the screen shows with a golden picture.
//
// A golden picture is a PNG beside the test that a person has looked at.
// Glyph rasterising may change a little between library versions, so a
// picture matches when fewer than 1 % of its pixels differ by more than a
// tolerance in some colour channel. With MVTX_UPDATE_GOLDEN=1 the test
// writes the golden picture instead; on a mismatch it leaves this run's
// picture in its run folder for a look.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win16/screen/screen.h"

// The screen's pixels inside r (screen coordinates) as an RGB24 image.
inline cairo_surface_t* CopyScreenRect(const RECT& r) {
    cairo_surface_t* screen = GetScreenSurface();
    cairo_surface_flush(screen);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.right - r.left, r.bottom - r.top);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, screen, -r.left, -r.top);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out);
    return out;
}

// Pixels of a and b that differ by more than `tolerance` in a channel; -1
// when the sizes differ.
inline long CountDifferingPixels(cairo_surface_t* a, cairo_surface_t* b, int tolerance) {
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return -1;
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    long differ = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(pa[y * sa + x * 4 + c] - pb[y * sb + x * 4 + c]) > tolerance) {
                    ++differ;
                    break;
                }
            }
        }
    }
    return differ;
}

// The screen inside `screenRect` against the golden PNG `goldenPath`
// (its file name is also the name of this run's picture).
inline void ExpectScreenMatchesGolden(const RECT& screenRect, const std::string& goldenPath, int tolerance = 40) {
    cairo_surface_t* now = CopyScreenRect(screenRect);
    std::string shot = goldenPath.substr(goldenPath.find_last_of('/') + 1);
    if (std::getenv("MVTX_UPDATE_GOLDEN")) {
        cairo_surface_write_to_png(now, goldenPath.c_str());
        cairo_surface_destroy(now);
        return;
    }
    cairo_surface_t* png = cairo_image_surface_create_from_png(goldenPath.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_write_to_png(now, shot.c_str());
        ADD_FAILURE() << "no " << goldenPath << "; this run's picture is " << shot << " in the test's run folder";
    } else {
        cairo_surface_t* want = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(png),
                                                           cairo_image_surface_get_height(png));
        cairo_t* cr = cairo_create(want);
        cairo_set_source_surface(cr, png, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        long differ = CountDifferingPixels(now, want, tolerance);
        long total = (long)(screenRect.right - screenRect.left) * (screenRect.bottom - screenRect.top);
        EXPECT_GE(differ, 0) << "the picture's size changed";
        EXPECT_LT(differ, total / 100) << "more than 1% of the pixels differ from " << goldenPath;
        if (differ < 0 || differ >= total / 100) cairo_surface_write_to_png(now, shot.c_str());
        cairo_surface_destroy(want);
    }
    cairo_surface_destroy(png);
    cairo_surface_destroy(now);
}
