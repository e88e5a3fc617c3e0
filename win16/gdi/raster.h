// raster.h -- pixels for the raster target (internal).
//
// Two halves. The rasterisers turn figures into spans of covered pixels,
// following the Windows pixel rules: a pixel belongs to a filled figure
// when its centre lies inside, so right and bottom edges stay outside;
// lines are Bresenham lines without their last pixel. The painters then
// apply a raster operation to every span, clipped to the DC.
//
// All coordinates here are device coordinates unless they say target.
#pragma once

#include <cstdint>
#include <vector>

#include "win16/gdi/dc.h"
#include "win16/gdi/region.h"

// --- rasterisers (shapes.cpp, lines.cpp) --------------------------------
// The ellipse inscribed in box (right and bottom outside).
void RasterizeEllipse(const RECT& box, std::vector<Span>* out);
// The rectangle with corners rounded by ellipses of cornerWidth x
// cornerHeight.
void RasterizeRoundRect(const RECT& box, int cornerWidth, int cornerHeight, std::vector<Span>* out);
// A closed polygon by its fill mode (ALTERNATE even-odd, WINDING non-zero).
void RasterizePolygon(const POINT* points, int count, int fillMode, std::vector<Span>* out);
void RasterizePolygonF(const double* xy, int count, int fillMode, std::vector<Span>* out);

// Which side of the ellipse's radial lines a pixel is on: true when the
// direction from the centre of box to the pixel's centre lies within the
// counter-clockwise sweep from `start` to `end` (the whole turn when they
// point the same way).
struct Wedge {
    double cx, cy;          // centre
    double startAngle;      // radians, counter-clockwise, y up
    double sweep;           // (0, 2 pi]
};
Wedge MakeWedge(const RECT& box, POINT start, POINT end);
bool WedgeHolds(const Wedge& wedge, int x, int y);
// Where the radial line through `through` meets the ellipse of box.
void EllipsePointToward(const RECT& box, POINT through, double* x, double* y);

// A width-1 line from a to b without b, as pixels in drawing order.
void TraceLine(POINT a, POINT b, std::vector<POINT>* out);
// A line of `width` pixels with round ends (wide pens).
void RasterizeWideLine(POINT a, POINT b, int width, std::vector<Span>* out);

// --- span sets ----------------------------------------------------------
// Sorts spans and merges overlaps, row by row.
void NormalizeSpans(std::vector<Span>* spans);
// a minus b; both normalised, the result too.
void SubtractSpans(std::vector<Span>* a, const std::vector<Span>& b);
// The spans of a region.
void SpansOfRegion(const Region& region, std::vector<Span>* out);
void AppendRectSpans(const RECT& rect, std::vector<Span>* out);

// --- painters (raster.cpp) ----------------------------------------------
// The DC's target pixels; valid while the surface stays selected.
struct RasterView {
    uint32_t* pixels;
    int stride;             // in pixels
    int width;
    int height;
};
bool GetRasterView(DC* dc, RasterView* view);

// Applies rop3 with `paint` as the pattern to every pixel of the spans
// (device, need not be normalised but must not overlap), clipped.
void PaintSpans(DC* dc, const std::vector<Span>& spans, const DcPaint& paint, uint8_t rop3);

// The ternary raster operation on one row of target pixels: d = rop3(p, s,
// d) where the pattern cell row repeats from phase, masked by the cell's
// masks. source may be nullptr when rop3 does not use it.
typedef void (*RopRowProc)(uint32_t* dest, const uint32_t* source, const uint32_t* patternRow,
                           const uint32_t* maskRow, int phase, int count);
RopRowProc RopRow(uint8_t rop3);
// The ternary operation of ROP2 code r (R2_BLACK .. R2_WHITE), the pen or
// brush standing as the pattern.
uint8_t Rop3OfRop2(int rop2);
// Whether a ternary operation reads the source, the pattern.
bool RopUsesSource(uint8_t rop3);
bool RopUsesPattern(uint8_t rop3);
// One pixel, for tests and single points.
uint32_t ApplyRop3(uint8_t rop3, uint32_t pattern, uint32_t source, uint32_t dest);

// Colour values: a COLORREF as a 0x00RRGGBB pixel, and back.
inline uint32_t PixelOfRgb(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF RgbOfPixel(uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
// Black or white for a monochrome target: white when the colour is
// brighter than middle grey.
uint32_t MonoPixelOfRgb(COLORREF c);
