// draw.cpp -- the drawing primitives of the current port.
//
// Each primitive brackets its work with GetPortDC / ReleasePortDC, so it
// draws into the paint DC while its window paints, into the recording DC
// while a picture is open, and otherwise into a DC of the port's window
// that it gives back before returning. Objects made for one call (pattern
// brushes and their bitmaps, clip regions, memory DCs) are deleted before
// it returns; objects selected into the DC for a call are selected out.
#include "platform/colours.h"
#include "platform/draw.h"

#include <cstdio>
#include <cstring>

#include "platform/dialog.h"
#include "platform/guarded.h"
#include "platform/wincreate.h"
#include "platform/port.h"

const uint8_t PatternTable[kPatternCount][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF},
    {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF},
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},
    {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
    {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D},
    {0x80, 0x10, 0x02, 0x20, 0x01, 0x08, 0x40, 0x04},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x80, 0x40, 0x20, 0x00, 0x02, 0x04, 0x08, 0x00},
    {0x82, 0x44, 0x39, 0x44, 0x82, 0x01, 0x01, 0x01},
    {0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71},
    {0x55, 0xA0, 0x40, 0x40, 0x55, 0x0A, 0x04, 0x04},
    {0x20, 0x50, 0x88, 0x88, 0x88, 0x88, 0x05, 0x02},
    {0xBF, 0x00, 0xBF, 0xBF, 0xB0, 0xB0, 0xB0, 0xB0},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
    {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00},
    {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xAA, 0x00, 0x80, 0x00, 0x88, 0x00, 0x80, 0x00},
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
    {0x08, 0x1C, 0x22, 0xC1, 0x80, 0x01, 0x02, 0x04},
    {0x88, 0x14, 0x22, 0x41, 0x88, 0x00, 0xAA, 0x00},
    {0x40, 0xA0, 0x00, 0x00, 0x04, 0x0A, 0x00, 0x00},
    {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01},
    {0x80, 0x80, 0x41, 0x3E, 0x08, 0x08, 0x14, 0xE3},
    {0x10, 0x20, 0x54, 0xAA, 0xFF, 0x02, 0x04, 0x08},
    {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8},
    {0x00, 0x08, 0x14, 0x2A, 0x55, 0x2A, 0x14, 0x08},
};

HBRUSH BackgroundBrush = 0;
HBRUSH PaintBrush = 0;
HBRUSH VerticalHatchBrush = 0;
HBRUSH HorizontalHatchBrush = 0;

void MakeDrawingBrushes() {
    BackgroundBrush = CheckedCreateSolidBrush(RGB(255, 255, 255));
    PaintBrush = CheckedCreateSolidBrush(RGB(0, 0, 0));
    VerticalHatchBrush = CheckedCreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
    HorizontalHatchBrush = CheckedCreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
}

void DeleteDrawingBrushes() {
    for (HBRUSH* brush : {&BackgroundBrush, &PaintBrush, &VerticalHatchBrush, &HorizontalHatchBrush}) {
        if (*brush != 0) {
            DeleteObject(*brush);
            *brush = 0;
        }
    }
}

namespace {

// The bracket of every primitive.
struct PortDC {
    HDC dc;
    bool created;
};

PortDC TakePortDC() {
    PortDC taken{0, false};
    taken.dc = GetPortDC(&taken.created);
    return taken;
}

void GiveBackPortDC(const PortDC& taken) {
    if (taken.created) {
        ReleasePortDC(CurrentPort);
    }
}

// A printer or picture recording port: its DC is its key.
bool IsDCKeyedPort() {
    const PortRecord* port = FindPort(CurrentPort);
    return port != nullptr && CurrentPort != 0 && !IsWindow(port->key);
}

// Without a frame yet the screen serves: the same device.
HWND MDIClient() {
    return MdiClientWindow;
}

}  // namespace

// --- rectangles, lines, text -------------------------------------------

void PortFrameRect(const RECT* rect) {
    PortDC taken = TakePortDC();
    HGDIOBJ previous = SelectObject(taken.dc, GetStockObject(NULL_BRUSH));
    Rectangle(taken.dc, rect->left, rect->top, rect->right, rect->bottom);
    SelectObject(taken.dc, IsDCKeyedPort() ? GetStockObject(BLACK_BRUSH) : previous);
    GiveBackPortDC(taken);
}

void PatFrameRect(const RECT* rect) {
    if (rect->right <= rect->left || rect->bottom <= rect->top) {
        return;
    }
    PortDC taken = TakePortDC();
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top;
    HGDIOBJ previous = SelectObject(taken.dc, VerticalHatchBrush);
    PatBlt(taken.dc, rect->left, rect->top, width, 1, PATCOPY);
    PatBlt(taken.dc, rect->left, rect->bottom - 1, width, 1, PATCOPY);
    SelectObject(taken.dc, HorizontalHatchBrush);
    PatBlt(taken.dc, rect->left, rect->top, 1, height, PATCOPY);
    PatBlt(taken.dc, rect->right - 1, rect->top, 1, height, PATCOPY);
    SelectObject(taken.dc, previous);
    GiveBackPortDC(taken);
}

void EraseRect(const RECT* rect) {
    PortDC taken = TakePortDC();
    FillRect(taken.dc, rect, BackgroundBrush != 0 ? BackgroundBrush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    GiveBackPortDC(taken);
}

void EraseOrInvertRect(const RECT* rect, HighlightKind kind) {
    PortDC taken = TakePortDC();
    if (kind == kColourHighlight) {
        // Brush OR NOT destination: white takes the fill colour, black
        // text turns white.
        const PortRecord* port = LookupPort(CurrentPort);
        HBRUSH brush = CheckedCreateSolidBrush(port->fillColor);
        HGDIOBJ previous = SelectObject(taken.dc, brush);
        PatBlt(taken.dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, 0x00F50225L);
        SelectObject(taken.dc, previous);
        DeleteObject(brush);
    } else {
        InvertRect(taken.dc, rect);
    }
    GiveBackPortDC(taken);
}

HBRUSH MakePatternBrush(const uint8_t* pattern, HBITMAP* bitmap) {
    // A monochrome bitmap's set bit is white; a pattern's set bit is drawn
    // in the fore colour (the text colour of the brush's black), so the
    // rows go in inverted. Rows are padded to 16 bits.
    uint8_t rows[16] = {};
    for (int row = 0; row < 8; ++row) {
        rows[row * 2] = static_cast<uint8_t>(~pattern[row]);
    }
    *bitmap = CheckedCreateBitmap(8, 8, 1, 1, rows);
    return CheckedCreatePatternBrush(*bitmap);
}

namespace {

// Fills with the pattern in the port's colours: fore for set bits (the
// DC's text colour), back for clear bits (its background colour).
template <typename Fill>
void FillWithPattern(const uint8_t* pattern, Fill fill) {
    PortDC taken = TakePortDC();
    const PortRecord* port = LookupPort(CurrentPort);
    COLORREF oldText = SetTextColor(taken.dc, port->foreColor);
    COLORREF oldBack = SetBkColor(taken.dc, port->backColor);
    HBITMAP bitmap = 0;
    HBRUSH brush = MakePatternBrush(pattern, &bitmap);
    fill(taken.dc, brush);
    SetTextColor(taken.dc, oldText);
    SetBkColor(taken.dc, oldBack);
    DeleteObject(brush);
    DeleteObject(bitmap);
    GiveBackPortDC(taken);
}

}  // namespace

void FillRectPattern(const RECT* rect, const uint8_t* pattern) {
    FillWithPattern(pattern, [rect](HDC dc, HBRUSH brush) { FillRect(dc, rect, brush); });
}

void FillRgnPattern(HRGN rgn, const uint8_t* pattern) {
    FillWithPattern(pattern, [rgn](HDC dc, HBRUSH brush) { FillRgn(dc, rgn, brush); });
}

void GetIndPattern(uint8_t* out, int16_t ignored, int16_t index) {
    (void)ignored;
    if (index < 0 || index >= kPatternCount) {
        index = 0;
    }
    std::memcpy(out, PatternTable[index], 8);
}

void PortMoveTo(int16_t h, int16_t v) {
    PortDC taken = TakePortDC();
    MoveTo(taken.dc, h, v);
    GiveBackPortDC(taken);
}

void PortLineTo(int16_t h, int16_t v) {
    PortDC taken = TakePortDC();
    LineTo(taken.dc, h, v);
    GiveBackPortDC(taken);
}

void TextBox(const char* text, int16_t length, const RECT* rect, UINT format) {
    PortDC taken = TakePortDC();
    RECT box = *rect;
    DrawText(taken.dc, text, length, &box, format | DT_WORDBREAK | DT_NOPREFIX);
    GiveBackPortDC(taken);
}

// --- clipping ----------------------------------------------------------

void ClipRect(const RECT* rect) {
    PortDC taken = TakePortDC();
    HRGN rgn = CheckedCreateRectRgnIndirect(rect);
    SelectClipRgn(taken.dc, rgn);
    DeleteObject(rgn);
    GiveBackPortDC(taken);
}

void SetClip(HRGN rgn) {
    PortDC taken = TakePortDC();
    SelectClipRgn(taken.dc, rgn);
    GiveBackPortDC(taken);
}

bool RectVisibleInPort(const RECT* rect) {
    PortDC taken = TakePortDC();
    bool visible = RectVisible(taken.dc, rect) != FALSE;
    GiveBackPortDC(taken);
    return visible;
}

// --- polygons ------------------------------------------------------------

namespace {

int16_t PolygonCount(Handle polygon) {
    int16_t count = 0;
    if (polygon != nullptr && GetHandleSize(polygon) >= 2) {
        std::memcpy(&count, polygon, 2);
    }
    int32_t room = (GetHandleSize(polygon) - 2) / 4;
    return count < 0 ? 0 : (count > room ? static_cast<int16_t>(room) : count);
}

int16_t PolygonWord(Handle polygon, int16_t point, int field) {
    int16_t value = 0;
    std::memcpy(&value, polygon + 2 + point * 4 + field * 2, 2);
    return value;
}

// The polygon's points as Windows points.
int PolygonPoints(Handle polygon, POINT* points, int room) {
    int16_t count = PolygonCount(polygon);
    int n = count < room ? count : room;
    for (int16_t i = 0; i < n; ++i) {
        points[i].x = PolygonWord(polygon, i, 0);
        points[i].y = PolygonWord(polygon, i, 1);
    }
    return n;
}

constexpr int kMaxPolygonPoints = 256;

void DrawPolygon(Handle polygon, HBRUSH brush, HPEN pen) {
    POINT points[kMaxPolygonPoints];
    int count = PolygonPoints(polygon, points, kMaxPolygonPoints);
    if (count < 2) {
        return;
    }
    PortDC taken = TakePortDC();
    HGDIOBJ oldBrush = SelectObject(taken.dc, brush);
    HGDIOBJ oldPen = pen != 0 ? SelectObject(taken.dc, pen) : 0;
    Polygon(taken.dc, points, count);
    if (oldPen != 0) {
        SelectObject(taken.dc, oldPen);
    }
    SelectObject(taken.dc, oldBrush);
    GiveBackPortDC(taken);
}

}  // namespace

Handle NewPolygon(int16_t count, const POINT* points) {
    Handle polygon = NewHandle(2 + count * 4);
    std::memcpy(polygon, &count, 2);
    for (int16_t i = 0; i < count; ++i) {
        int16_t x = static_cast<int16_t>(points[i].x);
        int16_t y = static_cast<int16_t>(points[i].y);
        std::memcpy(polygon + 2 + i * 4, &x, 2);
        std::memcpy(polygon + 4 + i * 4, &y, 2);
    }
    return polygon;
}

void FillPoly(Handle polygon, const uint8_t* pattern) {
    const PortRecord* port = LookupPort(CurrentPort);
    PortDC taken = TakePortDC();
    COLORREF oldText = SetTextColor(taken.dc, port->foreColor);
    COLORREF oldBack = SetBkColor(taken.dc, port->backColor);
    HBITMAP bitmap = 0;
    HBRUSH brush = MakePatternBrush(pattern, &bitmap);
    DrawPolygon(polygon, brush, static_cast<HPEN>(GetStockObject(NULL_PEN)));
    SetTextColor(taken.dc, oldText);
    SetBkColor(taken.dc, oldBack);
    GiveBackPortDC(taken);
    DeleteObject(brush);
    DeleteObject(bitmap);
}

void FramePoly(Handle polygon) {
    DrawPolygon(polygon, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), 0);
}

void PaintPoly(Handle polygon) {
    DrawPolygon(polygon, PaintBrush != 0 ? PaintBrush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 0);
}

void OffsetPoly(Handle polygon, int32_t dhdv) {
    int16_t dh = static_cast<int16_t>(LOWORD(dhdv));
    int16_t dv = static_cast<int16_t>(HIWORD(dhdv));
    int16_t count = PolygonCount(polygon);
    for (int16_t i = 0; i < count; ++i) {
        int16_t x = static_cast<int16_t>(PolygonWord(polygon, i, 0) + dh);
        int16_t y = static_cast<int16_t>(PolygonWord(polygon, i, 1) + dv);
        std::memcpy(polygon + 2 + i * 4, &x, 2);
        std::memcpy(polygon + 4 + i * 4, &y, 2);
    }
}

// --- bitmaps -------------------------------------------------------------

namespace {

constexpr int kBitmapHeaderBytes = 14;

void PutWord(Handle block, int offset, int16_t value) {
    std::memcpy(block + offset, &value, 2);
}

int16_t WordAt(Handle block, int offset) {
    int16_t value = 0;
    std::memcpy(&value, block + offset, 2);
    return value;
}

}  // namespace

Handle BitmapToHandle(HBITMAP bitmap) {
    BITMAP header;
    if (bitmap == 0 || GetObject(bitmap, sizeof header, &header) == 0) {
        return nullptr;
    }
    int32_t bits = static_cast<int32_t>(header.bmWidthBytes) * header.bmHeight * header.bmPlanes;
    Handle block = NewHandleHuge(kBitmapHeaderBytes + bits, kAllowHuge);
    std::memset(block, 0, kBitmapHeaderBytes);
    PutWord(block, 0, static_cast<int16_t>(header.bmType));
    PutWord(block, 2, static_cast<int16_t>(header.bmWidth));
    PutWord(block, 4, static_cast<int16_t>(header.bmHeight));
    PutWord(block, 6, static_cast<int16_t>(header.bmWidthBytes));
    block[8] = header.bmPlanes;
    block[9] = header.bmBitsPixel;
    GetBitmapBits(bitmap, bits, block + kBitmapHeaderBytes);
    return block;
}

HBITMAP HandleToBitmap(Handle block) {
    if (block == nullptr || GetHandleSize(block) < kBitmapHeaderBytes) {
        return 0;
    }
    BITMAP header;
    std::memset(&header, 0, sizeof header);
    header.bmType = WordAt(block, 0);
    header.bmWidth = WordAt(block, 2);
    header.bmHeight = WordAt(block, 4);
    header.bmWidthBytes = WordAt(block, 6);
    header.bmPlanes = block[8];
    header.bmBitsPixel = block[9];
    int32_t bits = static_cast<int32_t>(header.bmWidthBytes) * header.bmHeight * header.bmPlanes;
    if (header.bmWidth < 1 || header.bmHeight < 1 || header.bmWidthBytes < 1 || bits < 0 ||
        GetHandleSize(block) < kBitmapHeaderBytes + bits) {
        return 0;
    }
    HBITMAP bitmap = CheckedCreateBitmapIndirect(&header);
    SetBitmapBits(bitmap, static_cast<DWORD>(bits), block + kBitmapHeaderBytes);
    return bitmap;
}

namespace {

// A memory DC compatible with the port's DC, or on a printer or picture
// port with a DC of the MDI client, holding `bitmap`.
struct BitmapSource {
    HDC memory;
    HGDIOBJ previous;
};

BitmapSource SelectBitmapSource(HDC portDC, HBITMAP bitmap) {
    BitmapSource source{0, 0};
    if (IsDCKeyedPort()) {
        HWND client = MDIClient();
        HDC clientDC = CheckedGetDC(client);
        source.memory = CheckedCreateCompatibleDC(clientDC);
        ReleaseDC(client, clientDC);
    } else {
        source.memory = CheckedCreateCompatibleDC(portDC);
    }
    source.previous = SelectObject(source.memory, bitmap);
    return source;
}

void DisposeBitmapSource(const BitmapSource& source) {
    SelectObject(source.memory, source.previous);
    DeleteDC(source.memory);
}

}  // namespace

void DrawBitmap(HBITMAP bitmap, const RECT* rect) {
    BITMAP header;
    if (bitmap == 0 || GetObject(bitmap, sizeof header, &header) == 0) {
        return;
    }
    int width = rect->right - rect->left + 1;
    int height = rect->bottom - rect->top + 1;
    width = width < header.bmWidth ? width : header.bmWidth;
    height = height < header.bmHeight ? height : header.bmHeight;
    PortDC taken = TakePortDC();
    BitmapSource source = SelectBitmapSource(taken.dc, bitmap);
    BitBlt(taken.dc, rect->left, rect->top, width, height, source.memory, 0, 0, SRCCOPY);
    DisposeBitmapSource(source);
    GiveBackPortDC(taken);
}

bool DrawPictBitmap(int16_t base, int16_t offset, const RECT* rect, BitmapBlend blend) {
    char name[16];
    std::snprintf(name, sizeof name, "PICT%d", base + offset);
    bool colour = ColourDisplay;
    HINSTANCE instance = GetProgramInstance();
    HBITMAP bitmap = 0;
    if (colour) {
        char colourName[20];
        std::snprintf(colourName, sizeof colourName, "%sa", name);
        bitmap = LoadBitmap(instance, colourName);
    }
    if (bitmap == 0) {
        bitmap = LoadBitmap(instance, name);
    }
    if (bitmap == 0) {
        return false;
    }
    BITMAP header;
    GetObject(bitmap, sizeof header, &header);
    PortDC taken = TakePortDC();
    BitmapSource source = SelectBitmapSource(taken.dc, bitmap);
    StretchBlt(taken.dc, rect->left, rect->top, rect->right - rect->left + 1, rect->bottom - rect->top + 1,
               source.memory, 0, 0, header.bmWidth, header.bmHeight, blend == kBitmapMasked ? SRCAND : SRCCOPY);
    DisposeBitmapSource(source);
    GiveBackPortDC(taken);
    DeleteObject(bitmap);
    return true;
}

// --- dragging ---------------------------------------------------------------

namespace {

bool InsideInclusive(const RECT* rect, POINT p) {
    return p.x >= rect->left && p.x <= rect->right && p.y >= rect->top && p.y <= rect->bottom;
}

POINT PinInclusive(const RECT* rect, POINT p) {
    p.x = p.x < rect->left ? rect->left : (p.x > rect->right ? rect->right : p.x);
    p.y = p.y < rect->top ? rect->top : (p.y > rect->bottom ? rect->bottom : p.y);
    return p;
}

}  // namespace

DWORD DragGrayRgn(HRGN rgn, POINT startPoint, const RECT* limitRect, const RECT* slopRect, int16_t axis,
                  void (*actionProc)()) {
    (void)axis;
    RECT box;
    int kind = rgn != 0 ? GetRgnBox(rgn, &box) : ERROR;
    if (kind == ERROR || kind == NULLREGION || IsRectEmpty(&box)) {
        return kDragAborted;
    }
    PortDC taken = TakePortDC();
    // The outline is an XOR: drawing it again removes it.
    DrawFocusRect(taken.dc, &box);
    bool shown = true;
    POINT last = startPoint;
    while (StillDown()) {
        POINT p;
        GetMouse(&p);
        bool outside = !InsideInclusive(slopRect, p);
        if (outside && shown) {
            DrawFocusRect(taken.dc, &box);
            shown = false;
        } else if (!outside && !shown) {
            DrawFocusRect(taken.dc, &box);
            shown = true;
        }
        p = PinInclusive(limitRect, p);
        if (p.x == last.x && p.y == last.y && !outside) {
            continue;
        }
        bool wasShown = shown;
        if (shown) {
            DrawFocusRect(taken.dc, &box);
            shown = false;
        }
        OffsetRect(&box, p.x - last.x, p.y - last.y);
        if (outside && actionProc != nullptr) {
            actionProc();
        }
        if (wasShown) {
            DrawFocusRect(taken.dc, &box);
            shown = true;
        }
        last = p;
    }
    if (shown) {
        DrawFocusRect(taken.dc, &box);
    }
    GiveBackPortDC(taken);
    POINT end;
    GetMouse(&end);
    if (!InsideInclusive(slopRect, end)) {
        return kDragAborted;
    }
    return MAKELONG(end.x - startPoint.x, end.y - startPoint.y);
}

// --- points ----------------------------------------------------------------

POINT PtDifference(POINT a, POINT b) {
    POINT d;
    d.x = a.x - b.x;
    d.y = a.y - b.y;
    return d;
}

POINT PinRect(const RECT* rect, POINT point) {
    if (point.x < rect->left) {
        point.x = rect->left;
    } else if (point.x >= rect->right) {
        point.x = rect->right - 1;
    }
    if (point.y < rect->top) {
        point.y = rect->top;
    } else if (point.y >= rect->bottom) {
        point.y = rect->bottom - 1;
    }
    return point;
}
