// dc.h -- the device context inside GDI, for GDI's own files, the text
// code and USER. Program code never includes it.
//
// A DC draws on a target through a table of procedures, one table per
// kind of target:
//   raster  pixels in memory (a cairo image surface in CAIRO_FORMAT_RGB24:
//           the screen, or the bitmap selected into a memory DC), changed
//           pixel by pixel so that the Windows pixel rules and raster
//           operations hold exactly;
//   vector  a cairo context (a PDF page for printer DCs): shapes become
//           cairo paths, fills cairo sources, text cairo glyphs.
// Everything else (state, mapping, clipping, objects) is the same for
// both; calls decide what to draw and the target decides how.
//
// Coordinates:
//   logical  what the program passes; the DC's mapping turns them into
//   device   pixels of the DC, (0, 0) at the DC's origin (a window's
//            client area, the screen's corner, a bitmap's corner); the
//            clip region and SelectClipRgn are in device units;
//   target   pixels of the surface: device + origin.
// A monochrome target holds only the pixel values 0 (black, bit 0) and
// 0x00FFFFFF (white, bit 1), so raster operations work bit for bit on
// both kinds of bitmap.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "win16/gdi/gdi.h"
#include "win16/gdi/region.h"

struct DC;

// What GetDeviceCaps answers for one device.
struct DcDevice {
    int technology;          // DT_RASDISPLAY, DT_RASPRINTER
    int width;               // HORZRES, pixels
    int height;              // VERTRES
    int logPixelsX;
    int logPixelsY;
    int bitsPixel;
    int planes;
    int numColors;
    int rasterCaps;
    int textCaps;
};

// Everything SaveDC keeps and RestoreDC puts back.
struct DcState {
    HPEN pen;
    HBRUSH brush;
    HFONT font;              // a HandleKind::Font object of fontobj.h
    HBITMAP bitmap;          // memory DCs only; 0 otherwise
    COLORREF textColour;
    COLORREF bkColour;
    int bkMode;              // OPAQUE, TRANSPARENT
    int rop2;                // R2_
    int polyFillMode;
    int stretchBltMode;
    int mapMode;
    POINT windowOrg;
    POINT windowExt;
    POINT viewportOrg;
    POINT viewportExt;
    POINT brushOrg;          // device units
    POINT position;          // the current position, logical units
    DWORD mapperFlags;
    // Text state, kept here for the text code (SetTextAlign and the rest).
    UINT textAlign;          // TA_ flags
    int charExtra;           // SetTextCharacterExtra, logical units
    int justifyBreakExtra;   // SetTextJustification
    int justifyBreakCount;
    bool hasClip;            // false: no clip region, everything visible
    Region clip;             // device units, when hasClip
};

// A pen as a target draws it: width in device pixels, style PS_ (dotted
// styles only at width 1, as on Windows).
struct DcPen {
    int style;
    int width;
    COLORREF colour;
};

// What pixels a pen or brush puts down: an 8 x 8 cell of target pixel
// values repeated from `origin` (target coordinates). A solid colour fills
// the cell with one value. `masks` is 0 where the cell leaves the target
// alone (the background of a hatch in TRANSPARENT mode), all ones
// elsewhere.
struct DcPaint {
    uint32_t pixels[64];
    uint32_t masks[64];
    POINT origin;
    bool solid;
    COLORREF colour;         // the colour asked for, when solid
};

enum class DcShapeKind : uint8_t {
    Rectangle,
    RoundRect,
    Ellipse,
    Arc,
    Pie,
    Chord,
    Polygon,
    Polyline,
};

// A figure in device coordinates. For the box figures, box is the
// bounding rectangle as passed (right and bottom outside the figure),
// normalised; `corner` is RoundRect's corner ellipse; start and end are
// the radial points of Arc, Pie and Chord (counter-clockwise from start).
struct DcShape {
    DcShapeKind kind;
    RECT box;
    POINT corner;
    POINT start;
    POINT end;
    const POINT* points;     // Polygon, Polyline
    int count;
    int fillMode;            // ALTERNATE, WINDING
};

// Pixels to read for a blt: a raster view of another DC or of a DIB.
struct DcSource {
    const uint32_t* pixels;  // row-major target pixel values
    int stride;              // in pixels
    int width;
    int height;
    bool mono;               // values only 0 and 0x00FFFFFF
    COLORREF bkColour;       // the source DC's: colour to mono maps it to white
    bool byBrightness;       // a DIB: colour to mono by brightness instead
};

// One blt in device (destination) and source pixels. A negative width or
// height runs from x (or y) itself leftwards (upwards), so it covers
// x + width + 1 .. x; a sign that differs between the two sides mirrors.
// source is nullptr for raster operations without one.
struct DcBlt {
    int x, y, width, height;
    const DcSource* source;
    int xSource, ySource, widthSource, heightSource;
    const DcPaint* pattern;  // nullptr: the operation uses no pattern
    uint8_t rop3;            // bits 16..23 of the raster operation
};

struct DcTargetProcs {
    // Fills the inside with `fill` (nullptr: none) and draws the outline
    // with `pen` (nullptr: none), with the DC's ROP2 and background mode.
    void (*PaintShape)(DC* dc, const DcShape& shape, const DcPen* pen, const DcPaint* fill);
    // Paints every pixel of `region` (device) with the ternary operation
    // rop3 of the paint and the target (no source).
    void (*FillRegion)(DC* dc, const Region& region, const DcPaint& paint, uint8_t rop3);
    BOOL (*Blt)(DC* dc, const DcBlt& blt);
    COLORREF (*GetPixel)(DC* dc, int x, int y);                   // device; CLR_INVALID outside
    COLORREF (*SetPixel)(DC* dc, int x, int y, COLORREF colour);  // the colour set, or CLR_INVALID
    // Blends `colour` into the target by coverage (0 none .. 255 full),
    // one byte per pixel of deviceRect, rows `stride` bytes apart.
    void (*FillCoverage)(DC* dc, const uint8_t* coverage, int stride, const RECT& deviceRect, COLORREF colour);
    // The cairo context of a vector target, in target units, its clip
    // replaced by the DC's; nullptr for raster targets.
    cairo_t* (*VectorContext)(DC* dc);
    // A raster view of the target for use as a blt source; false when the
    // target cannot be read (vector).
    bool (*ReadPixels)(DC* dc, DcSource* source);
};

enum class DcKind : uint8_t {
    Screen,    // GetDC(0), CreateDC("DISPLAY")
    Window,    // USER's window DCs, on the screen
    Memory,    // CreateCompatibleDC
    Info,      // CreateIC: answers questions, draws nothing
    Printer,   // a vector target
};

#define CLR_INVALID 0xFFFFFFFFUL

struct DC {
    HDC handle;
    DcKind kind;
    const DcTargetProcs* procs;
    const DcDevice* device;
    // The raster target: not owned (the screen's, or the selected bitmap's).
    cairo_surface_t* surface;
    bool mono;
    // The vector target, owned by whoever made the DC.
    cairo_t* cairo;
    int targetWidth;
    int targetHeight;
    POINT origin;            // device (0, 0) on the target
    Region visible;          // device units: all the DC may ever touch
    Region effective;        // target units: clip, visible and target bounds
    DcState state;
    std::vector<DcState> saved;  // SaveDC's stack, oldest first
    HWND window;             // the window of a window DC, else 0
    unsigned screenGeneration;  // screen DCs: the surface generation drawn on
    // Told about every target rectangle a drawing call may have changed
    // (the screen presents only those).
    void (*damage)(const RECT& targetRect);
    void* owner;             // free for the creator (USER)
};

// The DC of a handle, or nullptr.
DC* DcFromHandle(HDC hdc);

// --- mapping (mapping.cpp) ---------------------------------------------
POINT DcLogicalToDevice(const DC* dc, POINT logical);
POINT DcDeviceToLogical(const DC* dc, POINT device);
// Extents: a logical width or height in device pixels (sign kept), and
// back.
int DcWidthToDevice(const DC* dc, int logicalWidth);
int DcHeightToDevice(const DC* dc, int logicalHeight);
int DcWidthToLogical(const DC* dc, int deviceWidth);
int DcHeightToLogical(const DC* dc, int deviceHeight);
// A logical rectangle in device units, normalised (left <= right).
RECT DcLogicalRectToDevice(const DC* dc, const RECT& logical);
// True when the mapping flips neither axis and scales by 1 (MM_TEXT with
// any origins); callers may then skip the arithmetic.
bool DcMappingIsIdentityScale(const DC* dc);

// --- clipping (clip.cpp) ------------------------------------------------
// Recomputes dc->effective after the clip, the visible region, the origin
// or the target changed.
void UpdateDcClip(DC* dc);
// The clip region that drawing honours, in device units.
void GetDcDeviceClip(const DC* dc, Region* out);

// --- helpers for the text code ------------------------------------------
// Blends `colour` by coverage into deviceRect, clipped (text, antialiased
// or not; ROP2 does not apply to text, as on Windows).
void DcFillCoverage(DC* dc, const uint8_t* coverage, int stride, const RECT& deviceRect, COLORREF colour);
// Fills deviceRect with `colour`, clipped (ETO_OPAQUE, OPAQUE mode).
void DcFillOpaqueRect(DC* dc, const RECT& deviceRect, COLORREF colour);
// The vector target's cairo context (text drawn with cairo glyphs there),
// its clip replaced by the DC's, or nullptr for raster targets. Device
// point p is at (p.x + dc->origin.x, p.y + dc->origin.y) on it.
cairo_t* DcVectorContext(DC* dc);
// The pixel value `colour` takes on the DC's target (monochrome targets
// map to black or white by brightness).
uint32_t DcPixelOfColour(const DC* dc, COLORREF colour);
// Tells the DC's damage hook about a device rectangle.
void DcDamageDeviceRect(DC* dc, const RECT& deviceRect);

// --- making DCs (dc.cpp; for GDI's files and USER) ----------------------
// A DC on the screen surface: its device (0, 0) at `origin` (screen
// pixels), limited to `visible` (device units). The state is the default.
HDC NewScreenDC(DcKind kind, POINT origin, const Region& visible, HWND window);
// Moves a screen DC (a window moved, was uncovered, or its DC is reused):
// new origin and visible region; the state stays.
void SetDcVisible(DC* dc, POINT origin, const Region& visible);
// Puts back the default state (objects, colours, modes, mapping, no clip)
// and empties the SaveDC stack.
void ResetDcState(DC* dc);
// Frees a DC made by NewScreenDC (DeleteDC without the checks).
void DisposeScreenDC(HDC hdc);

// A DC on a vector target (printer DCs): `cairo` stays the caller's;
// device gives GetDeviceCaps' answers.
HDC NewVectorDC(cairo_t* cairo, const DcDevice* device, int width, int height);

// How GetDC and ReleaseDC reach USER for a window (not the screen). USER
// sets this once when it starts; before that GetDC(hwnd) fails.
struct WindowDcProcs {
    HDC (*GetDC)(HWND window);
    int (*ReleaseDC)(HWND window, HDC hdc);
};
void SetWindowDcProcs(const WindowDcProcs* procs);

// The screen's device description (1024 x 768 unless the screen says
// otherwise) and the surface that screen DCs draw on.
const DcDevice* ScreenDevice();
cairo_surface_t* ScreenSurface();

// The two target tables.
extern const DcTargetProcs kRasterTargetProcs;
extern const DcTargetProcs kVectorTargetProcs;
