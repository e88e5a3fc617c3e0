// draw.h -- drawing primitives in the current port: rectangles, lines,
// text boxes, pattern fills, highlights, clipping, polygons and bitmaps.
//
// Every primitive takes its DC with the port bracket (port.h): the paint
// DC while a window paints, the recording DC while a picture is open, or
// a DC of the port's window taken and released within the call.
//
// Patterns are 8 bytes, one per row of an 8 x 8 cell, the most
// significant bit leftmost; a set bit is drawn in the fore colour, a clear
// bit in the back colour.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

typedef uint8_t Pattern[8];

constexpr int16_t kPatternCount = 39;
// Entry 0 is the empty pattern; 1 to 38 the program's fill patterns.
extern const uint8_t PatternTable[kPatternCount][8];

// Made once at start-up (MakeDrawingBrushes) and deleted at shut-down:
// solid white, solid black, and black HS_VERTICAL and HS_HORIZONTAL
// hatches (the sparse dotted frame of PatFrameRect).
extern HBRUSH BackgroundBrush;
extern HBRUSH PaintBrush;
extern HBRUSH VerticalHatchBrush;
extern HBRUSH HorizontalHatchBrush;
void MakeDrawingBrushes();
void DeleteDrawingBrushes();

// --- rectangles, lines, text -------------------------------------------
// The outline in the port's pen (Rectangle with the null brush). The
// previous brush is selected back, or on a printer or picture port the
// black stock brush.
void PortFrameRect(const RECT* rect);
// The four edges as one-pixel PATCOPY strips: top and bottom with the
// vertical hatch, left and right with the horizontal one. Nothing for an
// empty rectangle.
void PatFrameRect(const RECT* rect);
void EraseRect(const RECT* rect);  // FillRect with BackgroundBrush
enum HighlightKind : uint8_t {
    kInvertHighlight = 0,  // InvertRect
    kColourHighlight = 1,  // fill colour over white, black text turns white
};
void EraseOrInvertRect(const RECT* rect, HighlightKind kind);
// FillRect / FillRgn with a brush of the pattern in the port's colours.
void FillRectPattern(const RECT* rect, const uint8_t* pattern);
void FillRgnPattern(HRGN rgn, const uint8_t* pattern);
// An 8 x 8 monochrome bitmap of the pattern's rows inverted, and a pattern
// brush on it (both guarded); the caller deletes both.
HBRUSH MakePatternBrush(const uint8_t* pattern, HBITMAP* bitmap);
// Copies pattern `index` of PatternTable (the empty pattern for an index
// outside it); `ignored` is not used.
void GetIndPattern(uint8_t* out, int16_t ignored, int16_t index);
void PortMoveTo(int16_t h, int16_t v);
void PortLineTo(int16_t h, int16_t v);
// DrawText with DT_WORDBREAK and DT_NOPREFIX added to format.
void TextBox(const char* text, int16_t length, const RECT* rect, UINT format);

// --- clipping ----------------------------------------------------------
void ClipRect(const RECT* rect);   // the DC's clip region becomes the rectangle
void SetClip(HRGN rgn);            // SelectClipRgn; 0 removes the clip
bool RectVisibleInPort(const RECT* rect);

// --- polygons ------------------------------------------------------------
// A polygon is a Handle holding int16 point count, then that many points
// {int16 x, int16 y}, native order.
Handle NewPolygon(int16_t count, const POINT* points);
void FillPoly(Handle polygon, const uint8_t* pattern);  // pattern brush, no outline
void FramePoly(Handle polygon);                          // outline in the port's pen
void PaintPoly(Handle polygon);                          // PaintBrush and the pen
// Moves every point by dh (low word) and dv (high word).
void OffsetPoly(Handle polygon, int32_t dhdv);

// --- bitmaps -------------------------------------------------------------
// A Handle holding the 14-byte bitmap header {int16 type, int16 width,
// int16 height, int16 bytes per row, byte planes, byte bits per pixel,
// 4 bytes unused} followed by the bits (bytes per row x height x planes);
// 0 for a null bitmap. The bitmap stays with the caller.
Handle BitmapToHandle(HBITMAP bitmap);
// A new bitmap made from such a Handle (guarded); the caller deletes it.
// 0 when the header does not match the size of the Handle.
HBITMAP HandleToBitmap(Handle block);
// BitBlt (SRCCOPY) at rect's top-left of at most (width + 1) x
// (height + 1) pixels, cut to the bitmap's size.
void DrawBitmap(HBITMAP bitmap, const RECT* rect);
enum BitmapBlend : uint8_t {
    kBitmapCopy = 0,    // SRCCOPY
    kBitmapMasked = 1,  // SRCAND
};
// The program's bitmap "PICT<base + offset>" (on a colour display first
// its colour version "PICT<n>a") stretched to (width + 1) x (height + 1).
// False, drawing nothing, when neither bitmap exists.
bool DrawPictBitmap(int16_t base, int16_t offset, const RECT* rect, BitmapBlend blend);

// --- dragging ---------------------------------------------------------------
// Drags an XOR outline of the region's bounding box with the mouse while
// the button stays down, the point pinned into limitRect; actionProc (may
// be null) is called for each movement while the mouse is outside
// slopRect. Answers the offset moved (dh low word, dv high word), or
// 0x80008000 when released outside slopRect (edges inclusive) or for an
// empty region. The outline is gone afterwards. axis is not used.
constexpr DWORD kDragAborted = 0x80008000UL;
DWORD DragGrayRgn(HRGN rgn, POINT startPoint, const RECT* limitRect, const RECT* slopRect, int16_t axis,
                  void (*actionProc)());

// --- points ----------------------------------------------------------------
POINT PtDifference(POINT a, POINT b);  // a - b per coordinate
// The point moved inside the rectangle: below left becomes left, at or
// beyond right becomes right - 1; the same vertically.
POINT PinRect(const RECT* rect, POINT point);
