// object.h -- pens, brushes and bitmaps inside GDI (internal).
//
// Each kind is a plain structure behind a handle of its HandleKind. A
// DC state that selects an object (the current one and every saved one)
// counts as one selection; DeleteObject refuses an object while any
// selection remains, and a stock object always.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "win16/gdi/dc.h"

struct Pen {
    LOGPEN log;
    int selections;
};

struct Brush {
    LOGBRUSH log;
    // BS_PATTERN: the 8 x 8 cell copied from the bitmap when the brush was
    // made (so the bitmap may go); for a monochrome bitmap the values are
    // 0 (takes the text colour) and 0x00FFFFFF (takes the background).
    bool monoPattern;
    uint32_t pattern[64];
    int selections;
};

// A bitmap's pixels live in a CAIRO_FORMAT_RGB24 image surface whatever
// its format; a monochrome bitmap holds only 0 and 0x00FFFFFF there.
struct Bitmap {
    int width;
    int height;
    int bitsPixel;             // 1, 24 or 32: what GetObject and the bits calls use
    cairo_surface_t* surface;  // owned
    HDC selectedInto;          // the memory DC holding it, 0 when none
    int selections;            // DC states holding it (current and saved)
};

Pen* PenFromHandle(HPEN pen);
Brush* BrushFromHandle(HBRUSH brush);
Bitmap* BitmapFromHandle(HBITMAP bitmap);

// A new black bitmap object of `width` x `height` (both at least 1); 0
// when no handle or memory is left.
HBITMAP NewBitmapObject(int width, int height, int bitsPixel, uint8_t handleFlags = 0);
// A brush of `log` with the handle flags given, without the fault check of
// the Create calls: for objects the stand-in makes for itself (stock
// objects, USER's system-colour brushes), which must never use up a
// failure that a test planned for the program's own next call.
HBRUSH NewBrushObject(const LOGBRUSH& log, uint8_t flags);
// The one 1 x 1 monochrome bitmap that every new memory DC starts with.
HBITMAP DefaultBitmap();

// Pixel access of a bitmap's surface (row-major, stride in pixels).
uint32_t* BitmapPixels(const Bitmap* bitmap, int* stride);

// Selection counts of the objects of a state (pen, brush, font, bitmap),
// for SaveDC, RestoreDC and DeleteDC.
void RetainStateObjects(const DcState& state);
void ReleaseStateObjects(const DcState& state);

// The stock pens and brushes (GetStockObject without the fault check).
HGDIOBJ StockObject(int index);
// Keeps a stock object's memory reachable to the end of the process.
void KeepStockObject(HGDIOBJ object);

// The paint of a brush on a DC (its colours, the DC's text and background
// colours for monochrome patterns and hatches, its brush origin); false
// for a null brush or no brush.
bool MakeBrushPaint(const DC* dc, HBRUSH brush, DcPaint* paint);
// A solid paint of one colour.
void MakeSolidPaint(const DC* dc, COLORREF colour, DcPaint* paint);
// The pen as the target draws it; false for a null pen or no pen.
bool MakeDcPen(const DC* dc, HPEN pen, DcPen* out);

// A system bitmap drawn by us (sysbitmap.cpp), or 0 for an unknown id.
HBITMAP LoadSystemBitmap(int id);
