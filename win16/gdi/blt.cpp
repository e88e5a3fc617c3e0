// blt.cpp -- PatBlt, BitBlt and StretchBlt.
//
// A blt maps its destination rectangle through the destination DC's
// mapping and its source rectangle through the source DC's; when the two
// device sizes differ it stretches (so BitBlt between DCs of different
// mappings stretches, as on Windows). A negative extent on one side only
// mirrors. The ternary raster operation combines the DC's brush (the
// pattern), the source and the destination bit by bit (rop.cpp).
//
// Windows behaviour reproduced: between monochrome and colour, a 0 (black)
// source bit takes the destination's text colour and a 1 (white) bit its
// background colour; a colour source pixel equal to the source DC's
// background colour becomes 1 (white) on a monochrome destination and
// every other pixel 0. Shrinking follows SetStretchBltMode: BLACKONWHITE
// keeps black pixels (AND of the merged ones), WHITEONBLACK white ones
// (OR), COLORONCOLOR drops rows and columns. Pixels whose source lies
// outside the source bitmap are left alone. An operation that needs a
// pattern draws nothing with the null brush. Source and destination may
// overlap (scrolling): the source is read before anything is written.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"
#include "win16/gdi/object.h"
#include "win16/gdi/raster.h"

namespace {

uint8_t Rop3Of(DWORD rop) {
    return static_cast<uint8_t>((rop >> 16) & 0xFF);
}

// The destination rectangle in device pixels, extents signed.
void DestinationOf(const DC* dc, int x, int y, int width, int height, DcBlt* b) {
    POINT a = DcLogicalToDevice(dc, POINT{x, y});
    POINT e = DcLogicalToDevice(dc, POINT{x + width, y + height});
    b->x = a.x;
    b->y = a.y;
    b->width = e.x - a.x;
    b->height = e.y - a.y;
}

// The DC's pattern for a ternary operation; false when it needs one and
// the brush is null.
bool PatternOf(const DC* dc, uint8_t rop3, DcPaint* paint, const DcPaint** out) {
    *out = nullptr;
    if (!RopUsesPattern(rop3)) {
        return true;
    }
    if (!MakeBrushPaint(dc, dc->state.brush, paint)) {
        return false;
    }
    *out = paint;
    return true;
}

BOOL BltFrom(DC* dest, int x, int y, int width, int height, DC* source, int xSource, int ySource, int widthSource,
             int heightSource, DWORD rop) {
    uint8_t rop3 = Rop3Of(rop);
    DcBlt b{};
    DestinationOf(dest, x, y, width, height, &b);
    b.rop3 = rop3;
    DcPaint paint;
    if (!PatternOf(dest, rop3, &paint, &b.pattern)) {
        return TRUE;
    }
    if (!RopUsesSource(rop3)) {
        return dest->procs->Blt(dest, b);
    }
    if (source == nullptr) {
        return FALSE;
    }
    DcSource view;
    if (!source->procs->ReadPixels(source, &view)) {
        return FALSE;
    }
    POINT sa = DcLogicalToDevice(source, POINT{xSource, ySource});
    POINT se = DcLogicalToDevice(source, POINT{xSource + widthSource, ySource + heightSource});
    b.xSource = sa.x + source->origin.x;
    b.ySource = sa.y + source->origin.y;
    b.widthSource = se.x - sa.x;
    b.heightSource = se.y - sa.y;
    // The same pixels as source and destination: read the source first.
    std::vector<uint32_t> copy;
    if (source->surface != nullptr && source->surface == dest->surface) {
        int sx0 = std::max(0, std::min(b.xSource, b.xSource + b.widthSource));
        int sy0 = std::max(0, std::min(b.ySource, b.ySource + b.heightSource));
        int sx1 = std::min(view.width, std::max(b.xSource, b.xSource + b.widthSource));
        int sy1 = std::min(view.height, std::max(b.ySource, b.ySource + b.heightSource));
        if (sx0 >= sx1 || sy0 >= sy1) {
            return TRUE;
        }
        int w = sx1 - sx0;
        copy.resize(static_cast<size_t>(w) * (sy1 - sy0));
        for (int row = sy0; row < sy1; ++row) {
            std::memcpy(&copy[static_cast<size_t>(row - sy0) * w], view.pixels + static_cast<ptrdiff_t>(row) * view.stride + sx0,
                        static_cast<size_t>(w) * 4);
        }
        // The copy stands for the whole surface: keep coordinates, move
        // the base so that (sx0, sy0) is its first pixel.
        view.pixels = copy.data();
        view.stride = w;
        view.width = w;
        view.height = sy1 - sy0;
        b.xSource -= sx0;
        b.ySource -= sy0;
    }
    b.source = &view;
    return dest->procs->Blt(dest, b);
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    RecordMetaWords(hdc, META_PATBLT, {long(rop & 0xFFFF), long(rop >> 16), height, width, y, x});
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || RopUsesSource(Rop3Of(rop))) {
        return FALSE;
    }
    return BltFrom(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop) {
    RecordMetaBlt(dest, x, y, width, height, source, xSource, ySource, -1, -1, rop);
    DC* d = DcFromHandle(dest);
    if (d == nullptr) {
        return FALSE;
    }
    DC* s = RopUsesSource(Rop3Of(rop)) ? DcFromHandle(source) : nullptr;
    if (RopUsesSource(Rop3Of(rop)) && s == nullptr) {
        return FALSE;
    }
    return BltFrom(d, x, y, width, height, s, xSource, ySource, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int widthSource, int heightSource, DWORD rop) {
    RecordMetaBlt(dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource, rop);
    DC* d = DcFromHandle(dest);
    if (d == nullptr) {
        return FALSE;
    }
    DC* s = RopUsesSource(Rop3Of(rop)) ? DcFromHandle(source) : nullptr;
    if (RopUsesSource(Rop3Of(rop)) && s == nullptr) {
        return FALSE;
    }
    return BltFrom(d, x, y, width, height, s, xSource, ySource, widthSource, heightSource, rop);
}

// For dib.cpp: a blt from pixels that no DC holds.
BOOL BltFromPixels(DC* dest, const DcBlt& request, const DcSource& source) {
    DcBlt b = request;
    DcPaint paint;
    if (!PatternOf(dest, b.rop3, &paint, &b.pattern)) {
        return TRUE;
    }
    b.source = &source;
    return dest->procs->Blt(dest, b);
}
