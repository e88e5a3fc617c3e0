// brush.cpp -- brushes and the paint they put down.
//
// Windows behaviour reproduced:
// - A pattern brush copies the top-left 8 x 8 pixels of its bitmap when it
//   is made (a smaller bitmap repeats), so the bitmap may be deleted at
//   once. On a monochrome bitmap 0 bits draw in the DC's text colour and
//   1 bits in its background colour, at the time of drawing.
// - A hatch brush draws its lines in its own colour and the rest in the
//   background colour, or leaves the rest alone in TRANSPARENT mode.
// - The pattern is aligned to the brush origin in target pixels: the
//   screen's corner on the screen, as Windows 3.1 does (a program that
//   wants its window's corner sets the origin with SetBrushOrg).
// The hatch cells (one 8 x 8 cell each; bit 7 is the leftmost pixel):
//   HS_HORIZONTAL  the top row          HS_VERTICAL   the left column
//   HS_FDIAGONAL   top-left down right  HS_BDIAGONAL  bottom-left up right
//   HS_CROSS       both of the first two  HS_DIAGCROSS both diagonals
#include <cstring>

#include "win16/gdi/object.h"
#include "win16/gdi/raster.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

bool HatchBit(int hatch, int x, int y) {
    switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
    }
}

void FillCell(DcPaint* paint, uint32_t value) {
    for (int i = 0; i < 64; ++i) {
        paint->pixels[i] = value;
        paint->masks[i] = 0xFFFFFFFFu;
    }
}

}  // namespace

HBRUSH NewBrushObject(const LOGBRUSH& log, uint8_t flags) {
    Brush* brush = new Brush{};
    brush->log = log;
    HBRUSH h = NewStandInHandle(HandleKind::Brush, brush, flags);
    if (h == 0) {
        delete brush;
    }
    return h;
}

bool DeleteBrushObject(HBRUSH h) {
    Brush* brush = BrushFromHandle(h);
    if (brush == nullptr || !FreeStandInHandle(h, HandleKind::Brush)) {
        return false;
    }
    delete brush;
    return true;
}

Brush* BrushFromHandle(HBRUSH brush) {
    return static_cast<Brush*>(StandInHandleObject(brush, HandleKind::Brush));
}

void MakeSolidPaint(const DC* dc, COLORREF colour, DcPaint* paint) {
    FillCell(paint, DcPixelOfColour(dc, colour));
    paint->origin = dc->state.brushOrg;
    paint->solid = true;
    paint->colour = colour & 0x00FFFFFFu;
}

bool MakeBrushPaint(const DC* dc, HBRUSH h, DcPaint* paint) {
    const Brush* brush = BrushFromHandle(h);
    if (brush == nullptr) {
        return false;
    }
    switch (brush->log.lbStyle) {
    case BS_SOLID:
        MakeSolidPaint(dc, brush->log.lbColor, paint);
        return true;
    case BS_HATCHED: {
        uint32_t ink = DcPixelOfColour(dc, brush->log.lbColor);
        uint32_t back = DcPixelOfColour(dc, dc->state.bkColour);
        bool transparent = dc->state.bkMode == TRANSPARENT;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool on = HatchBit(brush->log.lbHatch, x, y);
                paint->pixels[y * 8 + x] = on ? ink : back;
                paint->masks[y * 8 + x] = on || !transparent ? 0xFFFFFFFFu : 0u;
            }
        }
        paint->solid = false;
        paint->colour = brush->log.lbColor & 0x00FFFFFFu;
        paint->origin = dc->state.brushOrg;
        return true;
    }
    case BS_PATTERN: {
        uint32_t zero = DcPixelOfColour(dc, dc->state.textColour);
        uint32_t one = DcPixelOfColour(dc, dc->state.bkColour);
        for (int i = 0; i < 64; ++i) {
            uint32_t v = brush->pattern[i];
            if (brush->monoPattern) {
                paint->pixels[i] = v == 0 ? zero : one;
            } else {
                paint->pixels[i] = DcPixelOfColour(dc, RgbOfPixel(v));
            }
            paint->masks[i] = 0xFFFFFFFFu;
        }
        paint->solid = false;
        paint->colour = 0;
        paint->origin = dc->state.brushOrg;
        return true;
    }
    default:
        return false;
    }
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    if (ShouldFailCall("CreateSolidBrush")) {
        return 0;
    }
    return NewBrushObject(LOGBRUSH{BS_SOLID, colour & 0x00FFFFFFu, 0}, 0);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
    if (ShouldFailCall("CreateHatchBrush") || hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        return 0;
    }
    return NewBrushObject(LOGBRUSH{BS_HATCHED, colour & 0x00FFFFFFu, hatch}, 0);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    if (ShouldFailCall("CreatePatternBrush")) {
        return 0;
    }
    const Bitmap* b = BitmapFromHandle(bitmap);
    if (b == nullptr) {
        return 0;
    }
    HBRUSH h = NewBrushObject(LOGBRUSH{BS_PATTERN, 0, bitmap}, 0);
    Brush* brush = BrushFromHandle(h);
    if (brush == nullptr) {
        return 0;
    }
    int stride = 0;
    const uint32_t* pixels = BitmapPixels(b, &stride);
    brush->monoPattern = b->bitsPixel == 1;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            brush->pattern[y * 8 + x] =
                pixels[static_cast<ptrdiff_t>(y % b->height) * stride + (x % b->width)] & 0x00FFFFFFu;
        }
    }
    return h;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
    if (ShouldFailCall("CreateBrushIndirect") || logBrush == nullptr) {
        return 0;
    }
    switch (logBrush->lbStyle) {
    case BS_SOLID:
        return NewBrushObject(LOGBRUSH{BS_SOLID, logBrush->lbColor & 0x00FFFFFFu, 0}, 0);
    case BS_NULL:
        return NewBrushObject(LOGBRUSH{BS_NULL, 0, 0}, 0);
    case BS_HATCHED:
        if (logBrush->lbHatch < HS_HORIZONTAL || logBrush->lbHatch > HS_DIAGCROSS) {
            return 0;
        }
        return NewBrushObject(LOGBRUSH{BS_HATCHED, logBrush->lbColor & 0x00FFFFFFu, logBrush->lbHatch}, 0);
    case BS_PATTERN:
        return CreatePatternBrush(static_cast<HBITMAP>(logBrush->lbHatch));
    default:
        return 0;  // BS_DIBPATTERN and BS_INDEXED are not offered
    }
}
